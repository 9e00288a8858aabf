/*
 * Settles a stroke as recognized or failed while the finger is still moving. Touch-down stores the
 * start point and time, each move is compared with them, and lifting with nothing settled fails
 * the gesture. The started flag protects the stored start until reset clears it, so a finger that
 * lands later cannot shift it.
 */
#include "UISwipeGestureRecognizer.h"

#include <cmath>

std::shared_ptr<UISwipeGestureRecognizer> UISwipeGestureRecognizer::create(Action action)
{
    return std::make_shared<UISwipeGestureRecognizer>(std::move(action));
}

UISwipeGestureRecognizer::UISwipeGestureRecognizer(Action action) : UIGestureRecognizer(std::move(action)) {}

void UISwipeGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    (void)event;
    if (!m_started) {
        m_started = true;
        m_start = touches.front()->locationInWindow();
        m_startTime = now();
    }
    // One finger too many fails at once, while too few just wait, since others may still land.
    if (static_cast<long>(trackedTouches().size()) > m_touchesRequired)
        setState(UIGestureRecognizerState::Failed);
}

void UISwipeGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    (void)event;
    // Time is checked before distance, so a long stroke that comes too late still fails.
    if (now() - m_startTime > kMaximumDuration) {
        setState(UIGestureRecognizerState::Failed);
        return;
    }
    if (static_cast<long>(trackedTouches().size()) != m_touchesRequired)
        return;
    const CGPoint p = touches.front()->locationInWindow();
    const double dx = p.x - m_start.x;
    const double dy = p.y - m_start.y;
    const double distance = std::hypot(dx, dy);
    if (distance < kMinimumDistance)
        return;
    struct Way {
        unsigned direction;
        double along;
        double across;
    };
    const Way ways[] = {
        {UISwipeGestureRecognizerDirectionRight, dx, std::fabs(dy)},
        {UISwipeGestureRecognizerDirectionLeft, -dx, std::fabs(dy)},
        {UISwipeGestureRecognizerDirectionUp, -dy, std::fabs(dx)},
        {UISwipeGestureRecognizerDirectionDown, dy, std::fabs(dx)},
    };
    // With only right permitted, dx 40 and dy 20 pass, since 20 is at most 40 * 0.58 = 23.2. With
    // dy 25 no entry matches and the stroke fails.
    for (const Way& way : ways) {
        // Mostly along the direction: within about 30 degrees of it.
        if ((m_direction & way.direction) && way.along >= kMinimumDistance && way.across <= way.along * 0.58) {
            setState(UIGestureRecognizerStateRecognized);
            return;
        }
    }
    setState(UIGestureRecognizerState::Failed);
}

void UISwipeGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    (void)touches;
    (void)event;
    if (state() == UIGestureRecognizerState::Possible)
        setState(UIGestureRecognizerState::Failed);
}

void UISwipeGestureRecognizer::reset()
{
    // Lets the next touch-down store a fresh start.
    m_started = false;
    UIGestureRecognizer::reset();
}
