#pragma once

#include "TypeName.h"
#include "UIGeometry.h"
#include "UIGestureRecognizerDelegate.h"
#include "UITouch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class UIEvent;
class UIResponder;
class UIView;

enum class UIGestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed };
// A discrete gesture (tap, swipe) goes straight from possible to recognized, which is ended.
inline constexpr UIGestureRecognizerState UIGestureRecognizerStateRecognized = UIGestureRecognizerState::Ended;

// Base of the gesture recognizers: the state machine, target-actions, the delegate and the
// touches it tracks. The window offers each touch to the recognizers of the hit view and its
// ancestors before the view sees it (UIGestureDelivery); a recognizer that recognizes with
// cancelsTouchesInView on takes the touch away from the view, which gets touchesCancelled.
// Subclasses read the touches and call setState().
class UIGestureRecognizer : public std::enable_shared_from_this<UIGestureRecognizer> {
public:
    using Action = std::function<void(UIGestureRecognizer* recognizer)>;
    using ActionToken = uint64_t;

    explicit UIGestureRecognizer(Action action = nullptr);
    virtual ~UIGestureRecognizer();
    UIGestureRecognizer(const UIGestureRecognizer&) = delete;
    UIGestureRecognizer& operator=(const UIGestureRecognizer&) = delete;

    // Actions run, in the order added, when the gesture begins, changes, ends or is cancelled
    // (a discrete gesture: once, when it is recognized).
    ActionToken addTarget(Action action);
    void removeTarget(ActionToken token);

    UIGestureRecognizerState state() const { return m_state; }
    // The view it is attached to; nullptr when none.
    UIView* view() const;

    bool isEnabled() const { return m_enabled; }
    // Turning a recognizer off in the middle of a gesture cancels it.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }
    // Kept as set; touches are not held back from the view.
    bool delaysTouchesBegan() const { return m_delaysTouchesBegan; }
    void setDelaysTouchesBegan(bool delays) { m_delaysTouchesBegan = delays; }
    bool delaysTouchesEnded() const { return m_delaysTouchesEnded; }
    void setDelaysTouchesEnded(bool delays) { m_delaysTouchesEnded = delays; }

    std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UIGestureRecognizerDelegate> delegate) { m_delegate = std::move(delegate); }

    // Where the gesture is: the centre of its touches (the last place they were, once lifted),
    // in `view`'s coordinates (nullptr: the window's).
    CGPoint locationInView(const UIView* view) const;
    size_t numberOfTouches() const { return m_touches.size(); }
    CGPoint locationOfTouch(size_t index, const UIView* view) const;

    // A single-finger tap on a view inside this recognizer's view that handles its own tap goes
    // to that view, as the phone does for buttons, switches, segmented controls and text views.
    virtual bool yieldsToOwnTap() const { return false; }
    // A recognizer still possible when its touches end fails, unless it waits for more (a
    // double tap between its taps).
    virtual bool isWaitingForMoreTouches() const { return false; }

    // The recognizer's class name, for logs.
    const char* typeName() const { return typeNameOf(typeid(*this)); }

protected:
    // Subclass hooks, called with the touches of this recognizer only.
    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);
    // Back to possible after a gesture; subclasses clear their own state and call this.
    virtual void reset();

    // Moves the state machine and runs the actions. Leaving possible asks the delegate, the views
    // and the other recognizers; a refusal turns the state into failed instead.
    void setState(UIGestureRecognizerState state);
    const UITouchSet& trackedTouches() const { return m_touches; }
    // The main run loop's clock.
    static double now();

private:
    friend class UIGestureDelivery;
    static void attachHook(UIGestureRecognizer& recognizer, UIView* view);
    void runActions();

    struct Target {
        ActionToken token;
        Action action;
    };
    std::vector<Target> m_targets;
    ActionToken m_nextToken = 1;
    UIGestureRecognizerState m_state = UIGestureRecognizerState::Possible;
    UIView* m_view = nullptr;
    std::weak_ptr<UIResponder> m_viewRef; // set once the view lives in a shared_ptr
    bool m_hasViewRef = false;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    bool m_delaysTouchesBegan = false;
    bool m_delaysTouchesEnded = true;
    std::weak_ptr<UIGestureRecognizerDelegate> m_delegate;
    UITouchSet m_touches;
    CGPoint m_lastLocation; // window coordinates, kept after the touches lift
};
