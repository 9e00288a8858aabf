/*
 * Lays out and draws a centred row of page dots and turns taps into page changes. The setters keep
 * the current page inside the page count and ask for a redraw. Drawing and tap handling both take
 * dot positions from rectForPage, so the dot that a tap is compared with is the dot on screen.
 * Only a tap that changes the page sends ValueChanged; setting the page in code is silent.
 */
#include "UIPageControl.h"

#include "CGContext.h"

#include <algorithm>

namespace {
constexpr double kDot = 7;
constexpr double kDotSpacing = 9;
constexpr double kControlHeight = 37;
} // namespace

std::shared_ptr<UIPageControl> UIPageControl::create(CGRect frame)
{
    return std::make_shared<UIPageControl>(frame);
}

UIPageControl::UIPageControl(CGRect frame) : UIControl(frame)
{
    setOpaque(false);
}

void UIPageControl::setNumberOfPages(long pages)
{
    m_pages = std::max(0L, pages);
    // The inner max keeps the upper bound from falling to -1 when there are no pages, since clamp
    // needs low <= high. Shrinking from 5 pages to 3 while on page 4 moves the current page to 2.
    m_current = std::clamp(m_current, 0L, std::max(0L, m_pages - 1));
    setNeedsDisplay();
}

void UIPageControl::setCurrentPage(long page)
{
    m_current = std::clamp(page, 0L, std::max(0L, m_pages - 1));
    setNeedsDisplay();
}

void UIPageControl::setHidesForSinglePage(bool hides)
{
    if (m_hidesForSinglePage == hides)
        return;
    m_hidesForSinglePage = hides;
    setNeedsDisplay();
}

void UIPageControl::setPageIndicatorTintColor(std::optional<UIColor> color)
{
    if (m_pageColor == color)
        return;
    m_pageColor = std::move(color);
    setNeedsDisplay();
}

void UIPageControl::setCurrentPageIndicatorTintColor(std::optional<UIColor> color)
{
    if (m_currentColor == color)
        return;
    m_currentColor = std::move(color);
    setNeedsDisplay();
}

CGSize UIPageControl::sizeForNumberOfPages(long pageCount)
{
    if (pageCount <= 0)
        return {0, kControlHeight};
    // Dots, the gaps between them, and one extra gap at each end: 3 pages need 21 + 18 + 18 = 57
    // points.
    return {static_cast<double>(pageCount) * kDot + static_cast<double>(pageCount - 1) * kDotSpacing + 2 * kDotSpacing,
            kControlHeight};
}

CGSize UIPageControl::sizeThatFits(CGSize size) const
{
    (void)size;
    return sizeForNumberOfPages(m_pages);
}

CGRect UIPageControl::rectForPage(long page) const
{
    const CGRect b = bounds();
    const double total =
        static_cast<double>(m_pages) * kDot + static_cast<double>(std::max(0L, m_pages - 1)) * kDotSpacing;
    // The end gaps are left out here, as centring makes the margins. With 3 pages in a width of
    // 100 the row is 39 wide, so the dots start at 30.5, 46.5 and 62.5.
    const double x0 = b.origin.x + (b.size.width - total) / 2;
    return CGRectMake(x0 + static_cast<double>(page) * (kDot + kDotSpacing), b.origin.y + (b.size.height - kDot) / 2,
                      kDot, kDot);
}

void UIPageControl::endTrackingWithTouch(UITouch* touch, UIEvent* event)
{
    if (!touch || m_pages <= 1)
        return;
    const CGPoint p = touch->locationInView(this);
    if (!pointInside(p, event))
        return;
    const double currentX = CGRectGetMidX(rectForPage(m_current));
    // A tap exactly on the current dot's centre counts as forward. At either end the clamp gives
    // back the same page, and the check below then returns without an event.
    const long next = std::clamp(m_current + (p.x < currentX ? -1 : 1), 0L, m_pages - 1);
    if (next == m_current)
        return;
    m_current = next;
    setNeedsDisplay();
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void UIPageControl::drawRect(CGRect rect)
{
    (void)rect;
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c || m_pages <= 0 || (m_hidesForSinglePage && m_pages == 1))
        return;
    for (long i = 0; i < m_pages; ++i) {
        CGContextSetFillColorWithColor(c, i == m_current ? currentPageIndicatorTintColor() : pageIndicatorTintColor());
        UIBezierPath::bezierPathWithOvalInRect(rectForPage(i)).fill();
    }
}
