/*
 * Draws a wheel of twelve spokes whose shading follows the time since startAnimating. No timer or
 * frame counter is kept: drawRect works out the leading spoke from the run loop's clock on each
 * call. The style gives both size and colour, and starting or stopping changes m_animating and,
 * where needed, the hidden state.
 */
#include "UIActivityIndicatorView.h"

#include "CGContext.h"
#include "NSRunLoop.h"

#include <cmath>

namespace {
double sideFor(UIActivityIndicatorViewStyle style)
{
    return style == UIActivityIndicatorViewStyle::WhiteLarge ? 37 : 20;
}
UIColor colorFor(UIActivityIndicatorViewStyle style)
{
    return style == UIActivityIndicatorViewStyle::Gray ? UIColor::grayColor() : UIColor::whiteColor();
}
} // namespace

std::shared_ptr<UIActivityIndicatorView> UIActivityIndicatorView::create(UIActivityIndicatorViewStyle style)
{
    return std::make_shared<UIActivityIndicatorView>(style);
}

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style)
    : UIView(CGRectMake(0, 0, sideFor(style), sideFor(style))), m_style(style), m_color(colorFor(style))
{
    setOpaque(false);
    setUserInteractionEnabled(false);
    // Matches the initial state: not animating, with m_hidesWhenStopped on.
    setHidden(true);
}

void UIActivityIndicatorView::setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style)
{
    m_style = style;
    // Replaces a colour given earlier to setColor, so a custom colour has to be set after the
    // style.
    m_color = colorFor(style);
    // Read before the resize and put back after it, so the wheel changes size around the same
    // point.
    const CGPoint c = center();
    setBounds(CGRectMake(0, 0, sideFor(style), sideFor(style)));
    setCenter(c);
}

void UIActivityIndicatorView::setColor(const UIColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    setNeedsDisplay();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // Takes effect at once: on a stopped wheel, turning this off shows it standing still and
    // turning it on hides it.
    setHidden(hides && !m_animating);
}

void UIActivityIndicatorView::startAnimating()
{
    // A repeated start must not reset m_startTime, or the turning wheel would jump back to its
    // first spoke.
    if (m_animating)
        return;
    m_animating = true;
    m_startTime = NSRunLoop::mainRunLoop().now();
    setHidden(false);
    setNeedsDisplay();
}

void UIActivityIndicatorView::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    if (m_hidesWhenStopped)
        setHidden(true);
    setNeedsDisplay();
}

CGSize UIActivityIndicatorView::sizeThatFits(CGSize size) const
{
    (void)size;
    return {sideFor(m_style), sideFor(m_style)};
}

void UIActivityIndicatorView::drawRect(CGRect rect)
{
    (void)rect;
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    const CGRect b = bounds();
    const double side = std::min(b.size.width, b.size.height);
    const double cx = CGRectGetMidX(b), cy = CGRectGetMidY(b);
    // One turn a second, in twelve steps; the leading spoke is the darkest.
    const double elapsed = m_animating ? NSRunLoop::mainRunLoop().now() - m_startTime : 0;
    // Half a second after the start, floor(0.5 * 12) % 12 makes spoke 6 the leading one.
    const int lead = static_cast<int>(std::floor(elapsed * 12)) % 12;
    CGContextSaveGState(c);
    CGContextSetLineCap(c, CGLineCap::Round);
    CGContextSetLineWidth(c, side / 10);
    for (int i = 0; i < 12; ++i) {
        // The -90 puts spoke 0 at the top, as y grows downwards; spoke 3 is at 0 degrees, pointing
        // right.
        const double angle = (i * 30 - 90) * M_PI / 180;
        // Steps since spoke i was in the lead. With lead 2, spoke 11 gives (2 - 11 + 12) % 12 = 3;
        // the + 12 keeps the result from going negative.
        const int age = (lead - i + 12) % 12;
        // Ages 0 to 11 scale the colour's own alpha from 1 down to 2/13, so the oldest spoke is
        // faint but not gone.
        const double alpha = m_color.alpha() * (1.0 - age / 13.0);
        CGContextSetStrokeColorWithColor(c, m_color.colorWithAlphaComponent(alpha));
        CGContextBeginPath(c);
        CGContextMoveToPoint(c, cx + std::cos(angle) * side * 0.25, cy + std::sin(angle) * side * 0.25);
        CGContextAddLineToPoint(c, cx + std::cos(angle) * side * 0.45, cy + std::sin(angle) * side * 0.45);
        CGContextStrokePath(c);
    }
    CGContextRestoreGState(c);
}
