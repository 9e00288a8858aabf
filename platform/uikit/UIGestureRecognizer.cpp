/*
 * Drives the state of a gesture and runs its target actions. Subclasses read touches and call
 * setState(), which asks UIGestureDelivery for permission when the gesture leaves the possible
 * state, stores the new state, runs the actions and reports the finish. A finished recognizer
 * refuses further changes until reset() puts it back. The view comes in through a hook that the
 * constructor installs in UIView.
 */
#include "UIGestureRecognizer.h"

#include "NSRunLoop.h"
#include "UIGestureDelivery.h"
#include "UIView.h"

#include <algorithm>

UIGestureRecognizer::UIGestureRecognizer(Action action)
{
    // The view layer tells recognizers which view they sit on through this hook.
    static const bool hookInstalled = [] {
        // A function-local static runs this once, with the first recognizer built, before that
        // recognizer can be attached to a view.
        UIView::setGestureRecognizerAttachHook(&UIGestureRecognizer::attachHook);
        return true;
    }();
    (void)hookInstalled;
    if (action)
        addTarget(std::move(action));
}

UIGestureRecognizer::~UIGestureRecognizer() = default;

void UIGestureRecognizer::attachHook(UIGestureRecognizer& recognizer, UIView* view)
{
    recognizer.m_view = view;
    recognizer.m_viewRef.reset();
    recognizer.m_hasViewRef = false;
    if (view) {
        // weak_from_this() is empty while no shared_ptr owns the view. The flag records that case,
        // so that view() can tell it from a view that has since died.
        recognizer.m_viewRef = view->weak_from_this();
        recognizer.m_hasViewRef = !recognizer.m_viewRef.expired();
    }
}

UIView* UIGestureRecognizer::view() const
{
    // Without a weak reference the raw pointer is all there is; with one, a destroyed view gives
    // nullptr instead of a dangling pointer.
    if (!m_hasViewRef)
        return m_view;
    auto view = m_viewRef.lock();
    return view ? static_cast<UIView*>(view.get()) : nullptr;
}

UIGestureRecognizer::ActionToken UIGestureRecognizer::addTarget(Action action)
{
    // Token 0 stands for no target: real tokens start at 1, so removing 0 does nothing.
    if (!action)
        return 0;
    const ActionToken token = m_nextToken++;
    m_targets.push_back({token, std::move(action)});
    return token;
}

void UIGestureRecognizer::removeTarget(ActionToken token)
{
    std::erase_if(m_targets, [&](const Target& t) { return t.token == token; });
}

void UIGestureRecognizer::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        return;
    // m_enabled is already false here, so actions run by the cancellation see the recognizer as
    // disabled. A possible gesture without touches has nothing to end and stays possible.
    if (m_state == UIGestureRecognizerState::Began || m_state == UIGestureRecognizerState::Changed)
        setState(UIGestureRecognizerState::Cancelled);
    else if (m_state == UIGestureRecognizerState::Possible && !m_touches.empty())
        setState(UIGestureRecognizerState::Failed);
}

double UIGestureRecognizer::now()
{
    return NSRunLoop::mainRunLoop().now();
}

CGPoint UIGestureRecognizer::locationInView(const UIView* view) const
{
    CGPoint point = m_lastLocation;
    if (!m_touches.empty()) {
        // The centre is the mean of the touches in window coordinates: (10, 20) and (30, 40) give
        // (20, 30). It is converted to the view afterwards.
        point = CGPointZero;
        for (const auto& touch : m_touches) {
            const CGPoint p = touch->locationInWindow();
            point.x += p.x;
            point.y += p.y;
        }
        point.x /= static_cast<double>(m_touches.size());
        point.y /= static_cast<double>(m_touches.size());
    }
    return view ? view->convertPointFromView(point, nullptr) : point;
}

CGPoint UIGestureRecognizer::locationOfTouch(size_t index, const UIView* view) const
{
    if (index >= m_touches.size())
        return CGPointZero;
    return m_touches[index]->locationInView(view);
}

void UIGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    (void)touches;
    (void)event;
}

void UIGestureRecognizer::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    (void)touches;
    (void)event;
}

void UIGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    (void)touches;
    (void)event;
}

void UIGestureRecognizer::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    (void)touches;
    (void)event;
    if (m_state == UIGestureRecognizerState::Began || m_state == UIGestureRecognizerState::Changed)
        setState(UIGestureRecognizerState::Cancelled);
    else if (m_state == UIGestureRecognizerState::Possible)
        setState(UIGestureRecognizerState::Failed);
}

void UIGestureRecognizer::reset()
{
    // Written directly, because setState() refuses to leave ended, cancelled or failed.
    m_state = UIGestureRecognizerState::Possible;
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state)
{
    using S = UIGestureRecognizerState;
    // Actions and delivery callbacks may drop the last outside reference; this one keeps the
    // object alive until the function returns.
    auto keepAlive = weak_from_this().lock();
    const S old = m_state;
    // Changed may repeat, since each movement has to reach the actions; other repeats are dropped.
    if (old == state && state != S::Changed)
        return;
    // Only live gestures move on; an ended, cancelled or failed one waits for its reset.
    if (old == S::Ended || old == S::Cancelled || old == S::Failed)
        return;
    if (old == S::Possible && (state == S::Began || state == S::Ended)) {
        // Permission is asked while the state is still possible, so a refusal ends in failed
        // without running an action.
        if (!UIGestureDelivery::mayBegin(*this)) {
            m_state = S::Failed;
            UIGestureDelivery::didFinishOutsideSequence(*this);
            return;
        }
        m_state = state;
        UIGestureDelivery::didBegin(*this);
    } else if (old == S::Possible && (state == S::Changed || state == S::Cancelled)) {
        return; // a gesture that never began cannot change or be cancelled
    } else {
        m_state = state;
    }
    // Failure is silent: the actions hear of began, changed, ended and cancelled.
    if (state != S::Failed && state != S::Possible)
        runActions();
    if (state == S::Ended || state == S::Cancelled || state == S::Failed)
        UIGestureDelivery::didFinishOutsideSequence(*this);
}

void UIGestureRecognizer::runActions()
{
    // An action may remove the view (pop its screen) or this recognizer: work on a copy.
    auto keepAlive = weak_from_this().lock();
    auto targets = m_targets;
    for (auto& target : targets) {
        // An earlier action may have removed a later target, so each token is looked up again
        // before its call. Targets added meanwhile are not in the copy and wait for the next run.
        const bool stillRegistered =
            std::any_of(m_targets.begin(), m_targets.end(), [&](const Target& t) { return t.token == target.token; });
        if (stillRegistered)
            target.action(this);
    }
}
