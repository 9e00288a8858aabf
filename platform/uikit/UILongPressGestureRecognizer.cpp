/*
 * Turns a held touch into a gesture with a timer on the main run loop. The timer starts when the
 * required number of fingers is down; if it fires while the state is still Possible, the gesture
 * begins. Moving too far or lifting first cancels it and fails the gesture, and later moves and
 * the lift report Changed and Ended.
 */
#include "UILongPressGestureRecognizer.h"

#include <cmath>

std::shared_ptr<UILongPressGestureRecognizer> UILongPressGestureRecognizer::create(Action action)
{
    return std::make_shared<UILongPressGestureRecognizer>(std::move(action));
}

UILongPressGestureRecognizer::UILongPressGestureRecognizer(Action action) : UIGestureRecognizer(std::move(action)) {}

UILongPressGestureRecognizer::~UILongPressGestureRecognizer()
{
    cancelTimer();
}

void UILongPressGestureRecognizer::cancelTimer()
{
    // Zero means no timer is pending, so this can be called at any time.
    if (m_timer != 0)
        NSRunLoop::mainRunLoop().cancel(m_timer);
    m_timer = 0;
}

void UILongPressGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    (void)event;
    const long fingers = static_cast<long>(trackedTouches().size());
    if (fingers > m_touchesRequired) {
        cancelTimer();
        setState(UIGestureRecognizerState::Failed);
        return;
    }
    if (fingers < m_touchesRequired)
        return;
    m_start = touches.front()->locationInWindow();
    cancelTimer();
    // The timer holds only a weak reference, so a pending press doesn't keep the recognizer alive.
    std::weak_ptr<UIGestureRecognizer> weak = weak_from_this();
    m_timer = NSRunLoop::mainRunLoop().schedule(now() + m_minimumPressDuration, [weak] {
        auto self = std::static_pointer_cast<UILongPressGestureRecognizer>(weak.lock());
        if (!self)
            return;
        // Cleared first, as the timer has fired and there is nothing left to cancel.
        self->m_timer = 0;
        if (self->state() == UIGestureRecognizerState::Possible && !self->trackedTouches().empty())
            self->setState(UIGestureRecognizerState::Began);
    });
}

void UILongPressGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    (void)event;
    if (state() == UIGestureRecognizerState::Possible) {
        const CGPoint p = touches.front()->locationInWindow();
        // A distance equal to the limit still passes: with 10, a move of (6, 8) is allowed and (6,
        // 9) fails.
        if (std::hypot(p.x - m_start.x, p.y - m_start.y) > m_allowableMovement) {
            cancelTimer();
            setState(UIGestureRecognizerState::Failed);
        }
        return;
    }
    setState(UIGestureRecognizerState::Changed);
}

void UILongPressGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    (void)touches;
    (void)event;
    cancelTimer();
    if (state() == UIGestureRecognizerState::Possible)
        setState(UIGestureRecognizerState::Failed);
    else
        setState(UIGestureRecognizerState::Ended);
}

void UILongPressGestureRecognizer::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    cancelTimer();
    UIGestureRecognizer::touchesCancelled(touches, event);
}

void UILongPressGestureRecognizer::reset()
{
    cancelTimer();
    UIGestureRecognizer::reset();
}
