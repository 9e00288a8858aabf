#pragma once

#include <cstddef>

class UIFont;

// The first text a process lays out in a font and size loads that font: its fallback list, its
// metrics (Pango measures sample texts in each language for them) and its faces scaled for
// measuring and for drawing, about a millisecond each, and a screen sets its text in a dozen of
// them. The main loop loads the sizes screens set text in (whole points 9 to 20, regular and bold,
// and the large sizes figures are shown in) in its idle time after the launch's first frame, one
// font a turn, so that the first frame of each screen finds them loaded. Main thread.
class FontWarmUp {
public:
    // Fonts not loaded yet.
    static size_t remaining();
    // Loads the next of them, measured and drawn at `scale` pixels a point as a label is; whether
    // any is left after it.
    static bool loadNext(double scale);
    // Whether `font` is one of them.
    static bool loads(const UIFont& font);
    // For tests: the list starts again (the fonts stay loaded).
    static void restart();
};
