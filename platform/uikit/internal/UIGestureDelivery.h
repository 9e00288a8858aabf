#pragma once

#include "UITouch.h"

#include <memory>
#include <vector>

class UIEvent;
class UIGestureRecognizer;
class UIView;

// The gesture half of touch delivery, used by UIWindow::sendEvent: it offers each new touch to
// the enabled recognizers of the hit view and its ancestors (deepest first, each recognizer's
// delegate may refuse the touch), hands them the touches before the views get them, decides
// which recognizer may leave the possible state (delegates, the views, controls under a tap,
// recognizers that already recognized), and takes touches away from the views when a
// recognizer that cancels touches recognizes. One touch sequence runs at a time.
class UIGestureDelivery {
public:
    // The touches of one event, by phase. Each began touch must already carry its hit view.
    static void touchesBegan(const UITouchSet& touches, UIEvent& event);
    static void touchesMoved(const UITouchSet& touches, UIEvent& event);
    static void touchesEnded(const UITouchSet& touches, UIEvent& event);
    static void touchesCancelled(const UITouchSet& touches, UIEvent& event);
    // Whether the view under the touch still gets it (false once a recognizer took it away).
    static bool viewReceivesTouch(const UITouch& touch);
    // Notes that the view got the touch's began (so a later take-over sends it touchesCancelled).
    static void noteViewBegan(const UITouch& touch);
    // Ends the sequence when its last touch has ended: recognizers are reset, those still
    // possible fail (unless they wait for more touches).
    static void touchesFinished(const UITouchSet& touches);

    // The recognizers taking part in the current sequence (tests and diagnostics).
    static std::vector<std::shared_ptr<UIGestureRecognizer>> participants();
    // Forgets every sequence (between tests).
    static void reset();

private:
    friend class UIGestureRecognizer;
    enum class TrackedPhase { Moved, Ended, Cancelled };
    // Hands each participant the touches it tracks; ended and cancelled touches are then
    // forgotten by it.
    static void deliverTrackedTouches(const UITouchSet& touches, UIEvent& event, TrackedPhase phase);
    // Asked by a recognizer about to leave the possible state.
    static bool mayBegin(UIGestureRecognizer& recognizer);
    // Told when a recognizer began or recognized: others that may not run with it fail, and its
    // touches leave their views when it cancels touches.
    static void didBegin(UIGestureRecognizer& recognizer);
    // Told when a recognizer reached an end state outside a touch sequence (a timer).
    static void didFinishOutsideSequence(UIGestureRecognizer& recognizer);
    static bool canRecognizeTogether(UIGestureRecognizer& a, UIGestureRecognizer& b);
};
