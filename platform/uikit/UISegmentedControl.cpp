/*
 * Shows a row of equally wide segments, each with a title or an image, and lets a finger choose
 * one. The segment list and the selected index are the shared state: inserting and removing shift
 * the index so that it stays on the same segment. Drawing and touch handling both take their
 * geometry from rectForSegmentAtIndex, so what is seen matches what is hit. A selection made by
 * touch sends the value-changed event, while one set in code only redraws.
 */
#include "UISegmentedControl.h"

#include "CGContext.h"
#include "ImageDrawing.h"
#include "TextLayout.h"
#include "UIImage.h"

#include <cmath>

std::shared_ptr<UISegmentedControl> UISegmentedControl::create(const std::vector<std::string>& items, CGRect frame)
{
    return std::make_shared<UISegmentedControl>(items, frame);
}

UISegmentedControl::UISegmentedControl(const std::vector<std::string>& items, CGRect frame) : UIControl(frame)
{
    // The corners outside the rounded outline are left unpainted, so what lies behind must show
    // through.
    setOpaque(false);
    for (const auto& item : items)
        m_segments.push_back({item, nullptr, true});
    // Sizes itself only when both dimensions are zero. This has to follow the loop above, because
    // sizeThatFits measures the segments already stored.
    if (frame.size.width == 0 && frame.size.height == 0 && !items.empty()) {
        const CGSize fit = sizeThatFits(CGSizeZero);
        setFrame(CGRectMake(frame.origin.x, frame.origin.y, fit.width, fit.height));
    }
}

void UISegmentedControl::setSelectedSegmentIndex(long index)
{
    // An index out of range clears the selection instead of being clamped: with three segments, 3
    // selects nothing.
    if (index < UISegmentedControlNoSegment || index >= static_cast<long>(m_segments.size()))
        index = UISegmentedControlNoSegment;
    m_selected = index;
    setNeedsDisplay();
}

void UISegmentedControl::insertSegmentWithTitle(const std::string& title, size_t index)
{
    // An index past the end appends. A selection at or after the insertion point moves along with
    // its segment: with 1 selected, inserting at 1 makes it 2, while inserting at 2 leaves it at
    // 1.
    index = std::min(index, m_segments.size());
    m_segments.insert(m_segments.begin() + static_cast<long>(index), Segment{title, nullptr, true});
    if (m_selected >= static_cast<long>(index))
        ++m_selected;
    setNeedsDisplay();
}

void UISegmentedControl::insertSegmentWithImage(std::shared_ptr<UIImage> image, size_t index)
{
    index = std::min(index, m_segments.size());
    m_segments.insert(m_segments.begin() + static_cast<long>(index), Segment{"", std::move(image), true});
    if (m_selected >= static_cast<long>(index))
        ++m_selected;
    setNeedsDisplay();
}

void UISegmentedControl::removeSegmentAtIndex(size_t index)
{
    if (index >= m_segments.size())
        return;
    m_segments.erase(m_segments.begin() + static_cast<long>(index));
    // Removing the selected segment clears the selection and does not pass it to a neighbour.
    // Removing an earlier one shifts it: with 2 selected, removing 0 makes it 1.
    if (m_selected == static_cast<long>(index))
        m_selected = UISegmentedControlNoSegment;
    else if (m_selected > static_cast<long>(index))
        --m_selected;
    setNeedsDisplay();
}

void UISegmentedControl::removeAllSegments()
{
    m_segments.clear();
    m_selected = UISegmentedControlNoSegment;
    setNeedsDisplay();
}

void UISegmentedControl::setTitle(const std::string& title, size_t segment)
{
    if (segment >= m_segments.size())
        return;
    m_segments[segment].title = title;
    // A segment shows its image whenever it has one, so an image left here would hide the new
    // title.
    m_segments[segment].image.reset();
    setNeedsDisplay();
}

std::string UISegmentedControl::titleForSegmentAtIndex(size_t segment) const
{
    return segment < m_segments.size() ? m_segments[segment].title : std::string();
}

void UISegmentedControl::setImage(std::shared_ptr<UIImage> image, size_t segment)
{
    if (segment >= m_segments.size())
        return;
    m_segments[segment].image = std::move(image);
    m_segments[segment].title.clear();
    setNeedsDisplay();
}

std::shared_ptr<UIImage> UISegmentedControl::imageForSegmentAtIndex(size_t segment) const
{
    return segment < m_segments.size() ? m_segments[segment].image : nullptr;
}

void UISegmentedControl::setEnabledForSegmentAtIndex(bool enabled, size_t segment)
{
    // Disabling a segment dims it and makes it ignore touches, but does not deselect it.
    if (segment < m_segments.size())
        m_segments[segment].enabled = enabled;
    setNeedsDisplay();
}

bool UISegmentedControl::isEnabledForSegmentAtIndex(size_t segment) const
{
    return segment < m_segments.size() && m_segments[segment].enabled;
}

void UISegmentedControl::setTitleTextAttributes(const NSAttributes& attributes, uint32_t state)
{
    // Replaces the whole set stored for exactly this state value. Drawing reads the normal and
    // selected sets, so one stored under another value or a combination of states does not show.
    m_titleAttributes[state] = attributes;
    setNeedsDisplay();
}

NSAttributes UISegmentedControl::titleTextAttributesForState(uint32_t state) const
{
    auto it = m_titleAttributes.find(state);
    return it == m_titleAttributes.end() ? NSAttributes{} : it->second;
}

