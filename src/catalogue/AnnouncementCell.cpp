/*
 * Stacks one button per title in a vertical scroll view and moves it by one button height at each
 * timer tick. The current title isn't stored: each tick works it out from the scroll offset, so a
 * scroll by hand is taken into account. Button tags carry the title index to the click handler.
 * The view height, button height and scroll step are the same scaled value and must change
 * together, or a title would no longer fill the view exactly.
 */
#include "catalogue/AnnouncementCell.h"

#include "NSTimer.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScreen.h"
#include "UIScrollView.h"
#include "WeakSelf.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <cmath>

using DesignSpace::x;
using DesignSpace::y;

std::shared_ptr<AnnouncementCell> AnnouncementCell::create(UITableViewCellStyle style,
                                                           const std::string& reuseIdentifier)
{
    auto cell = std::make_shared<AnnouncementCell>(style, reuseIdentifier);
    // The timer's weak callback needs a shared owner, which the cell lacks inside its constructor,
    // so the ticker starts here.
    cell->startTicker();
    return cell;
}

AnnouncementCell::AnnouncementCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    setupSubviews();
}

AnnouncementCell::~AnnouncementCell()
{
    // The ticker lives as long as the cell.
    if (m_scrollTime)
        m_scrollTime->invalidate();
}

void AnnouncementCell::setupSubviews()
{
    const double W = UIScreen::mainScreen().bounds().size.width;
    auto icon = UIImageView::create(CGRectMake(x(11), y(10), x(13), y(20)));
    icon->setImage(UIImage::imageNamed("announcementIcon"));
    contentView()->addSubview(icon);
    m_titleScrollView = UIScrollView::create(CGRectMake(x(34), x(8), W, x(112)));
    contentView()->addSubview(m_titleScrollView);
    auto accessory = UIImageView::create(CGRectMake(W - x(17), y(15), x(10), x(10)));
    accessory->setImage(UIImage::imageNamed("accessoryIcoI"));
    contentView()->addSubview(accessory);
}

void AnnouncementCell::startTicker()
{
    m_scrollTime = NSTimer::scheduledTimerWithTimeInterval(kInterval, true,
                                                           weakAction(this, &AnnouncementCell::changeScrollContent));
}

void AnnouncementCell::setTitleArr(const std::vector<std::string>& titles)
{
    m_titleArr = titles;
    const auto vertical = m_titleScrollView->verticalScrollIndicator();
    const auto horizontal = m_titleScrollView->horizontalScrollIndicator();
    // Loops over a copy, because removing a view changes the list being walked. The two scroll
    // indicators are subviews too and have to stay.
    for (const auto& view : std::vector<std::shared_ptr<UIView>>(m_titleScrollView->subviews()))
        if (view != vertical && view != horizontal)
            view->removeFromSuperview();
    const double W = UIScreen::mainScreen().bounds().size.width;
    const double step = x(112);
    for (size_t i = 0; i < titles.size(); ++i) {
        auto button = UIButton::create(CGRectMake(0, static_cast<double>(i) * step, x(200), step));
        // The tag holds the index: the third title gets 152, and announcementClick subtracts the
        // base to get 2.
        button->setTag(kTitleTagBase + static_cast<long>(i));
        button->setTitleColor(Palette::textMain(), UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(DesignSpace::fontSize(14)));
        button->setTitle(titles[i], UIControlStateNormal);
        button->addTarget(weakAction(this, &AnnouncementCell::announcementClick), UIControlEventTouchUpInside);
        m_titleScrollView->addSubview(button);
    }
    m_titleScrollView->setContentSize(CGSizeMake(W, static_cast<double>(titles.size()) * step));
}

void AnnouncementCell::changeScrollContent()
{
    const double step = x(112);
    // With one title or none there is nothing to move to. This also keeps an empty list away from
    // the index arithmetic below.
    if (m_titleScrollView->contentSize().height <= step)
        return;
    const CGPoint offset = m_titleScrollView->contentOffset();
    const auto index = static_cast<long>(std::trunc(offset.y / step));
    // With a step of 112 and three titles, offset 112 is index 1 and moves to 224; offset 224 is
    // index 2, the last, and returns to 0.
    const double next = index == static_cast<long>(m_titleArr.size()) - 1 ? 0 : offset.y + step;
    m_titleScrollView->setContentOffset(CGPointMake(offset.x, next));
}

void AnnouncementCell::announcementClick(UIButton* sender)
{
    // Without a registered block the tap has no effect.
    if (sender && m_didSelectIndex)
        m_didSelectIndex(sender->tag() - kTitleTagBase);
}
