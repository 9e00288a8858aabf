/*
 * Sets up the backdrop, the keyboard handling and the shared controls that the sign-in flow's
 * screens build on. A derived screen runs viewDidLoad before adding its own views, so the picture
 * lies beneath them and the keyboard and text observers are in place. From then on notifications
 * drive the screen: keyboard events slide the view up or back, and text changes reach the derived
 * screen's override. Leaving goes through the virtual backTolistView, from the back button as well
 * as after a success message. Code requests are answered here too, against a countdown that the
 * derived screen owns.
 */
#include "accounts/LoginBaseViewController.h"

#include "accounts/AdciceViewController.h"
#include "accounts/CodeCountdown.h"

#include "Dispatch.h"
#include "NSLog.h"
#include "UIAlertView.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIKeyboard.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScreen.h"
#include "UITapGestureRecognizer.h"
#include "UITextField.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"
#include "ui/UIViewControllerLoadingPrompt.h"
#include "ui/ViewFactory.h"

#include "QuartzCore/CALayer.h"

namespace {

const UIColor kLoginBlue = Palette::loginBlue();

CGRect screenBounds()
{
    return CGRectMake(0, 0, DesignSpace::screenWidth(), DesignSpace::screenHeight());
}

} // namespace

void LoginBaseViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setFlowBackItem();
    view()->setBackgroundColor(UIColor::blueColor());
    auto back = UIImageView::createWithImage(UIImage::imageNamed("Login_Back"));
    back->setFrame(screenBounds());
    view()->addSubview(back);
    auto tap = UITapGestureRecognizer::create(weakAction(this, &LoginBaseViewController::cancelKeyboard));
    // The recognizer covers the whole view; letting touches through keeps the buttons and fields
    // under the finger working while the same tap closes the keyboard.
    tap->setCancelsTouchesInView(false);
    view()->addGestureRecognizer(tap);

    // A null object sets no filter on the sender, which is why text changes from other screens'
    // fields arrive as well. textFieldDidChange is virtual, so the member pointer given here ends
    // in the derived screen's override.
    auto& center = NSNotificationCenter::defaultCenter();
    m_keyboardShow = NotificationObservation(center.addObserverForName(
        UIKeyboardWillShowNotification, nullptr, weakAction(this, &LoginBaseViewController::keyboardWillShow)));
    m_keyboardHide = NotificationObservation(center.addObserverForName(
        UIKeyboardWillHideNotification, nullptr, weakAction(this, &LoginBaseViewController::keyboardWillHide)));
    m_textChange = NotificationObservation(center.addObserverForName(
        UITextFieldTextDidChangeNotification, nullptr, weakAction(this, &LoginBaseViewController::textFieldDidChange)));
}

NavigationBarStyle LoginBaseViewController::navigationBarStyle() const
{
    return NavigationBarStyle::transparent(UIFont::systemFontOfSize(18));
}

// The back item the next screen of the flow shows: "返回" in 16 points.
void LoginBaseViewController::setFlowBackItem()
{
    auto item = UIBarButtonItem::initWithTitle("返回", UIBarButtonItemStyle::Plain, nullptr);
    NSAttributes attributes;
    attributes.font = UIFont::systemFontOfSize(16);
    item->setTitleTextAttributes(attributes, UIControlStateNormal);
    navigationItem()->setBackBarButtonItem(item);
}

std::shared_ptr<UIBarButtonItem> LoginBaseViewController::backButtonItem()
{
    if (!navigationController())
        return nullptr;
    auto button = UIButton::create(CGRectMake(0, 0, 24, 40));
    button->setImage(UIImage::imageNamed("txback_button"), UIControlStateNormal);
    // Insets of -12 at the left and 12 at the right shift the arrow 12 points left without
    // resizing it, leaving room for the label that starts at x = 12.
    button->setImageEdgeInsets({0, -12, 0, 12});
    auto label = UILabel::create(CGRectMake(12, 0, 40, 40));
    label->setText("返回");
    label->setTextColor(UIColor::whiteColor());
    label->setFont(UIFont::systemFontOfSize(16));
    // The label lies over the button; with interaction off it does not take the touches meant for
    // the button beneath.
    label->setUserInteractionEnabled(false);
    button->addSubview(label);
    button->addTarget(weakAction(this, &LoginBaseViewController::backButtonClicked), UIControlEventTouchUpInside);
    return UIBarButtonItem::initWithCustomView(button);
}

