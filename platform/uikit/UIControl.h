#pragma once

#include "UIView.h"

#include <cstdint>
#include <functional>
#include <vector>

enum UIControlEvents : uint32_t {
    UIControlEventTouchDown = 1u << 0,
    UIControlEventTouchDownRepeat = 1u << 1,
    UIControlEventTouchDragInside = 1u << 2,
    UIControlEventTouchDragOutside = 1u << 3,
    UIControlEventTouchDragEnter = 1u << 4,
    UIControlEventTouchDragExit = 1u << 5,
    UIControlEventTouchUpInside = 1u << 6,
    UIControlEventTouchUpOutside = 1u << 7,
    UIControlEventTouchCancel = 1u << 8,
    UIControlEventValueChanged = 1u << 12,
    UIControlEventEditingDidBegin = 1u << 16,
    UIControlEventEditingChanged = 1u << 17,
    UIControlEventEditingDidEnd = 1u << 18,
    UIControlEventEditingDidEndOnExit = 1u << 19,
    UIControlEventAllTouchEvents = 0x00000FFFu,
    UIControlEventAllEditingEvents = 0x000F0000u,
    UIControlEventAllEvents = 0xFFFFFFFFu,
};

enum UIControlState : uint32_t {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1u << 0,
    UIControlStateDisabled = 1u << 1,
    UIControlStateSelected = 1u << 2,
};

enum class UIControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class UIControlContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that turns touches into control events and sends them to its target-actions: a touch
// that begins in it and ends inside sends TouchUpInside once, one that ends outside
// TouchUpOutside. A disabled control ignores touches (they travel on up the responder chain).
class UIControl : public UIView {
public:
    using Action = std::function<void(UIControl* sender)>;
    using ActionToken = uint64_t;

    static std::shared_ptr<UIControl> create(CGRect frame = CGRectZero);
    explicit UIControl(CGRect frame = CGRectZero);

    // The phone's addTarget:action:forControlEvents:. Returns a token for removeTarget.
    ActionToken addTarget(Action action, uint32_t controlEvents);
    // As above, remembering `target` so that removeTarget(target, events) can drop it.
    ActionToken addTarget(const void* target, Action action, uint32_t controlEvents);
    void removeTarget(ActionToken token);
    // Drops the actions of `target` (nullptr: of every target) for the events.
    void removeTarget(const void* target, uint32_t controlEvents);
    bool hasActionsForControlEvents(uint32_t controlEvents) const;
    size_t actionCount(uint32_t controlEvents) const;
    // Runs the actions registered for any of the events, in the order they were added.
    virtual void sendActionsForControlEvents(uint32_t controlEvents);

    bool isEnabled() const { return m_enabled; }
    // The smallest touch area, in points each way: a smaller control answers in an area of this
    // size around its centre, so that a finger (or a pointer on an underline) finds it.
    static constexpr double kMinimumTouchSide = 30;
    bool pointInside(CGPoint point, UIEvent* event) const override;
    bool handlesOwnTap() const override { return isEnabled(); }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    // Normal, or a combination of highlighted, disabled and selected.
    uint32_t state() const;
    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return m_horizontalAlignment; }
    void setContentHorizontalAlignment(UIControlContentHorizontalAlignment alignment);
    UIControlContentVerticalAlignment contentVerticalAlignment() const { return m_verticalAlignment; }
    void setContentVerticalAlignment(UIControlContentVerticalAlignment alignment);

    // Tracking hooks (the phone's begin/continue/endTrackingWithTouch).
    virtual bool beginTrackingWithTouch(UITouch& touch, UIEvent* event);
    virtual bool continueTrackingWithTouch(UITouch& touch, UIEvent* event);
    virtual void endTrackingWithTouch(UITouch* touch, UIEvent* event);
    virtual void cancelTrackingWithEvent(UIEvent* event);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

private:
    struct TargetAction {
        ActionToken token;
        const void* target;
        uint32_t events;
        Action action;
    };
    std::vector<TargetAction> m_actions;
    ActionToken m_nextToken = 1;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_touchInside = false;
    UIControlContentHorizontalAlignment m_horizontalAlignment = UIControlContentHorizontalAlignment::Center;
    UIControlContentVerticalAlignment m_verticalAlignment = UIControlContentVerticalAlignment::Center;
};