CGRect UISegmentedControl::rectForSegmentAtIndex(size_t segment) const
{
    const CGRect b = bounds();
    // Guards the division below. The index itself is not checked: with three segments in 300
    // points, index 2 starts at 200 and index 3 would lie just past the right edge.
    if (m_segments.empty())
        return CGRectZero;
    const double w = b.size.width / static_cast<double>(m_segments.size());
    return CGRectMake(b.origin.x + w * static_cast<double>(segment), b.origin.y, w, b.size.height);
}

long UISegmentedControl::segmentIndexAtPoint(CGPoint point) const
{
    for (size_t i = 0; i < m_segments.size(); ++i) {
        if (CGRectContainsPoint(rectForSegmentAtIndex(i), point))
            return static_cast<long>(i);
    }
    return UISegmentedControlNoSegment;
}

CGSize UISegmentedControl::sizeThatFits(CGSize size) const
{
    (void)size;
    double widest = 0;
    NSAttributes attributes = titleTextAttributesForState(UIControlStateNormal);
    if (!attributes.font)
        attributes.font = UIFont::systemFontOfSize(13);
    // As all segments share one width, the widest content sets it for the whole row. Two segments
    // whose widest content is 40.2 give (40.2 + 20) * 2 = 120.4, rounded up to 121.
    for (const auto& segment : m_segments) {
        const double w = segment.image ? segment.image->size().width
                                       : NSStringDrawing::sizeWithAttributes(segment.title, attributes).width;
        widest = std::max(widest, w);
    }
    return {std::ceil((widest + 20) * static_cast<double>(m_segments.size())), 29};
}

void UISegmentedControl::endTrackingWithTouch(UITouch* touch, UIEvent* event)
{
    if (!touch)
        return;
    const CGPoint p = touch->locationInView(this);
    // The choice is made where the finger lifts, so sliding off the control cancels it and sliding
    // to another segment picks that one.
    if (!pointInside(p, event))
        return;
    const long index = segmentIndexAtPoint(p);
    if (index == UISegmentedControlNoSegment || !m_segments[static_cast<size_t>(index)].enabled)
        return;
    if (m_momentary) {
        sendActionsForControlEvents(UIControlEventValueChanged);
        return;
    }
    // Lifting on the segment already selected is no change, so no event is sent.
    if (index == m_selected)
        return;
    // Stored before the event goes out, so that handlers reading the selected index get the new
    // one.
    m_selected = index;
    setNeedsDisplay();
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISegmentedControl::drawRect(CGRect rect)
{
    (void)rect;
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c || m_segments.empty())
        return;
    const UIColor tint = tintColor();
    // A 1-point stroke reaches half a point to each side of its path; the inset keeps the
    // outline's outer half inside the bounds.
    const CGRect b = CGRectInset(bounds(), 0.5, 0.5);
    const auto outline = UIBezierPath::bezierPathWithRoundedRect(b, 4);
    CGContextSaveGState(c);
    // The clip rounds the outer corners of the selected fill, which is a plain rectangle.
    outline.addClip();
    if (m_selected >= 0 && !m_momentary) {
        CGContextSetFillColorWithColor(c, tint);
        CGContextFillRect(c, rectForSegmentAtIndex(static_cast<size_t>(m_selected)));
    }
    CGContextSetStrokeColorWithColor(c, tint);
    CGContextSetLineWidth(c, 1);
    for (size_t i = 1; i < m_segments.size(); ++i) {
        // Centres the divider on a half point so that it covers one whole column: a boundary at
        // 106.67 rounds to 107, and the line at 107.5 fills 107 to 108.
        const double x = std::round(CGRectGetMinX(rectForSegmentAtIndex(i))) + 0.5;
        CGContextBeginPath(c);
        CGContextMoveToPoint(c, x, b.origin.y);
        CGContextAddLineToPoint(c, x, CGRectGetMaxY(b));
        CGContextStrokePath(c);
    }
    // The clip must go before the outline is stroked, or it would cut off the outer half of the
    // line. Restoring also undoes the stroke colour and width, so they are set again.
    CGContextRestoreGState(c);
    CGContextSetStrokeColorWithColor(c, tint);
    CGContextSetLineWidth(c, 1);
    outline.stroke();

    for (size_t i = 0; i < m_segments.size(); ++i) {
        const bool selected = static_cast<long>(i) == m_selected && !m_momentary;
        const CGRect r = rectForSegmentAtIndex(i);
        const Segment& segment = m_segments[i];
        const UIColor color = selected ? UIColor::whiteColor() : tint;
        if (segment.image) {
            ImageDrawing::draw(c, *segment.image, r, UIViewContentMode::Center, segment.enabled ? 1.0 : 0.4);
            continue;
        }
        NSAttributes normal = titleTextAttributesForState(UIControlStateNormal);
        NSAttributes attributes = normal;
        if (selected)
            attributes.merge(titleTextAttributesForState(UIControlStateSelected));
        TextLayout::Options options;
        // Leaves 2 points free on each side, matching the x offset used when the text is drawn.
        options.width = r.size.width - 4;
        options.numberOfLines = 1;
        options.lineBreakMode = NSLineBreakMode::ByTruncatingTail;
        options.alignment = NSTextAlignment::Center;
        options.font = attributes.font.value_or(UIFont::systemFontOfSize(13));
        // A colour given in the attributes wins over the default of white on the selected segment
        // and tint elsewhere.
        options.color = attributes.foregroundColor.value_or(color);
        // Scales the colour's own alpha, so one that is already translucent gets fainter still:
        // 0.5 becomes 0.2.
        if (!segment.enabled)
            options.color = options.color.colorWithAlphaComponent(options.color.alpha() * 0.4);
        TextLayout layout(NSAttributedString(segment.title), options);
        layout.draw(c, {r.origin.x + 2, r.origin.y + (r.size.height - layout.size().height) / 2});
    }
}
