/*
 * Sits above the content of a scroll view and turns a downward drag into a refresh. Offset changes
 * during a drag switch between idle and pulling, and the end of the drag begins refreshing if the
 * state is still pulling. Beginning widens the top inset by the strip's height and ending puts
 * back the remembered one, so that value must be read only while the inset is not widened. Each
 * state change also rewrites the time text and redraws the arrow.
 */
#include "RefreshHeader.h"

#include "CGContext.h"
#include "NSDateFormatter.h"
#include "NSRunLoop.h"
#include "UILabel.h"

#include <cmath>

namespace {
constexpr double kInsetAnimation = 0.25;
constexpr double kEndAnimation = 0.4;
} // namespace

std::shared_ptr<RefreshHeader> RefreshHeader::headerWithRefreshingBlock(RefreshingBlock block)
{
    auto header = std::make_shared<RefreshHeader>();
    header->setRefreshingBlock(std::move(block));
    return header;
}

RefreshHeader::RefreshHeader() : RefreshComponent(CGRectMake(0, -kHeight, 320, kHeight))
{
    m_titles = {{RefreshState::Idle, "下拉可以刷新"},
                {RefreshState::Pulling, "松开立即刷新"},
                {RefreshState::Refreshing, "正在刷新数据中..."}};
    m_timeLabel = UILabel::create();
    m_timeLabel->setFont(UIFont::boldSystemFontOfSize(14));
    m_timeLabel->setTextColor(UIColor::rgb(90, 90, 90));
    m_timeLabel->setTextAlignment(NSTextAlignment::Center);
    addSubview(m_timeLabel);
    // The time label has to exist by now, because setState writes to it.
    setState(RefreshState::Idle);
}

void RefreshHeader::attachedToScrollView()
{
    UIScrollView* scroll = scrollView();
    m_originalInsetTop = scroll->contentInset().top;
    setFrame(CGRectMake(0, -kHeight, scroll->bounds().size.width, kHeight));
}

void RefreshHeader::detachingFromScrollView()
{
    // Only a refreshing header has widened the inset, so otherwise there is nothing to give back.
    if (!isRefreshing())
        return;
    UIScrollView* scroll = scrollView();
    UIEdgeInsets inset = scroll->contentInset();
    inset.top = m_originalInsetTop;
    scroll->setContentInset(inset);
}

void RefreshHeader::scrollViewContentOffsetDidChange()
{
    UIScrollView* scroll = scrollView();
    // While refreshing, the top inset includes the header's height; reading it below would make
    // that the value restored at the end.
    if (!scroll || isRefreshing())
        return;
    m_originalInsetTop = scroll->contentInset().top;
    const double offset = scroll->contentOffset().y;
    const double visibleFrom = -m_originalInsetTop;
    if (offset > visibleFrom || !scroll->isDragging())
        return;
    // With a top inset of 64, the content rests at -64 and the threshold is -118. An offset of
    // -119 switches to pulling, and moving back to -118 returns to idle.
    const double threshold = visibleFrom - kHeight;
    if (state() == RefreshState::Idle && offset < threshold)
        setState(RefreshState::Pulling);
    else if (state() == RefreshState::Pulling && offset >= threshold)
        setState(RefreshState::Idle);
}

void RefreshHeader::scrollViewDraggingDidChange()
{
    UIScrollView* scroll = scrollView();
    if (scroll && !scroll->isDragging() && state() == RefreshState::Pulling)
        beginRefreshing();
}

void RefreshHeader::beginRefreshing()
{
    if (isRefreshing())
        return;
    UIScrollView* scroll = scrollView();
    // The state changes before the inset and offset do, so the offset handler returns early if
    // those changes reach it.
    setState(RefreshState::Refreshing);
    if (scroll) {
        // Read again here because a refresh started from code may come without any earlier offset
        // change.
        m_originalInsetTop = scroll->contentInset().top;
        const double top = m_originalInsetTop + kHeight;
        UIView::animateWithDuration(kInsetAnimation, [scroll, top] {
            UIEdgeInsets inset = scroll->contentInset();
            inset.top = top;
            scroll->setContentInset(inset);
            // A finger on the content keeps its position; otherwise the content moves to the new
            // resting place, for example -118 for an inset of 64 + 54.
            if (!scroll->isDragging())
                scroll->setContentOffset({scroll->contentOffset().x, -top});
        });
    }
    executeRefreshingCallback();
}

