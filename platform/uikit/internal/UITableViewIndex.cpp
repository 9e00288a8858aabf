/*
 * Draws a centred column of titles and turns touches on it into selections. Drawing and hit
 * testing share rectForTitleAtIndex and entryHeight, so what is seen and what is hit stay in step.
 * The touch methods feed track, which compares with m_lastReported to report a title once while
 * the finger rests on it.
 */
#include "UITableViewIndex.h"

#include "CGContext.h"
#include "NSAttributedString.h"
#include "TextLayout.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMaxEntryHeight = 16;
constexpr double kVerticalInset = 6;
} // namespace

UITableViewIndex::UITableViewIndex(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());
}

void UITableViewIndex::setTitles(std::vector<std::string> titles)
{
    if (titles == m_titles)
        return;
    m_titles = std::move(titles);
    setNeedsDisplay();
}

void UITableViewIndex::setTitleColor(const UIColor& color)
{
    if (m_titleColor == color)
        return;
    m_titleColor = color;
    setNeedsDisplay();
}

// Titles shrink to fit but do not grow past the maximum. At height 100, ten titles share 100 - 12
// = 88, so 8.8 each; at height 400 they would get 38.8 and are held to 16.
double UITableViewIndex::entryHeight() const
{
    if (m_titles.empty())
        return 0;
    const double available = std::max(0.0, bounds().size.height - 2 * kVerticalInset);
    return std::min(kMaxEntryHeight, available / static_cast<double>(m_titles.size()));
}

CGRect UITableViewIndex::rectForTitleAtIndex(long index) const
{
    const double h = entryHeight();
    const double total = h * static_cast<double>(m_titles.size());
    // Centres the block: ten titles of 16 in a height of 400 take 160 and start at 120.
    const double top = (bounds().size.height - total) / 2;
    return CGRectMake(0, top + h * static_cast<double>(index), bounds().size.width, h);
}

std::optional<long> UITableViewIndex::indexAtPoint(CGPoint point) const
{
    if (m_titles.empty())
        return std::nullopt;
    const double h = entryHeight();
    // A view no taller than the two insets leaves no height for titles, and the division below
    // needs a positive one.
    if (h <= 0)
        return std::nullopt;
    const double top = rectForTitleAtIndex(0).origin.y;
    // Above the first title or below the last one still reaches the nearest title, as a finger
    // sliding past the ends does.
    const long index = static_cast<long>(std::floor((point.y - top) / h));
    return std::clamp(index, 0L, static_cast<long>(m_titles.size()) - 1);
}

// UIGestureDelivery::mayBegin asks the hit view, so this refusal also stops recognizers attached
// to views around the index.
bool UITableViewIndex::gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer)
{
    (void)recognizer;
    return false;
}

void UITableViewIndex::drawRect(CGRect rect)
{
    (void)rect;
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    if (m_tracking && !m_trackingBackgroundColor.isClear()) {
        CGContextSetFillColorWithColor(c, m_trackingBackgroundColor);
        CGContextFillRect(c, bounds());
    }
    TextLayout::Options options;
    options.width = bounds().size.width;
    options.alignment = NSTextAlignment::Center;
    options.font = UIFont::boldSystemFontOfSize(11);
    options.color = m_titleColor;
    for (size_t i = 0; i < m_titles.size(); ++i) {
        const CGRect box = rectForTitleAtIndex(static_cast<long>(i));
        TextLayout layout(NSAttributedString(m_titles[i]), options);
        const double y = box.origin.y + (box.size.height - layout.size().height) / 2;
        layout.draw(c, CGPointMake(0, y));
    }
}

void UITableViewIndex::track(const UITouchSet& touches)
{
    auto touch = anyObject(touches);
    if (!touch)
        return;
    auto index = indexAtPoint(touch->locationInView(this));
    if (!index || index == m_lastReported)
        return;
    m_lastReported = index;
    // Holds the view through the handler, which may release the last other reference to it.
    auto keepAlive = weak_from_this().lock();
    if (m_onSelect)
        m_onSelect(m_titles[static_cast<size_t>(*index)], *index);
}

void UITableViewIndex::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    (void)event;
    m_tracking = true;
    // Forgets the last title, so touching the same one again reports it again.
    m_lastReported.reset();
    setNeedsDisplay();
    track(touches);
}

void UITableViewIndex::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    (void)event;
    track(touches);
}

void UITableViewIndex::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    (void)touches;
    (void)event;
    m_tracking = false;
    m_lastReported.reset();
    setNeedsDisplay();
}

void UITableViewIndex::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    // Titles already reported are not taken back; cancelling just ends the tracking.
    touchesEnded(touches, event);
}
