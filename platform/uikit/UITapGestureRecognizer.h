#pragma once

#include "NSRunLoop.h"
#include "UIGestureRecognizer.h"

// Recognizes taps: the required number of fingers touching and lifting without moving more
// than a few points, the required number of times, each tap beginning within 0.35 s of the last.
class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    static std::shared_ptr<UITapGestureRecognizer> create(Action action = nullptr);
    explicit UITapGestureRecognizer(Action action = nullptr);
    ~UITapGestureRecognizer() override;

    long numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(long taps) { m_tapsRequired = taps < 1 ? 1 : taps; }
    long numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(long touches) { m_touchesRequired = touches < 1 ? 1 : touches; }

    bool yieldsToOwnTap() const override;
    bool isWaitingForMoreTouches() const override { return m_waitTimer != 0; }

    // How far a finger may move and still tap, and how long the next tap of a multiple tap may wait.
    static constexpr double kAllowableMovement = 10;
    static constexpr double kMultipleTapInterval = 0.35;

protected:
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

private:
    void cancelWait();

    long m_tapsRequired = 1;
    long m_touchesRequired = 1;
    long m_tapsDone = 0;
    long m_fingersDown = 0;
    long m_fingersSeen = 0;
    CGPoint m_start;
    NSRunLoop::TimerId m_waitTimer = 0;
};
