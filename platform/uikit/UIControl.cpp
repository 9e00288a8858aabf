/*
 * Keeps a list of registered actions and turns the touches a view receives into control events for
 * them. An enabled control's touch handlers update the flags and call a tracking hook where one is
 * due before they send a mask of event bits, so an action sees the new state. The state setters do
 * nothing when the value is unchanged; otherwise they ask for a redraw, or for a layout when an
 * alignment changes.
 */
#include "UIControl.h"

#include <algorithm>

std::shared_ptr<UIControl> UIControl::create(CGRect frame)
{
    return std::make_shared<UIControl>(frame);
}

UIControl::UIControl(CGRect frame) : UIView(frame) {}

UIControl::ActionToken UIControl::addTarget(Action action, uint32_t controlEvents)
{
    return addTarget(nullptr, std::move(action), controlEvents);
}

// Returns 0 for an empty action or an empty mask and stores nothing; real tokens start at 1. An
// entry stored with a null target is not found by removeTarget with a real target, only by its
// token or by a null target.
UIControl::ActionToken UIControl::addTarget(const void* target, Action action, uint32_t controlEvents)
{
    if (!action || controlEvents == 0)
        return 0;
    const ActionToken token = m_nextToken++;
    m_actions.push_back({token, target, controlEvents, std::move(action)});
    return token;
}

void UIControl::removeTarget(ActionToken token)
{
    std::erase_if(m_actions, [&](const TargetAction& a) { return a.token == token; });
}

// Clears the given bits from each matching entry and drops an entry only when no bits are left. An
// action added for TouchDown and TouchUpInside (0x41) stays with 0x01 after TouchUpInside (0x40)
// is removed, and keeps its token.
void UIControl::removeTarget(const void* target, uint32_t controlEvents)
{
    for (auto& a : m_actions) {
        if (!target || a.target == target)
            a.events &= ~controlEvents;
    }
    std::erase_if(m_actions, [](const TargetAction& a) { return a.events == 0; });
}

bool UIControl::hasActionsForControlEvents(uint32_t controlEvents) const
{
    return actionCount(controlEvents) > 0;
}

size_t UIControl::actionCount(uint32_t controlEvents) const
{
    return static_cast<size_t>(std::count_if(m_actions.begin(), m_actions.end(),
                                             [&](const TargetAction& a) { return a.events & controlEvents; }));
}

void UIControl::sendActionsForControlEvents(uint32_t controlEvents)
{
    // An action may remove this control (pop its screen): keep it alive and work on a copy.
    auto keepAlive = weak_from_this().lock();
    std::vector<std::pair<ActionToken, Action>> due;
    for (const auto& a : m_actions) {
        if (a.events & controlEvents)
            due.emplace_back(a.token, a.action);
    }
    // Each token is looked up again just before its action runs, because an earlier action may
    // have removed it; an action added during the loop waits for the next send. One entry runs
    // once per call, however many of its bits match.
    for (auto& [token, action] : due) {
        const ActionToken wanted = token; // lambdas capture no structured binding before clang 16
        const bool stillRegistered =
            std::any_of(m_actions.begin(), m_actions.end(), [&](const TargetAction& a) { return a.token == wanted; });
        if (stillRegistered)
            action(this);
    }
}

void UIControl::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // The fields are cleared here because a disabled control passes the rest of the touch to
    // UIView and would not reach the code that ends the highlight.
    if (!enabled) {
        m_highlighted = false;
        m_tracking = false;
    }
    setNeedsDisplay();
}

void UIControl::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setNeedsDisplay();
}

void UIControl::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

uint32_t UIControl::state() const
{
    uint32_t s = UIControlStateNormal;
    if (m_highlighted)
        s |= UIControlStateHighlighted;
    if (!m_enabled)
        s |= UIControlStateDisabled;
    if (m_selected)
        s |= UIControlStateSelected;
    return s;
}

void UIControl::setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment)
{
    if (m_horizontalAlignment == alignment)
        return;
    m_horizontalAlignment = alignment;
    setNeedsLayout();
}

void UIControl::setContentVerticalAlignment(UIControlContentVerticalAlignment alignment)
{
    if (m_verticalAlignment == alignment)
        return;
    m_verticalAlignment = alignment;
    setNeedsLayout();
}

bool UIControl::beginTrackingWithTouch(UITouch& touch, UIEvent* event)
{
    (void)touch;
    (void)event;
    return true;
}

bool UIControl::continueTrackingWithTouch(UITouch& touch, UIEvent* event)
{
    (void)touch;
    (void)event;
    return true;
}

void UIControl::endTrackingWithTouch(UITouch* touch, UIEvent* event)
{
    (void)touch;
    (void)event;
}

void UIControl::cancelTrackingWithEvent(UIEvent* event)
{
    (void)event;
}

void UIControl::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    auto touch = anyObject(touches);
    if (!m_enabled || !touch) {
        UIView::touchesBegan(touches, event);
        return;
    }
    auto keepAlive = weak_from_this().lock();
    m_touchInside = true;
    // A false from the hook only stops later continueTrackingWithTouch calls; the highlight and
    // the events go on as usual.
    m_tracking = beginTrackingWithTouch(*touch, event);
    setHighlighted(true);
    uint32_t events = UIControlEventTouchDown;
    if (touch->tapCount() > 1)
        events |= UIControlEventTouchDownRepeat;
    sendActionsForControlEvents(events);
}

void UIControl::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    auto touch = anyObject(touches);
    if (!m_enabled || !touch) {
        UIView::touchesMoved(touches, event);
        return;
    }
    auto keepAlive = weak_from_this().lock();
    const bool wasInside = m_touchInside;
    m_touchInside = pointInside(touch->locationInView(this), event);
    setHighlighted(m_touchInside);
    if (m_tracking)
        m_tracking = continueTrackingWithTouch(*touch, event);
    uint32_t events = m_touchInside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    // Crossing the edge adds a second bit to the same send: leaving gives DragOutside and
    // DragExit, 0x08 | 0x20 = 0x28.
    if (wasInside != m_touchInside)
        events |= m_touchInside ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
    sendActionsForControlEvents(events);
}

void UIControl::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    auto touch = anyObject(touches);
    if (!m_enabled || !touch) {
        UIView::touchesEnded(touches, event);
        return;
    }
    auto keepAlive = weak_from_this().lock();
    m_touchInside = pointInside(touch->locationInView(this), event);
    m_tracking = false;
    setHighlighted(false);
    endTrackingWithTouch(touch.get(), event);
    sendActionsForControlEvents(m_touchInside ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside);
}

void UIControl::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    // The touches are not looked at, so an empty set still cancels an enabled control.
    if (!m_enabled) {
        UIView::touchesCancelled(touches, event);
        return;
    }
    auto keepAlive = weak_from_this().lock();
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    cancelTrackingWithEvent(event);
    sendActionsForControlEvents(UIControlEventTouchCancel);
}

bool UIControl::pointInside(CGPoint point, UIEvent* event) const
{
    (void)event;
    const CGRect b = bounds();
    if (b.size.width <= 0 || b.size.height <= 0)
        return false; // nothing drawn, nothing to find
    // Each side is widened on its own: a control 20 wide and 100 high gets dx = (30 - 20) / 2 = 5
    // and dy = 0, so its touch area is 30 by 100. The negative inset makes the rectangle grow.
    const double dx = std::max(0.0, (kMinimumTouchSide - b.size.width) / 2);
    const double dy = std::max(0.0, (kMinimumTouchSide - b.size.height) / 2);
    return CGRectContainsPoint(CGRectInset(b, -dx, -dy), point);
}
