// A page's frame is shown from the drawing area its renderer drew it in, not copied out of it.
#include "PageAnswers.h"
#include "PlatformTest.h"

#include "internal/web/WebPage.h"

#include <cairo.h>
#include <csignal>

#include <cstdint>
#include <memory>

namespace {

class WebPageFrameTest : public PlatformTest {};

// The pixel at (300, 400) of the page's place, 320 x 480 points drawn at scale 1 over black: what
// the page shows at once, or, with `waitForFrame`, once the frame it asks for has come.
uint32_t shownPixel(WebPage& page, bool waitForFrame)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 480);
    const auto draw = [&] {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        page.draw(cr, CGRectMake(0, 0, 320, 480));
        cairo_destroy(cr);
    };
    draw();
    if (waitForFrame) {
        NSRunLoop::mainRunLoop().runUntil([&] { return !page.drawing(); }, PageAnswers::kPatience);
        draw();
    }
    cairo_surface_flush(surface);
    const auto* row = cairo_image_surface_get_data(surface) + 400 * cairo_image_surface_get_stride(surface);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[300];
    cairo_surface_destroy(surface);
    return pixel;
}

// The frame stays shown, whole, after its renderer is gone, while the page starts again as its text
// in another: the drawing area it lies in stays mapped as long as the frame is shown.
TEST_F(WebPageFrameTest, TheLastFrameStaysShownWhenItsRendererIsGone)
{
    const uint32_t red = 0xFFFF0000;
    auto page = WebPage::create("<body style=\"background:#ff0000\"><p>保险条款</p></body>", "http://a.example/");
    page->layout(320, 480);
    ASSERT_TRUE(PageAnswers::settle(page));
    ASSERT_EQ(shownPixel(*page, true), red);

    ASSERT_GT(page->rendererPid(), 0);
    ::kill(page->rendererPid(), SIGKILL);
    ASSERT_TRUE(
        NSRunLoop::mainRunLoop().runUntil([&] { return page->showsText() || page->failed(); }, PageAnswers::kPatience));
    ASSERT_TRUE(page->showsText());
    EXPECT_EQ(shownPixel(*page, false), red) << "the frame of the renderer that is gone";
    // The page as its text, drawn by the renderer that took over.
    EXPECT_NE(shownPixel(*page, true), red);
}

} // namespace
