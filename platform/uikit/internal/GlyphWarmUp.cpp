#include "GlyphWarmUp.h"

#include "CairoBridge.h"
#include "Dispatch.h"
#include "TextLayout.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// Characters drawn in one step: a millisecond or so of work, so that a frame that needs the same
// font's lock waits little.
constexpr size_t kCharactersAStep = 32;

struct Piece {
    PangoFontDescription* font = nullptr; // owned
    std::string text;
    double scale;
    size_t characters;
};

struct Queue {
    std::mutex mutex;
    std::condition_variable drawn;
    std::deque<Piece> pieces;
    size_t characters = 0;
    bool working = false; // a worker is drawing
    bool started = false;
};

Queue& queue()
{
    static Queue* q = new Queue; // a worker may draw while the process ends
    return *q;
}

// The worker's own context: Pango's objects are not shared between threads, Cairo's fonts are.
PangoContext* workerContext()
{
    static PangoContext* context = TextLayout::createMeasuringContext();
    return context;
}

void drawPiece(const Piece& piece)
{
    PangoLayout* layout = pango_layout_new(workerContext());
    pango_layout_set_font_description(layout, piece.font);
    pango_layout_set_text(layout, piece.text.c_str(), static_cast<int>(piece.text.size()));
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    // Into a picture surface as the frames' are, so that the compositor keeps the glyphs as for them.
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(width * piece.scale)) + 1,
                                   static_cast<int>(std::ceil(height * piece.scale)) + 1);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, piece.scale, piece.scale);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(layout);
}

// Draws the queued pieces one a step, each step a block of its own on a worker at the main thread's
// scheduling class: one of the idle class that holds a font's lock may wait long for the processor
// while a frame waits for the lock.
void drawNext()
{
    Queue& q = queue();
    Piece piece;
    {
        std::lock_guard lock(q.mutex);
        if (q.pieces.empty()) {
            q.working = false;
            q.drawn.notify_all();
            return;
        }
        piece = std::move(q.pieces.front());
        q.pieces.pop_front();
    }
    drawPiece(piece);
    pango_font_description_free(piece.font);
    {
        std::lock_guard lock(q.mutex);
        q.characters -= piece.characters;
    }
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_HIGH), drawNext);
}

} // namespace

void GlyphWarmUp::draw(const UIFont& font, const std::string& text, double scale)
{
    // The worker's fonts resolve as the main thread's once the application's fonts are set up.
    (void)TextLayout::measuringContext();
    Queue& q = queue();
    bool started = false;
    {
        std::lock_guard lock(q.mutex);
        started = q.started;
        // Cut between UTF-8 characters: a byte that does not continue one starts one.
        size_t begin = 0, characters = 0;
        for (size_t at = 0; at <= text.size(); ++at) {
            const bool starts = at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
            if (!starts)
                continue;
            if (characters == kCharactersAStep || (at == text.size() && at > begin)) {
                q.pieces.push_back({pango_font_description_copy(UIFontPangoDescription(font)),
                                    text.substr(begin, at - begin), scale, characters});
                q.characters += characters;
                begin = at;
                characters = 0;
            }
            ++characters;
        }
    }
    if (started)
        start();
}

void GlyphWarmUp::start()
{
    Queue& q = queue();
    {
        std::lock_guard lock(q.mutex);
        q.started = true;
        if (q.working || q.pieces.empty())
            return;
        q.working = true;
    }
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_HIGH), drawNext);
}

void GlyphWarmUp::restart()
{
    waitUntilDrawn();
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.started = false;
}

size_t GlyphWarmUp::pending()
{
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    return q.characters;
}

void GlyphWarmUp::waitUntilDrawn()
{
    Queue& q = queue();
    std::unique_lock lock(q.mutex);
    q.drawn.wait(lock, [&] { return !q.working; });
}
