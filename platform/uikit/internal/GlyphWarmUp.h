#pragma once

#include "UIFont.h"

#include <cstddef>
#include <string>

// Draws characters on a worker ahead of the frames that show them, so that those frames find their
// glyphs drawn. Cairo shares its fonts between Pango font maps whose fonts resolve to the same files
// and options, and keeps each glyph's outline and drawn mask with the font: a worker that lays text
// out with a context of its own, set up as the measuring context is, and draws it at the screen's
// scale, fills the very caches the main thread's frames draw text from (FreeType's outlines turned
// into masks, the compositor's glyph cache). The main thread queues; one worker at a time draws, a
// few dozen characters a step, in the order queued, once the launch's first frame is drawn (start):
// until then the processor is the launch's.
class GlyphWarmUp {
public:
    // Queues `text` in `font`, drawn at `scale` pixels a point. Main thread.
    static void draw(const UIFont& font, const std::string& text, double scale);
    // From now on what is queued is drawn.
    static void start();
    // For tests: once what is queued is drawn, what is queued next waits for the next start.
    static void restart();
    // Characters queued and not drawn yet.
    static size_t pending();
    // Waits until everything queued is drawn, once started (tests, benches).
    static void waitUntilDrawn();
};
