#pragma once

#include <cstddef>

// What the main loop does in its idle time after the launch has settled, one step a turn, so that
// the first frame of a screen finds it done: the fonts screens set text in and the characters the
// application names (FontWarmUp), then the set-ups that libraries make on their first use, each a
// few milliseconds a screen would otherwise pay in the turn that shows it: ICU's date formatting
// and parsing (its calendar, symbols and time-zone data) and OpenSSL's MD5 (the library loaded, the
// digest fetched). Main thread.
class IdleWarmUp {
public:
    // Steps not done yet.
    static size_t remaining();
    // Does the next step, drawing text at `scale` pixels a point; whether any is left after it.
    static bool runNext(double scale);
    // For tests: the steps start again (what they set up stays set up).
    static void restart();
};
