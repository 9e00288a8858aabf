/*
 * Draws the two tabs and the manage button and sends their taps through one handler that tells
 * them apart by tag. Which tab is shown is kept in no field: the lit tab has alpha 1.0, the other
 * 0.7, and the underline follows. The owner reacts through the three blocks and reports the
 * editing state back with setIsEdting.
 */
#include "home/MessageTopView.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UILabel.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::x;

namespace {

constexpr double kTopButtonWidth = 35;
constexpr double kTopButtonHeight = 16;
constexpr double kTopButtonY = 30;
constexpr double kTopDimmedAlpha = 0.7;
constexpr double kTopTouchMargin = 15;

} // namespace

std::shared_ptr<MessageTopView> MessageTopView::create(CGRect frame)
{
    auto bar = std::make_shared<MessageTopView>(frame);
    bar->setupUI();
    return bar;
}

MessageTopView::MessageTopView(CGRect frame) : UIView(frame) {}

std::shared_ptr<UIButton> MessageTopView::tabButton(CGRect frame, long tag, const char* title)
{
    auto button = UIButton::create(frame);
    button->setTag(tag);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    // The 35 by 16 button takes touches over 65 by 46 points.
    button->setHitTestEdgeInsets(
        UIEdgeInsetsMake(-kTopTouchMargin, -kTopTouchMargin, -kTopTouchMargin, -kTopTouchMargin));
    button->addTarget(weakAction(this, &MessageTopView::topBtnClick), UIControlEventTouchUpInside);
    addSubview(button);
    return button;
}

void MessageTopView::setupUI()
{
    const double W = bounds().size.width;
    // The colour sits in a view of its own, added first, because alpha on the bar itself would
    // fade the buttons too.
    auto background = UIView::create(bounds());
    background->setBackgroundColor(Palette::deepBlue());
    background->setAlpha(kTopDimmedAlpha);
    background->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(background);

    m_unreadBtn =
        tabButton(CGRectMake(W / 2 - x(120), kTopButtonY, kTopButtonWidth, kTopButtonHeight), kUnreadTag, "未读");
    m_alreadBtn =
        tabButton(CGRectMake(W / 2 - x(17.5), kTopButtonY, kTopButtonWidth, kTopButtonHeight), kReadTag, "已读");
    // The bar opens on the unread tab, so the read tab starts dimmed and the underline is placed
    // under the other.
    m_alreadBtn->setAlpha(kTopDimmedAlpha);
    // At a width of 375 with unscaled x(), the manage button starts at 314 and the divider at 284.
    const double manageX = W - x(26) - x(35);
    m_managerBtn = tabButton(CGRectMake(manageX, kTopButtonY, kTopButtonWidth, kTopButtonHeight), kManageTag, "管理");
    m_managerBtn->setTitle("取消", UIControlStateSelected);

    m_verticalLine = UIView::create(CGRectMake(manageX - 1 - x(29), kTopButtonY, 1, kTopButtonHeight));
    m_verticalLine->setBackgroundColor(UIColor::whiteColor());
    addSubview(m_verticalLine);

    m_lineView = UIView::create(CGRectMake(0, kHeight - 1, 70, 1));
    m_lineView->setBackgroundColor(UIColor::whiteColor());
    // Only the horizontal centre moves; the line keeps its place on the bar's last point of
    // height.
    m_lineView->setCenter(CGPointMake(m_unreadBtn->center().x, m_lineView->center().y));
    addSubview(m_lineView);
}

void MessageTopView::topBtnClick(UIButton* sender)
{
    if (!sender)
        return;
    // The tapped button lights up first; the cases below then dim the other tab.
    sender->setAlpha(1.0);
    switch (sender->tag()) {
    case kReadTag:
        if (alreadyBlock)
            alreadyBlock();
        m_unreadBtn->setAlpha(kTopDimmedAlpha);
        LineViewAnimetion(false);
        break;
    case kUnreadTag:
        if (unreadyBlock)
            unreadyBlock();
        // The read tab's alpha tells whether it was the one shown. Tapping the unread tab again
        // still calls its block, but skips the dimming and the animation.
        if (m_alreadBtn->alpha() >= 1.0) {
            m_alreadBtn->setAlpha(kTopDimmedAlpha);
            LineViewAnimetion(true);
        }
        break;
    case kManageTag:
        // Without a block the title stays as it is. With one, the button flips first, so the block
        // can read the new state from it; m_isEdting changes only in setIsEdting.
        if (managerBlock) {
            sender->setSelected(!sender->isSelected());
            managerBlock();
        }
        break;
    default:
        break;
    }
}

void MessageTopView::LineViewAnimetion(bool unread)
{
    const double centerX = (unread ? m_unreadBtn : m_alreadBtn)->center().x;
    auto line = m_lineView;
    const double centerY = line->center().y;
    // The closure holds the line and two numbers rather than the bar, so it does not prolong the
    // bar's life.
    UIView::animateWithDuration(kLineDuration,
                                [line, centerX, centerY] { line->setCenter(CGPointMake(centerX, centerY)); });
}

// Does not call managerBlock, so the owner can use it from inside that block without a loop.
void MessageTopView::setIsEdting(bool editing)
{
    m_isEdting = editing;
    m_managerBtn->setSelected(editing);
}
