// Characters drawn on a worker ahead of the frames that show them.
#include "PlatformTest.h"

#include "CairoBridge.h"
#include "GlyphWarmUp.h"
#include "TextLayout.h"
#include "UIFont.h"

#include <pango/pangocairo.h>

#include <thread>

namespace {

class GlyphWarmUpTest : public PlatformTest {};

// What a context of the worker's kind draws a font with, seen from the thread that makes the context.
struct DrawingFont {
    cairo_font_face_t* face = nullptr;
    cairo_matrix_t matrix{};
    cairo_font_options_t* options = cairo_font_options_create();
    ~DrawingFont() { cairo_font_options_destroy(options); }
    void read(PangoContext* context, const UIFont& font)
    {
        PangoFont* loaded = pango_context_load_font(context, UIFontPangoDescription(font));
        cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(loaded));
        face = cairo_scaled_font_get_font_face(scaled);
        cairo_scaled_font_get_font_matrix(scaled, &matrix);
        cairo_scaled_font_get_font_options(scaled, options);
        g_object_unref(loaded);
    }
};

// The worker's drawings fill the main thread's glyph caches only if Cairo gives both the same font:
// the same face (Cairo keeps one for each file and its options), matrix and options.
TEST_F(GlyphWarmUpTest, TheWorkersContextDrawsWithTheMainThreadsCairoFonts)
{
    for (const UIFont& font : {UIFont::systemFontOfSize(14), UIFont::boldSystemFontOfSize(17)}) {
        DrawingFont main;
        main.read(TextLayout::measuringContext(), font);
        DrawingFont worker;
        std::thread([&] {
            PangoContext* context = TextLayout::createMeasuringContext();
            worker.read(context, font);
            g_object_unref(context);
        }).join();
        ASSERT_NE(main.face, nullptr);
        EXPECT_EQ(worker.face, main.face) << font.pointSize();
        EXPECT_EQ(worker.matrix.xx, main.matrix.xx);
        EXPECT_EQ(worker.matrix.yy, main.matrix.yy);
        EXPECT_TRUE(cairo_font_options_equal(worker.options, main.options));
    }
}

// Queued text waits for the start, then the worker draws all of it, in steps.
TEST_F(GlyphWarmUpTest, QueuedTextIsDrawnOnceStarted)
{
    GlyphWarmUp::restart();
    const size_t before = GlyphWarmUp::pending();
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "保障 Ab9"; // 6 characters
    GlyphWarmUp::draw(UIFont::systemFontOfSize(13), text, 2);
    EXPECT_EQ(GlyphWarmUp::pending(), before + 180);
    GlyphWarmUp::start();
    GlyphWarmUp::waitUntilDrawn();
    EXPECT_EQ(GlyphWarmUp::pending(), 0u);
}

} // namespace
