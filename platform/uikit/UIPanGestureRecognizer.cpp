/*
 * Turns raw touches into a drag with a translation and a velocity. The first touch-down records
 * the start point and the first sample, each move shifts the last sample into the previous one,
 * and the state leaves Possible only after the threshold and canBeginWithTranslation are passed.
 * Points are stored in window coordinates and converted when a caller asks for a view's
 * directions. reset makes the recognizer ready for the next touch-down.
 */
#include "UIPanGestureRecognizer.h"

#include "UIView.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<UIPanGestureRecognizer> UIPanGestureRecognizer::create(Action action)
{
    return std::make_shared<UIPanGestureRecognizer>(std::move(action));
}

UIPanGestureRecognizer::UIPanGestureRecognizer(Action action) : UIGestureRecognizer(std::move(action)) {}

CGPoint UIPanGestureRecognizer::currentLocation() const
{
    return locationInView(nullptr);
}

CGPoint UIPanGestureRecognizer::deltaInView(CGPoint from, CGPoint to, const UIView* view) const
{
    if (!view)
        return {to.x - from.x, to.y - from.y};
    // Both ends are converted and then subtracted, so the view's position cancels out and only its
    // scale and rotation affect the result.
    const CGPoint a = view->convertPointFromView(from, nullptr);
    const CGPoint b = view->convertPointFromView(to, nullptr);
    return {b.x - a.x, b.y - a.y};
}

CGPoint UIPanGestureRecognizer::translationInView(const UIView* view) const
{
    if (!m_started)
        return CGPointZero;
    const CGPoint raw = deltaInView(m_start, currentLocation(), view);
    const CGPoint offset = deltaInView(CGPointZero, m_offset, view);
    return {raw.x + offset.x, raw.y + offset.y};
}

void UIPanGestureRecognizer::setTranslation(CGPoint translation, const UIView* view)
{
    // Keep the offset in window coordinates so that views with other transforms agree.
    const CGPoint raw = deltaInView(m_start, currentLocation(), view);
    // Solves raw + offset = translation for the offset. After a 30 point drag, setting zero gives
    // an offset of -30, and 5 more points then read as 5.
    const CGPoint wanted = {translation.x - raw.x, translation.y - raw.y};
    if (!view) {
        m_offset = wanted;
        return;
    }
    // The offset is a direction, not a place. Converting the origin as well and subtracting it
    // removes the view's own position from the result.
    const CGPoint origin = view->convertPointToView(CGPointZero, nullptr);
    const CGPoint moved = view->convertPointToView(wanted, nullptr);
    m_offset = {moved.x - origin.x, moved.y - origin.y};
}

CGPoint UIPanGestureRecognizer::velocityInView(const UIView* view) const
{
    // Samples of a test's manual clock can share one instant: count them a 60 Hz frame apart.
    const double dt = std::max(m_lastTime - m_prevTime, 1.0 / 60.0);
    // With the time floor above, two samples 5 points apart at the same instant give 300 points
    // per second instead of a division by zero.
    const CGPoint d = deltaInView(m_prevPoint, m_lastPoint, view);
    return {d.x / dt, d.y / dt};
}

void UIPanGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    (void)touches;
    (void)event;
    const long fingers = static_cast<long>(trackedTouches().size());
    // Too many fingers fail the gesture only before it has begun; an extra finger during a running
    // drag does not end it.
    if (fingers > m_maximumTouches) {
        if (state() == UIGestureRecognizerState::Possible)
            setState(UIGestureRecognizerState::Failed);
        return;
    }
    // Later fingers of the same gesture must not move the start point, or the translation would
    // lose what was already dragged.
    if (!m_started) {
        m_started = true;
        m_start = currentLocation();
        m_offset = CGPointZero;
        m_lastPoint = m_prevPoint = m_start;
        m_lastTime = m_prevTime = now();
    }
}

void UIPanGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    (void)touches;
    (void)event;
    m_prevPoint = m_lastPoint;
    m_prevTime = m_lastTime;
    m_lastPoint = currentLocation();
    m_lastTime = now();
    // The threshold applies to the beginning only. A running drag reports moves even when the
    // finger comes back close to its start.
    if (state() != UIGestureRecognizerState::Possible) {
        setState(UIGestureRecognizerState::Changed);
        return;
    }
    if (static_cast<long>(trackedTouches().size()) < m_minimumTouches)
        return;
    const CGPoint moved = {m_lastPoint.x - m_start.x, m_lastPoint.y - m_start.y};
    // The distance is diagonal: a move of (6, 8) measures exactly 10 and passes, while (6, 7) is
    // about 9.2 and waits.
    if (std::hypot(moved.x, moved.y) < kHysteresis)
        return;
    if (!canBeginWithTranslation(moved)) {
        setState(UIGestureRecognizerState::Failed);
        return;
    }
    setState(UIGestureRecognizerState::Began);
}

void UIPanGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    (void)event;
    // The lifted fingers still count as tracked here, so with two down and one lifting, 2 > 1
    // keeps the gesture going.
    if (trackedTouches().size() > touches.size())
        return; // fingers remain
    if (state() == UIGestureRecognizerState::Possible)
        setState(UIGestureRecognizerState::Failed);
    else
        setState(UIGestureRecognizerState::Ended);
}

void UIPanGestureRecognizer::reset()
{
    // Until the next touch-down sets this again, translationInView answers zero.
    m_started = false;
    m_offset = CGPointZero;
    UIGestureRecognizer::reset();
}
