#pragma once

#include "UIGeometry.h"

#include <memory>
#include <vector>

class UIView;
class UIWindow;
class UIGestureRecognizer;

enum class UITouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen: where it is in its window, its phase and the view it began in.
class UITouch {
public:
    static std::shared_ptr<UITouch> create(std::shared_ptr<UIView> window, CGPoint locationInWindow,
                                           double timestamp = 0);

    UITouchPhase phase() const { return m_phase; }
    void setPhase(UITouchPhase phase) { m_phase = phase; }
    long tapCount() const { return m_tapCount; }
    void setTapCount(long count) { m_tapCount = count; }
    double timestamp() const { return m_timestamp; }
    void setTimestamp(double timestamp) { m_timestamp = timestamp; }

    // The view that was hit when the touch began; it keeps receiving the touch until it ends.
    std::shared_ptr<UIView> view() const { return m_view.lock(); }
    void setView(const std::shared_ptr<UIView>& view) { m_view = view; }
    // The root view (a UIWindow) the touch location is measured in.
    std::shared_ptr<UIView> window() const { return m_window.lock(); }
    void setWindow(const std::shared_ptr<UIView>& window) { m_window = window; }

    // Gesture recognizers that receive this touch (filled by the touch delivery).
    std::vector<std::weak_ptr<UIGestureRecognizer>>& gestureRecognizers() { return m_gestureRecognizers; }

    CGPoint locationInWindow() const { return m_location; }
    CGPoint previousLocationInWindow() const { return m_previous; }
    // Moves the touch: the old location becomes the previous one.
    void moveTo(CGPoint locationInWindow);

    // The location in `view`'s own coordinates; nullptr gives window coordinates.
    CGPoint locationInView(const UIView* view) const;
    CGPoint previousLocationInView(const UIView* view) const;

    UITouch(std::shared_ptr<UIView> window, CGPoint locationInWindow, double timestamp);

private:
    CGPoint convert(CGPoint point, const UIView* view) const;

    UITouchPhase m_phase = UITouchPhase::Began;
    long m_tapCount = 1;
    double m_timestamp = 0;
    CGPoint m_location;
    CGPoint m_previous;
    std::weak_ptr<UIView> m_view;
    std::weak_ptr<UIView> m_window;
    std::vector<std::weak_ptr<UIGestureRecognizer>> m_gestureRecognizers;
};

// The touches handed to touchesBegan/Moved/Ended/Cancelled, in the order they began.
using UITouchSet = std::vector<std::shared_ptr<UITouch>>;

// Any one touch of a set ([touches anyObject]); nullptr when empty.
inline std::shared_ptr<UITouch> anyObject(const UITouchSet& touches)
{
    return touches.empty() ? nullptr : touches.front();
}
