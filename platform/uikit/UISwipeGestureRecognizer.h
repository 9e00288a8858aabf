/*
 * Holds the settings and the per-stroke state of a recognizer whose touch callbacks decide between
 * recognized and failed.
 */
#pragma once

#include "UIGestureRecognizer.h"

// One bit each, so that a recognizer can accept several ways at once: right and left together are
// 1 | 2 = 3.
enum UISwipeGestureRecognizerDirection : unsigned {
    UISwipeGestureRecognizerDirectionRight = 1u << 0,
    UISwipeGestureRecognizerDirectionLeft = 1u << 1,
    UISwipeGestureRecognizerDirectionUp = 1u << 2,
    UISwipeGestureRecognizerDirectionDown = 1u << 3,
};

// Recognizes a quick stroke in one of its permitted directions (right by default): the finger
// travels far enough, mostly along that direction, within a short time.
class UISwipeGestureRecognizer : public UIGestureRecognizer {
public:
    static std::shared_ptr<UISwipeGestureRecognizer> create(Action action = nullptr);
    explicit UISwipeGestureRecognizer(Action action = nullptr);

    unsigned direction() const { return m_direction; }
    void setDirection(unsigned direction) { m_direction = direction; }
    long numberOfTouchesRequired() const { return m_touchesRequired; }
    // Values below 1 become 1, so 0 or -2 still asks for one finger.
    void setNumberOfTouchesRequired(long touches) { m_touchesRequired = touches < 1 ? 1 : touches; }

    static constexpr double kMinimumDistance = 30;
    // Compared with differences of now(), so it has to stay in the same unit.
    static constexpr double kMaximumDuration = 0.7;

protected:
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

private:
    unsigned m_direction = UISwipeGestureRecognizerDirectionRight;
    long m_touchesRequired = 1;
    // In window coordinates, so a view that moves under the finger does not distort the distance.
    CGPoint m_start;
    double m_startTime = 0;
    bool m_started = false;
};
