/*
 * Turns raw touches into a recognized or failed tap gesture by counting fingers and finished taps.
 * Touches beginning raise the finger count and its peak, a finger that strays too far fails the
 * gesture, and the last finger lifting finishes one tap. If more taps are needed, a run-loop timer
 * bounds the pause; the next touch or a reset cancels it, and its firing fails the gesture.
 */
#include "UITapGestureRecognizer.h"

#include <cmath>

std::shared_ptr<UITapGestureRecognizer> UITapGestureRecognizer::create(Action action)
{
    return std::make_shared<UITapGestureRecognizer>(std::move(action));
}

UITapGestureRecognizer::UITapGestureRecognizer(Action action) : UIGestureRecognizer(std::move(action)) {}

// Removes a pending timer from the run loop, which would otherwise keep its entry after the
// recognizer is gone.
UITapGestureRecognizer::~UITapGestureRecognizer()
{
    cancelWait();
}

bool UITapGestureRecognizer::yieldsToOwnTap() const
{
    return m_tapsRequired == 1 && m_touchesRequired == 1;
}

void UITapGestureRecognizer::cancelWait()
{
    if (m_waitTimer != 0)
        NSRunLoop::mainRunLoop().cancel(m_waitTimer);
    m_waitTimer = 0;
}

void UITapGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    (void)event;
    cancelWait();
    if (m_fingersDown == 0 && m_tapsDone == 0)
        m_start = touches.front()->locationInWindow();
    else if (m_fingersDown == 0) {
        // The next tap of a multiple tap must land near the first.
        const CGPoint p = touches.front()->locationInWindow();
        // The limit is 4 * 10 = 40 points: a tap landing 30 right and 20 down (about 36 away) is
        // accepted, while 30 and 30 (about 42) fails.
        if (std::hypot(p.x - m_start.x, p.y - m_start.y) > 4 * kAllowableMovement) {
            setState(UIGestureRecognizerState::Failed);
            return;
        }
    }
    m_fingersDown += static_cast<long>(touches.size());
    // Fingers may land and lift in separate events, and the count is back at zero when the tap
    // ends, so the peak is what touchesEnded compares.
    m_fingersSeen = std::max(m_fingersSeen, m_fingersDown);
    if (m_fingersDown > m_touchesRequired)
        setState(UIGestureRecognizerState::Failed);
}

void UITapGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    (void)event;
    for (const auto& touch : touches) {
        const CGPoint p = touch->locationInWindow();
        if (std::hypot(p.x - m_start.x, p.y - m_start.y) > kAllowableMovement) {
            setState(UIGestureRecognizerState::Failed);
            return;
        }
    }
}

void UITapGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    (void)event;
    m_fingersDown -= static_cast<long>(touches.size());
    if (m_fingersDown > 0)
        return;
    m_fingersDown = 0;
    // Catches too few fingers; too many already failed in touchesBegan.
    if (m_fingersSeen != m_touchesRequired) {
        setState(UIGestureRecognizerState::Failed);
        return;
    }
    m_fingersSeen = 0;
    ++m_tapsDone;
    // For a double tap, the first lift makes the count 1 and starts the timer below, and the
    // second makes it 2 and recognizes the gesture.
    if (m_tapsDone >= m_tapsRequired) {
        setState(UIGestureRecognizerStateRecognized);
        return;
    }
    // Wait for the next tap; without one in time the gesture fails.
    std::weak_ptr<UIGestureRecognizer> weak = weak_from_this();
    // The timer holds a weak reference, so waiting does not keep the recognizer alive.
    m_waitTimer = NSRunLoop::mainRunLoop().schedule(now() + kMultipleTapInterval, [weak] {
        auto self = std::static_pointer_cast<UITapGestureRecognizer>(weak.lock());
        if (!self)
            return;
        // Cleared before the state change, so that a later cancelWait does not try to cancel a
        // timer that has already fired.
        self->m_waitTimer = 0;
        self->setState(UIGestureRecognizerState::Failed);
    });
}

void UITapGestureRecognizer::reset()
{
    cancelWait();
    m_tapsDone = 0;
    m_fingersDown = 0;
    m_fingersSeen = 0;
    UIGestureRecognizer::reset();
}
