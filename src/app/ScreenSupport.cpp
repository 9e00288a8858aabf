/*
 * Gives screens a toast, a back button, an alert and the scaling of design sizes to the real
 * screen. The functions keep no state between calls; a callback that has to outlive its call is
 * moved into the button or alert it serves. The toast is put off to the main queue, while the
 * button and the alert are built within the call.
 */
#include "app/ScreenSupport.h"

#include "Dispatch.h"
#include "ProgressHUD.h"
#include "UIAlertView.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UINavigationItem.h"
#include "UIScreen.h"
#include "UIViewController.h"

#include <cmath>

namespace {

// An alert that is its own delegate: the window holds it while it shows, and it hands the
// tapped index to its block.
class BlockAlertView : public UIAlertView, public UIAlertViewDelegate {
public:
    BlockAlertView(const std::string& title, const std::string& message, const std::string& cancel,
                   const std::vector<std::string>& others, std::function<void(long)> select)
        : UIAlertView(title, message, {}, cancel, others), m_select(std::move(select))
    {
    }
    void clickedButtonAtIndex(UIAlertView* alertView, long buttonIndex) override
    {
        (void)alertView;
        if (m_select)
            m_select(buttonIndex);
    }

private:
    std::function<void(long)> m_select;
};

} // namespace

namespace ScreenSupport {

// The queued block holds the view weakly, so it does not keep a closed screen alive: if the view
// is gone when the block runs, nothing is shown.
void promptMessage(const std::shared_ptr<UIView>& view, const std::string& text)
{
    std::weak_ptr<UIView> weakView = view;
    dispatch_async(dispatch_get_main_queue(), [weakView, text] {
        auto host = weakView.lock();
        if (!host)
            return;
        auto hud = ProgressHUD::showHUDAddedTo(host, true);
        hud->setMode(ProgressHUDMode::Text);
        hud->setLabelText(text);
        // Touches pass through the toast to the screen below while it shows.
        hud->setUserInteractionEnabled(false);
        hud->hide(true, 2.0);
    });
}

std::shared_ptr<UIButton> addBackButton(UIViewController& controller, std::function<void()> action)
{
    auto button = UIButton::create(CGRectMake(0, 0, scaleX(47), 17));
    if (auto image = UIImage::imageNamed("air_back_book"))
        button->setImage(image, UIControlStateNormal);
    else
        button->setTitle("返回", UIControlStateNormal);
    // Equal and opposite insets move the image 10 points left without changing the width left for
    // it.
    button->setImageEdgeInsets(UIEdgeInsetsMake(0, -10, 0, 10));
    button->addTarget(
        [action = std::move(action)](UIControl*) {
            if (action)
                action();
        },
        UIControlEventTouchUpInside);
    controller.navigationItem()->setLeftBarButtonItem(UIBarButtonItem::initWithCustomView(button));
    return button;
}

void showAlertView(const std::string& content, const std::string& title, const std::string& cancelTitle,
                   const std::string& otherTitle, std::function<void(long index)> select)
{
    std::vector<std::string> others;
    // An empty title adds no entry, so the alert is not given a blank second button.
    if (!otherTitle.empty())
        others.push_back(otherTitle);
    auto alert = std::make_shared<BlockAlertView>(title, content, cancelTitle, others, std::move(select));
    alert->setDelegate(alert);
    alert->show();
}

double scaleX(double n)
{
    // Narrowing to float first lets a product such as 46.9999999999 round to 47 before the floor
    // instead of losing a whole point. On a screen 414 wide, 47 units give 51.888 and so 51.
    return std::floor(static_cast<float>(UIScreen::mainScreen().bounds().size.width / 375.0 * n));
}

double scaleY(double n)
{
    return std::floor(static_cast<float>(UIScreen::mainScreen().bounds().size.height / 667.0 * n));
}

} // namespace ScreenSupport
