#pragma once

#include "UIGestureRecognizer.h"

#include <limits>

// Recognizes a drag: it begins once the fingers have moved 10 points from where they touched
// down, changes with every move and ends when they lift. The translation is measured from the
// touch-down point (or from where setTranslation last put it); the velocity from the last move.
class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    static std::shared_ptr<UIPanGestureRecognizer> create(Action action = nullptr);
    explicit UIPanGestureRecognizer(Action action = nullptr);

    long minimumNumberOfTouches() const { return m_minimumTouches; }
    void setMinimumNumberOfTouches(long touches) { m_minimumTouches = touches < 1 ? 1 : touches; }
    long maximumNumberOfTouches() const { return m_maximumTouches; }
    void setMaximumNumberOfTouches(long touches) { m_maximumTouches = touches; }

    // In `view`'s coordinate directions (nullptr: the window's).
    CGPoint translationInView(const UIView* view) const;
    void setTranslation(CGPoint translation, const UIView* view);
    // Points per second.
    CGPoint velocityInView(const UIView* view) const;

    static constexpr double kHysteresis = 10;

protected:
    // Whether the drag so far (window coordinates, from the touch-down point) may begin the
    // gesture; edge pans narrow it.
    virtual bool canBeginWithTranslation(CGPoint translation) const
    {
        (void)translation;
        return true;
    }
    // Where the first finger touched down, in window coordinates.
    CGPoint startLocation() const { return m_start; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

private:
    CGPoint currentLocation() const;
    CGPoint deltaInView(CGPoint from, CGPoint to, const UIView* view) const;

    long m_minimumTouches = 1;
    long m_maximumTouches = std::numeric_limits<long>::max();
    bool m_started = false;
    CGPoint m_start;     // window coordinates
    CGPoint m_offset;    // added by setTranslation, window coordinates
    CGPoint m_lastPoint; // last sample, window coordinates
    CGPoint m_prevPoint;
    double m_lastTime = 0;
    double m_prevTime = 0;
};
