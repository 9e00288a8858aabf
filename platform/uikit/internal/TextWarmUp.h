#pragma once

#include "NSAttributedString.h"
#include "UIFont.h"

#include <cstddef>
#include <functional>

// The glyphs of a text are loaded from the font file the first time a process measures or draws
// them, once for measuring and once more at the scale they are drawn at, which in a fresh process
// makes the first frame of each screen slow. A view that is given a text hands it here at once;
// a worker thread lays the text out and draws it at that scale with a font map of its own, so the
// faces, fonts and glyph images that the font library keeps for every thread are ready when the
// main thread lays the text out and draws it a little later. The main thread only queues: it never
// waits for the worker, and each piece the worker draws is a few characters long, so the font
// library holds a face for the worker no longer than a few glyphs take. Each character is warmed
// once for each font and scale.
class TextWarmUp {
public:
    // Queues the characters of `text` in its runs' fonts (`font` for runs without one), to be drawn
    // at `scale` pixels a point. Main thread.
    static void prepare(const NSAttributedString& text, const UIFont& font, double scale);

    // For tests: blocks until the queue is empty and the worker has finished its last text.
    static void waitUntilIdle();
    // For tests: called by the worker before each piece it warms (nullptr: none).
    static void setBeforePiece(std::function<void()> hook);
    // Characters warmed so far, over all fonts and scales.
    static size_t warmedCount();
};
