#pragma once

#include "Clock.h"
#include "UIEvent.h"
#include "UIWindow.h"

#include <memory>

// One finger moved through a window's event delivery (hit-test, gestures, views), as a person
// does it. `seconds` of the manual clock pass over the moves, so a quick swipe (0) flicks and a
// slow drag does not.
struct Finger {
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<ManualClock> clock;

    void send(const std::shared_ptr<UITouch>& touch) const
    {
        UIEvent event({touch}, clock ? clock->now() : 0);
        window->sendEvent(event);
    }

    void drag(CGPoint from, CGPoint to, int steps = 8, double seconds = 0) const
    {
        auto touch = UITouch::create(window, from, 0);
        touch->setPhase(UITouchPhase::Began);
        send(touch);
        for (int i = 1; i <= steps; ++i) {
            if (clock && seconds > 0)
                clock->advance(seconds / steps);
            const double t = static_cast<double>(i) / steps;
            touch->moveTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            touch->setPhase(UITouchPhase::Moved);
            send(touch);
        }
        touch->setPhase(UITouchPhase::Ended);
        send(touch);
    }

    void tap(CGPoint at) const { drag(at, at, 0); }
};
