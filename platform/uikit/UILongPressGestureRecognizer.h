/*
 * Declares a recognizer whose press duration, movement limit and finger count are read as touches
 * arrive, with a run loop timer deciding when the press has lasted long enough.
 */
#pragma once

#include "NSRunLoop.h"
#include "UIGestureRecognizer.h"

// Recognizes a finger held still for minimumPressDuration seconds of the run loop's clock; the
// gesture then changes as the finger moves and ends when it lifts.
class UILongPressGestureRecognizer : public UIGestureRecognizer {
public:
    static std::shared_ptr<UILongPressGestureRecognizer> create(Action action = nullptr);
    explicit UILongPressGestureRecognizer(Action action = nullptr);
    ~UILongPressGestureRecognizer() override;

    double minimumPressDuration() const { return m_minimumPressDuration; }
    // Read when the timer is scheduled, so a press already being timed keeps its old duration.
    void setMinimumPressDuration(double seconds) { m_minimumPressDuration = seconds; }
    double allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(double points) { m_allowableMovement = points; }
    long numberOfTouchesRequired() const { return m_touchesRequired; }
    // Counts below 1 are raised to 1, so that a press needs at least one finger.
    void setNumberOfTouchesRequired(long touches) { m_touchesRequired = touches < 1 ? 1 : touches; }

protected:
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

private:
    void cancelTimer();

    double m_minimumPressDuration = 0.5;
    // The furthest a finger may stray from m_start, in points, before the press is recognized;
    // afterwards it isn't checked.
    double m_allowableMovement = 10;
    long m_touchesRequired = 1;
    CGPoint m_start;
    // The pending press timer, or 0 when there is none.
    NSRunLoop::TimerId m_timer = 0;
};
