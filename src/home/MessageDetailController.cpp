/*
 * Shows one stored message and shares it. The message is put in by create, copied into the views
 * once when the screen loads, and read again when the user shares. The share button lays a panel
 * over the window with this controller as its delegate; the panel's choice comes back through
 * shareWithType, which closes the panel and passes the content on together with this controller.
 */
#include "home/MessageDetailController.h"

#include "UIBarButtonItem.h"
#include "UILabel.h"
#include "UINavigationItem.h"
#include "UIScreen.h"
#include "UITextView.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "catalogue/GuaranteeShareView.h"
#include "catalogue/ShareRecipe.h"
#include "ui/DesignSpace.h"
#include "ui/OverlayWindow.h"
#include "ui/Palette.h"
#include "ui/ViewFactory.h"

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<MessageDetailController> MessageDetailController::create(MessageModel model)
{
    auto detail = std::make_shared<MessageDetailController>();
    // The model has to be in place before the view loads, because the labels are filled once in
    // layoutAllSubViews and are not refreshed later.
    detail->m_model = std::move(model);
    return detail;
}

MessageDetailController::MessageDetailController() = default;

void MessageDetailController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    addBackButton();
    setTitle("消息详情");
    layoutAllSubViews();
    navigationItem()->setRightBarButtonItem(barButtonItemWithImageName(
        "guarantee_detail_share", weakAction(this, &MessageDetailController::handleShareAction)));
}

void MessageDetailController::layoutAllSubViews()
{
    view()->setBackgroundColor(Palette::separatorGrey());
    m_titleLabel = ViewFactory::label(CGRectMake(x(30), y(20), x(150), y(20)),
                                      ViewFactory::bodyLabel(Palette::textMain(), 14), m_model.maintitle.value_or(""));
    m_dateLabel = ViewFactory::label(CGRectMake(x(240), y(20), x(105), y(20)),
                                     ViewFactory::bodyLabel(Palette::textSecondary(), 14, NSTextAlignment::Right),
                                     m_model.shownDate());
    m_textview = UITextView::create(CGRectMake(x(30), y(52), x(315), y(550)));
    m_textview->setBackgroundColor(UIColor::clearColor());
    m_textview->setTextColor(Palette::textSecondary());
    // Read-only, yet a text longer than the frame can still be scrolled.
    m_textview->setEditable(false);
    m_textview->setText(m_model.pushcontent.value_or(""));
    view()->addSubview(m_titleLabel);
    view()->addSubview(m_dateLabel);
    view()->addSubview(m_textview);
}

void MessageDetailController::handleShareAction()
{
    // A new panel is made for each tap and kept in m_shareView, so that shareWithType can take it
    // off the window again.
    m_shareView = GuaranteeShareView::initWithFrame(UIScreen::mainScreen().bounds());
    // The controller owns the panel, so the panel gets a weak reference back; a strong one would
    // make a cycle that keeps both alive.
    m_shareView->setDelegate(weakSelf(this));
    if (auto window = overlayWindow())
        window->addSubview(m_shareView);
}

void MessageDetailController::shareWithType(GuaranteeShareType type)
{
    // The panel goes away before sharing starts. The check lets this run with no panel open as
    // well.
    if (m_shareView) {
        m_shareView->removeFromSuperview();
        m_shareView.reset();
    }
    ShareRecipe::Content content;
    content.link = m_model.sharePage.value_or("");
    content.title = m_model.maintitle.value_or("");
    // Sina gets the title directly followed by the link, with nothing between them, and not the
    // message body; the other types get the body. Missing fields become empty strings.
    content.text = type == GuaranteeShareType::Sina ? content.title + content.link : m_model.pushcontent.value_or("");
    content.sinaResourceType = SocialShareKit::URLResourceType::WebPage;
    ShareRecipe::shareFrom(type, content, *this);
}
