#pragma once

#include "NSRunLoop.h"

#include <cmath>

// The blinking caret of text fields and text views, on the run loop's clock: on for half a
// second after it last moved (typing keeps it solid), then off and on every half second.
class TextCaret {
public:
    static constexpr double kHalfPeriod = 0.5;

    // When the caret moved (text typed, editing began): now on the run loop's clock.
    static double restTimeNow() { return NSRunLoop::mainRunLoop().now(); }
    static bool isOn(double restTime)
    {
        const double elapsed = NSRunLoop::mainRunLoop().now() - restTime;
        return elapsed < 0 || static_cast<long>(std::floor(elapsed / kHalfPeriod)) % 2 == 0;
    }
};
