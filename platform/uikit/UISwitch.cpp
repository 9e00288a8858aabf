/*
 * Draws a switch of fixed size with paths and flips it when a touch ends inside. The state and
 * colour setters return early on an equal value and otherwise ask for a redraw, in which drawRect
 * reads the stored values afresh.
 */
#include "UISwitch.h"

#include "CGContext.h"

namespace {
constexpr double kWidth = 51;
constexpr double kSwitchHeight = 31;
} // namespace

std::shared_ptr<UISwitch> UISwitch::create(CGRect frame)
{
    return std::make_shared<UISwitch>(frame);
}

// The fixed size goes to the base here because the setFrame override is not reached while the base
// is being constructed.
UISwitch::UISwitch(CGRect frame) : UIControl(CGRectMake(frame.origin.x, frame.origin.y, kWidth, kSwitchHeight))
{
    setOpaque(false);
}

void UISwitch::setFrame(CGRect frame)
{
    // The switch keeps its own size; only the origin moves.
    UIControl::setFrame(CGRectMake(frame.origin.x, frame.origin.y, kWidth, kSwitchHeight));
}

CGSize UISwitch::sizeThatFits(CGSize size) const
{
    (void)size;
    return {kWidth, kSwitchHeight};
}

void UISwitch::setOn(bool on, bool animated)
{
    (void)animated;
    if (m_on == on)
        return;
    m_on = on;
    setNeedsDisplay();
}

void UISwitch::setOnTintColor(const UIColor& color)
{
    if (m_onTintColor == color)
        return;
    m_onTintColor = color;
    setNeedsDisplay();
}

void UISwitch::setThumbTintColor(const UIColor& color)
{
    if (m_thumbTintColor == color)
        return;
    m_thumbTintColor = color;
    setNeedsDisplay();
}

void UISwitch::setOffTintColor(const UIColor& color)
{
    if (m_offTintColor == color)
        return;
    m_offTintColor = color;
    setNeedsDisplay();
}

void UISwitch::endTrackingWithTouch(UITouch* touch, UIEvent* event)
{
    // A finger lifted outside the switch leaves it as it was.
    if (!touch || !pointInside(touch->locationInView(this), event))
        return;
    // The state changes before the event goes out, so a handler that reads isOn sees the new
    // value.
    setOn(!m_on, true);
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISwitch::drawRect(CGRect rect)
{
    (void)rect;
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    // The half-point inset keeps a one-point outline, centred on the path, within the bounds.
    const CGRect b = CGRectMake(0.5, 0.5, kWidth - 1, kSwitchHeight - 1);
    const auto track = UIBezierPath::bezierPathWithRoundedRect(b, kSwitchHeight / 2);
    if (m_on) {
        CGContextSetFillColorWithColor(c, m_onTintColor);
        track.fill();
    } else {
        CGContextSetFillColorWithColor(c, UIColor::whiteColor());
        track.fill();
        CGContextSetStrokeColorWithColor(c, m_offTintColor);
        track.stroke();
    }
    const double d = kSwitchHeight - 4;
    // d is 31 - 4 = 27, so the thumb starts at x 2 when off and at 51 - 27 - 2 = 22 when on, two
    // points from the edge either way.
    const CGRect thumb = CGRectMake(m_on ? kWidth - d - 2 : 2, 2, d, d);
    // The shadow has to be painted before the thumb, or it would darken it.
    CGContextSetFillColorWithColor(c, UIColor::colorWithWhite(0, 0.15));
    UIBezierPath::bezierPathWithOvalInRect(CGRectOffset(thumb, 0, 1)).fill();
    CGContextSetFillColorWithColor(c, m_thumbTintColor);
    UIBezierPath::bezierPathWithOvalInRect(thumb).fill();
}