void LoginBaseViewController::backButtonClicked(UIButton*)
{
    backTolistView();
}

void LoginBaseViewController::backTolistView()
{
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void LoginBaseViewController::leaveAfterMessage(const std::string& text)
{
    // Nothing is left to type: the keyboard goes with the message, and the screen rests until it
    // leaves, so it can go as the picture made of it while it rests.
    cancelKeyboard();
    // The virtual call leaves in the derived screen's own way: a pop by default, a dismissal of
    // the whole flow in LoginViewController.
    BaseViewController::leaveAfterMessage(text, [this] { backTolistView(); });
}

void LoginBaseViewController::cancelKeyboard()
{
    view()->endEditing(true);
}

// --- Keyboard avoidance: only the first direct text field counts.

void LoginBaseViewController::keyboardWillShow(const NSNotification& notification)
{
    const double keyboardHeight = UIKeyboard::frameFromUserInfo(notification.userInfo).size.height;
    for (const auto& sub : view()->subviews()) {
        if (!dynamic_cast<UITextField*>(sub.get()))
            continue;
        // The gap is the free space between the field's bottom and the keyboard's top. On a
        // 667-point screen with a 216-point keyboard, a field ending at 500 gives 667 - 500 - 216
        // = -49, so the view moves to y = -49; a field ending at 254 gives 197 and nothing moves.
        const double gap = DesignSpace::screenHeight() - CGRectGetMaxY(sub->frame()) - keyboardHeight;
        if (gap < 0)
            UIView::animateWithDuration(0.25, weakAction(this, &LoginBaseViewController::moveViewTop, gap));
        // Stops at the first text field whether or not the view had to move, so fields further
        // down never decide the shift.
        return;
    }
}

void LoginBaseViewController::keyboardWillHide(const NSNotification&)
{
    UIView::animateWithDuration(0.25, weakAction(this, &LoginBaseViewController::restoreViewFrame));
}

void LoginBaseViewController::moveViewTop(double top)
{
    // The top is absolute, not added to the present one. The field's frame is relative to the view
    // and does not change with the slide, so a repeated keyboard notification gives the same
    // position instead of pushing the view higher.
    view()->setFrame(CGRectMake(0, top, DesignSpace::screenWidth(), DesignSpace::screenHeight()));
}

void LoginBaseViewController::restoreViewFrame()
{
    view()->setFrame(screenBounds());
}

void LoginBaseViewController::textFieldDidChange(const NSNotification&)
{
    // The default only logs; a screen with a main button overrides this to recheck it.
    NSLog("增加textfiled改变的监听");
}

bool LoginBaseViewController::checkLoginBtnStatus() const
{
    // Looks at direct subviews only, so a field placed inside a container is not counted. Spaces
    // count as text here, which is why a screen still has to check for blank input before it sends
    // anything. The cast lets this const method call view().
    for (const auto& sub : const_cast<LoginBaseViewController*>(this)->view()->subviews())
        if (auto* field = dynamic_cast<UITextField*>(sub.get()); field && field->text().empty())
            return false;
    return true;
}

std::string LoginBaseViewController::fieldText(long tag)
{
    // The cast yields null both when no view has the tag and when the tagged view is not a text
    // field, so both cases answer "".
    auto field = std::dynamic_pointer_cast<UITextField>(view()->viewWithTag(tag));
    return field ? field->text() : std::string();
}

// --- Factories

std::shared_ptr<UIButton> LoginBaseViewController::creatLoginStyleBtnWithFrame(CGRect frame, const std::string& title)
{
    auto button = UIButton::create(frame);
    button->setTitle(title, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    button->setTitleColor(kLoginBlue, UIControlStateNormal);
    button->setTitleColor(Palette::loginBlue().colorWithAlphaComponent(0.5), UIControlStateDisabled);
    button->layer()->setCornerRadius(8);
    // Starts disabled because a new form is empty; the screen enables it from textFieldDidChange
    // once its fields hold text.
    setMainButtonEnabled(*button, false);
    return button;
}

void LoginBaseViewController::setMainButtonEnabled(UIButton& button, bool enabled)
{
    setMainButtonEnabled(button, enabled, Palette::disabledGrey());
}

void LoginBaseViewController::setMainButtonEnabled(UIButton& button, bool enabled, const UIColor& disabledFill)
{
    button.setEnabled(enabled);
    // The fill changes together with the enabled state, so callers should use this method rather
    // than setEnabled alone, or the colour would no longer match.
    button.setBackgroundColor(enabled ? UIColor::whiteColor() : disabledFill);
}

std::shared_ptr<UIButton> LoginBaseViewController::creatAdviceAgreenBtnWithFrame(CGRect frame)
{
    auto button = UIButton::create(frame);
    // Half of the 15-point side that addAgreementRow uses, which makes the box a circle; clipping
    // cuts the background pictures to it.
    button->layer()->setCornerRadius(7.5);
    button->setClipsToBounds(true);
    button->setBackgroundImage(UIImage::imageNamed("Login_Unselected"), UIControlStateNormal);
    button->setBackgroundImage(UIImage::imageNamed("Login_Selected"), UIControlStateSelected);
    // Ticked from the start. Nothing here toggles it, so the tick action given to addAgreementRow
    // has to.
    button->setSelected(true);
    return button;
}

std::shared_ptr<UIButton> LoginBaseViewController::creatAdviceScanBtnWithFrame(CGRect frame)
{
    return ViewFactory::button(
        frame, ViewFactory::textButton("我已经阅读和同意使用条款和隐私政策", UIColor::whiteColor(), 12));
}

std::shared_ptr<UIView> LoginBaseViewController::setTextFieldRightView()
{
    auto image = UIImage::imageNamed("Login_Arrow");
    // A missing picture gives a zero size and so an empty holder 25 points wide, rather than a
    // null access.
    const CGSize size = image ? image->size() : CGSizeZero;
    auto holder = UIView::create(CGRectMake(0, 0, 25, size.height));
    auto arrow = UIImageView::createWithImage(image);
    arrow->setFrame(holder->frame());
    // Setting the bounds after the frame keeps the centre, so the arrow takes its natural size in
    // the middle of the holder: a picture 9 points wide starts at (25 - 9) / 2 = 8.
    arrow->setBounds(CGRectMake(0, 0, size.width, size.height));
    holder->addSubview(arrow);
    return holder;
}

std::shared_ptr<UIButton> LoginBaseViewController::addAgreementRow(double top, UIControl::Action tickAction,
                                                                   UIControl::Action linkAction)
{
    // The 230 units are the whole row: 15 for the tick, 2 for the gap and 213 for the link. On a
    // 375-point screen with one point to the unit, the tick starts at 72.5 and the link ends at
    // 302.5, leaving 72.5 on the right as well.
    auto tick =
        creatAdviceAgreenBtnWithFrame(CGRectMake((DesignSpace::screenWidth() - DesignSpace::x(230)) / 2, top, 15, 15));
    tick->addTarget(std::move(tickAction), UIControlEventTouchUpInside);
    view()->addSubview(tick);
    auto link = creatAdviceScanBtnWithFrame(CGRectMake(CGRectGetMaxX(tick->frame()) + 2, top, DesignSpace::x(213), 15));
    link->addTarget(std::move(linkAction), UIControlEventTouchUpInside);
    view()->addSubview(link);
    return tick;
}

void LoginBaseViewController::pushAgreementPage()
{
    if (auto navigation = navigationController())
        navigation->pushViewController(AdciceViewController::create(), true);
}

void LoginBaseViewController::creatAlertViewWithAlertHeader(const std::string& title, const std::string& message,
                                                            const std::string& cancelTitle)
{
    auto alert = UIAlertView::create(title, message, {}, cancelTitle);
    alert->show();
}

// The countdown is bound by address so that the answer ends the screen's own countdown and not a
// copy. It must therefore be a member of this screen; a local one would be gone when the reply
// arrives.
ServiceAnswer<Done> LoginBaseViewController::codeRequestAnswer(CodeCountdown& countdown,
                                                               std::optional<std::string> failureText)
{
    // The countdown lives in this screen, so it is reached only while the screen is held.
    return weakAction(this, &LoginBaseViewController::codeRequestAnswered, &countdown, std::move(failureText));
}

void LoginBaseViewController::codeRequestAnswered(CodeCountdown* countdown,
                                                  const std::optional<std::string>& failureText,
                                                  const Expected<Done>& reply)
{
    // When the code was sent the countdown keeps running, which spaces out the next request.
    if (reply)
        return promptMessage("验证码已发送");
    failureText ? promptMessage(*failureText) : promptFailure(reply.error());
    // No code is on its way, so there is nothing to wait for.
    countdown->finish();
}
