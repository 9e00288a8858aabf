#pragma once

#include <cstddef>

class UIFont;

// The first text a process lays out in a font and size loads that font: fontconfig's match of the
// installed faces for it (milliseconds, in threads of Pango's own that the main thread waits for),
// its metrics and its faces scaled for measuring and for drawing, and a screen sets its text in a
// dozen of them. Each character is loaded the first time too: its outline measured and drawn, some
// twenty microseconds for a Chinese one. The main loop loads the sizes screens set text in (whole
// points 9 to 20, regular and bold, the large sizes figures are shown in, and the half points a
// fitted title shrinks through) in its idle time after the launch's first frame, one step a turn,
// so that the first frame of each screen finds them loaded; the characters of texts the application
// names are drawn on a worker (GlyphWarmUp). Main thread.
class FontWarmUp {
public:
    // Steps not taken yet.
    static size_t remaining();
    // Takes the next of them, measured and drawn at `scale` pixels a point as a label is; whether
    // any is left after it.
    static bool loadNext(double scale);
    // Whether `font` is one of the fonts loaded.
    static bool loads(const UIFont& font);
    // For tests: the fonts' list starts again (the fonts stay loaded).
    static void restart();
};
