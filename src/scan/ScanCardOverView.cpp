/*
 * Draws the orange guide frame over the camera picture. The constructor takes both rectangles from
 * the main screen's size, not from the view's own frame, and they stay fixed afterwards. The edge
 * setters just change flags and ask for a redraw; drawRect later turns the flags into lines. In
 * zone mode it strokes one rectangle and ignores the edge flags.
 */
#include "ScanCardOverView.h"

#include "CGContext.h"
#include "UIColor.h"
#include "UIScreen.h"

namespace {

constexpr double kBracket = 25;
constexpr double kLineWidth = 2;

} // namespace

ScanCardOverView::ScanCardOverView(CGRect frame) : UIView(frame)
{
    m_smallrect = cardFrameForScreenSize(UIScreen::mainScreen().bounds().size);
    const CGRect card = m_smallrect;
    // The zone is 50 narrower on each side and starts 25 higher, with the same bottom. On a 375 x
    // 667 screen it is (102.83, 92.4, 170.02, 441.77), and both rectangles end at y = 534.17.
    if (!CGRectIsEmpty(card))
        m_mrzSmallRect =
            CGRectMake(card.origin.x + 50, card.origin.y - 25, card.size.width - 100, card.size.height + 25);
}

CGRect ScanCardOverView::cardFrameForScreenSize(CGSize size)
{
    // Height alone decides here, while the later cases need both numbers. Sizes are compared
    // exactly and in portrait, so 667 x 375 gets the zero rectangle.
    if (size.height == 736)
        return CGRectMake(58.275, 129.5, 297.85, 459.725);
    if (size.width == 375 && size.height == 667)
        return CGRectMake(52.83, 117.4, 270.02, 416.77);
    if (size.width == 320 && size.height == 568)
        return CGRectMake(45, 100, 230, 355);
    if (size.width == 320 && size.height == 480)
        return CGRectMake(45, 56, 230, 355);
    return CGRectZero;
}

void ScanCardOverView::setEdgeHidden(bool& edge, bool hidden)
{
    // Repeating the current state asks for no redraw, so a caller may report the edges for each
    // camera frame.
    if (edge == hidden)
        return;
    edge = hidden;
    setNeedsDisplay();
}

void ScanCardOverView::setLeftHidden(bool hidden)
{
    setEdgeHidden(m_leftHidden, hidden);
}
void ScanCardOverView::setRightHidden(bool hidden)
{
    setEdgeHidden(m_rightHidden, hidden);
}
void ScanCardOverView::setTopHidden(bool hidden)
{
    setEdgeHidden(m_topHidden, hidden);
}
void ScanCardOverView::setBottomHidden(bool hidden)
{
    setEdgeHidden(m_bottomHidden, hidden);
}

void ScanCardOverView::drawRect(CGRect rect)
{
    (void)rect;
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGContextSetStrokeColorWithColor(context, UIColor::orangeColor());
    CGContextSetLineWidth(context, kLineWidth);
    // setMrz merely stores the flag, so a change shows at the next redraw, which setMRZBolder
    // requests.
    if (m_mrz) {
        CGContextAddRect(context, m_mrzSmallRect);
        CGContextStrokePath(context);
        return;
    }
    const CGRect card = m_smallrect;
    if (CGRectIsEmpty(card))
        return;
    const double left = CGRectGetMinX(card), right = CGRectGetMaxX(card);
    const double top = CGRectGetMinY(card), bottom = CGRectGetMaxY(card);
    // Adds a segment to the current path; nothing is visible until the single stroke at the end.
    auto line = [&](double x1, double y1, double x2, double y2) {
        CGContextMoveToPoint(context, x1, y1);
        CGContextAddLineToPoint(context, x2, y2);
    };
    // Corner brackets.
    line(left, top + kBracket, left, top);
    line(left, top, left + kBracket, top);
    line(right - kBracket, top, right, top);
    line(right, top, right, top + kBracket);
    line(right, bottom - kBracket, right, bottom);
    line(right, bottom, right - kBracket, bottom);
    line(left + kBracket, bottom, left, bottom);
    line(left, bottom, left, bottom - kBracket);
    // The edges between the brackets, while the card's edges are seen.
    if (!m_leftHidden)
        line(left, top + kBracket, left, bottom - kBracket);
    if (!m_rightHidden)
        line(right, top + kBracket, right, bottom - kBracket);
    if (!m_topHidden)
        line(left + kBracket, top, right - kBracket, top);
    if (!m_bottomHidden)
        line(left + kBracket, bottom, right - kBracket, bottom);
    CGContextStrokePath(context);
}
