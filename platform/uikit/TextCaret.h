#pragma once

#include "NSRunLoop.h"

#include <cmath>

// The blinking caret of text fields and text views, on the run loop's clock: on for half a
// second after it last moved (typing keeps it solid), then off and on every half second.
class TextCaret {
public:
    static constexpr double kHalfPeriod = 0.5;

    // When the caret moved (text typed, editing began): now on the run loop's clock. Only one
    // caret is shown at a time, so the last one that moved is the one that blinks.
    static double restTimeNow()
    {
        s_lastRestTime = NSRunLoop::mainRunLoop().now();
        return s_lastRestTime;
    }
    static bool isOn(double restTime)
    {
        const double elapsed = NSRunLoop::mainRunLoop().now() - restTime;
        return elapsed < 0 || static_cast<long>(std::floor(elapsed / kHalfPeriod)) % 2 == 0;
    }
    // Seconds of the clock until the shown caret next turns on or off (a window sleeps until then).
    static double secondsUntilBlink()
    {
        const double elapsed = NSRunLoop::mainRunLoop().now() - s_lastRestTime;
        if (elapsed < 0)
            return -elapsed;
        return (std::floor(elapsed / kHalfPeriod) + 1) * kHalfPeriod - elapsed;
    }

private:
    static inline double s_lastRestTime = 0;
};