void RefreshHeader::endRefreshing()
{
    if (!isRefreshing())
        return;
    // The time is stored before the state changes, since setState builds the label's text from it.
    m_lastUpdatedTime = NSRunLoop::mainRunLoop().now();
    setState(RefreshState::Idle);
    if (UIScrollView* scroll = scrollView()) {
        // A local copy is needed: once idle, the offset handler may overwrite the member with the
        // inset it finds.
        const double top = m_originalInsetTop;
        UIView::animateWithDuration(kEndAnimation, [scroll, top] {
            UIEdgeInsets inset = scroll->contentInset();
            inset.top = top;
            scroll->setContentInset(inset);
            // The header slides out of view with the inset.
            if (scroll->contentOffset().y < -top && !scroll->isDragging())
                scroll->setContentOffset({scroll->contentOffset().x, -top});
        });
    }
}

void RefreshHeader::setState(RefreshState state)
{
    RefreshComponent::setState(state);
    // The wording is worked out only at a state change, so a text saying today stays as it is
    // until the next one.
    updateTimeLabel();
    setNeedsDisplay();
}

void RefreshHeader::updateTimeLabel()
{
    if (!m_lastUpdatedTime) {
        m_timeLabel->setText("最后更新：无记录");
        return;
    }
    const double now = NSRunLoop::mainRunLoop().now();
    const auto then = NSCalendar::components(*m_lastUpdatedTime);
    const auto today = NSCalendar::components(now);
    // The year is compared first, so an update on 31 December viewed on 1 January shows its full
    // date. Within one year, the same month and day give the today form and other days omit the
    // year.
    const char* pattern = then.year != today.year                                ? "yyyy-MM-dd HH:mm"
                          : (then.month == today.month && then.day == today.day) ? "今天 HH:mm"
                                                                                 : "MM-dd HH:mm";
    NSDateFormatter formatter(pattern);
    m_timeLabel->setText("最后更新：" + formatter.stringFromDate(*m_lastUpdatedTime));
}

void RefreshHeader::layoutSubviews()
{
    const CGSize size = bounds().size;
    // The two labels share the height equally, 27 each in a strip of 54.
    stateLabel()->setFrame(CGRectMake(0, 0, size.width, size.height / 2));
    m_timeLabel->setFrame(CGRectMake(0, size.height / 2, size.width, size.height / 2));
    layoutIndicator();
}

void RefreshHeader::drawRect(CGRect rect)
{
    (void)rect;
    // The spinner takes the arrow's place on the left while refreshing.
    if (isRefreshing())
        return;
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    // The arrow left of the titles: down while idle, up once pulled far enough.
    const double x = bounds().size.width / 2 - 90;
    const double mid = bounds().size.height / 2;
    // The sign mirrors the arrow about the middle. At a height of 54 the tip is at y = 39 when
    // idle and at 15 when pulling, with the ends of its head at 33 and 21.
    const double dir = state() == RefreshState::Pulling ? -1 : 1;
    CGContextSetStrokeColorWithColor(c, UIColor::rgb(150, 150, 150));
    CGContextSetLineWidth(c, 2);
    CGContextBeginPath(c);
    CGContextMoveToPoint(c, x, mid - 12 * dir);
    CGContextAddLineToPoint(c, x, mid + 12 * dir);
    CGContextMoveToPoint(c, x - 6, mid + 6 * dir);
    CGContextAddLineToPoint(c, x, mid + 12 * dir);
    CGContextAddLineToPoint(c, x + 6, mid + 6 * dir);
    CGContextStrokePath(c);
}
