// A PDF's pages as the document draws them: drawn by its renderer into the renderer's drawing area
// and copied out of it by a worker, one page at a time.
#include "PlatformTest.h"

#include "CGContext.h"
#include "HeldWorkers.h"
#include "NSFileManager.h"
#include "PDFDocument.h"
#include "PageAnswers.h"
#include "UIImage.h"

#include <cairo-pdf.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Colour = std::array<double, 3>;

// A PDF of pages of 100 x 100 points, each filled with its colour.
std::string colouredPDF(const std::vector<Colour>& colours)
{
    const std::string path = NSFileManager::temporaryDirectory() + "/coloured.pdf";
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 100, 100);
    cairo_t* cr = cairo_create(surface);
    for (const auto& [red, green, blue] : colours) {
        cairo_set_source_rgb(cr, red, green, blue);
        cairo_paint(cr);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return NSFileManager::defaultManager().contentsAtPath(path).value_or("");
}

// Page `index` as the document draws it now, at one pixel a point: its middle pixel.
uint32_t drawnMiddle(PDFDocument& document, long index)
{
    const CGSize size = document.pageSize(index);
    UIGraphicsBeginImageContextWithOptions(size, true, 1.0);
    document.renderPage(index, UIGraphicsGetCurrentContext());
    auto drawn = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return drawn ? drawn->pixelAt(static_cast<int>(size.width / 2), static_cast<int>(size.height / 2)) : 0;
}

using PDFPagesTest = PlatformTest;

// A page the renderer drew is copied out of its drawing area by a worker at the main thread's
// class, not by the main thread: while every such worker is held, the page stays with the worker
// however long the main loop turns, and shows white. The next page is asked of the renderer only
// once the one before is copied, so it never draws over a page being copied: once the workers are
// free each page shows its own colour.
TEST_F(PDFPagesTest, APageIsCopiedOutByAWorkerBeforeTheRendererDrawsTheNext)
{
    const auto document = PageAnswers::openPDF(colouredPDF({{1, 0, 0}, {0, 0, 1}}));
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pageCount(), 2);
    constexpr uint32_t kWhite = 0xFFFFFFFFu, kRed = 0xFF0000FFu, kBlue = 0x0000FFFFu;
    {
        HeldWorkers held;
        held.hold(DISPATCH_QUEUE_PRIORITY_HIGH, 8);
        // One frame asks for both pages.
        EXPECT_EQ(drawnMiddle(*document, 0), kWhite);
        EXPECT_EQ(drawnMiddle(*document, 1), kWhite);
        ASSERT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] { return document->copying(); }, PageAnswers::kPatience))
            << "the renderer drew the first page";
        NSRunLoop::mainRunLoop().runUntil([] { return false; }, 0.5);
        EXPECT_TRUE(document->copying()) << "the main thread copied the page";
        EXPECT_TRUE(document->drawing());
        EXPECT_EQ(drawnMiddle(*document, 0), kWhite) << "shown before it was copied";
    }
    ASSERT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] { return !document->drawing(); }, PageAnswers::kPatience));
    EXPECT_FALSE(document->copying());
    EXPECT_FALSE(document->failed());
    EXPECT_EQ(drawnMiddle(*document, 0), kRed);
    EXPECT_EQ(drawnMiddle(*document, 1), kBlue);
}

} // namespace
