#include "PDFDocument.h"

#include "CGContext.h"
#include "CairoBridge.h"
#include "NSAttributedString.h"
#include "NSLog.h"
#include "UIColor.h"
#include "UIFont.h"
#include "internal/web/PDFMessages.h"
#include "internal/web/RendererProcess.h"
#include "internal/web/WebPage.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Page pictures kept per document (a few screens' worth at two pixels a point).
constexpr size_t kCopiedBytesLimit = 64u << 20;

int64_t deadlineIn(double seconds)
{
    return RendererMessage::nowMilliseconds() + static_cast<int64_t>(seconds * 1000);
}

} // namespace

struct PDFDocument::Impl {
    // Pages drawn once into pictures of the device pixels they cover, newest last: a frame of a
    // scrolled document paints these instead of asking for its pages again.
    struct PageCopy {
        long index;
        int width;
        int height;
        cairo_surface_t* surface;
    };
    std::unique_ptr<RendererProcess> renderer; // none once it failed
    std::vector<PageCopy> copies;
    size_t copiedBytes = 0;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl()
    {
        for (auto& copy : copies)
            cairo_surface_destroy(copy.surface);
    }

    // Sends `frame` and answers the renderer's reply by `deadline`; on none the renderer is
    // stopped for good.
    std::optional<std::string> exchange(const std::string& frame, int64_t deadline);
    void fail(const char* why);
    // The picture of a page at `width` x `height` pixels; nullptr when it could not be drawn.
    cairo_surface_t* pageCopy(long index, uint32_t width, uint32_t height);
    void keep(PageCopy copy);
};

std::optional<std::string> PDFDocument::Impl::exchange(const std::string& frame, int64_t deadline)
{
    if (!renderer)
        return std::nullopt;
    if (!renderer->send(frame)) {
        fail("the renderer is gone");
        return std::nullopt;
    }
    auto body = renderer->receive(deadline);
    if (!body)
        fail("the renderer answered nothing in time");
    return body;
}

void PDFDocument::Impl::fail(const char* why)
{
    if (renderer)
        NSLog(std::string("PDF document: ") + why + "; it is stopped");
    renderer.reset(); // kills the process
}

cairo_surface_t* PDFDocument::Impl::pageCopy(long index, uint32_t width, uint32_t height)
{
    for (auto it = copies.begin(); it != copies.end(); ++it) {
        if (it->index == index && it->width == int(width) && it->height == int(height)) {
            PageCopy hit = *it;
            copies.erase(it);
            copies.push_back(hit);
            return hit.surface;
        }
    }
    const auto body = exchange(PDFMessages::drawFrame(static_cast<uint32_t>(index), width, height),
                               deadlineIn(WebPage::firstDrawBudget()));
    if (!body)
        return nullptr;
    auto pixels = PDFMessages::readPixels(*body, width, height);
    if (!pixels) {
        fail("the renderer's page does not add up");
        return nullptr;
    }
    if (pixels->width == 0) {
        fail("the renderer could not draw a page");
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface));
    const size_t row = size_t{width} * 4;
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(data + stride * y, pixels->rows.data() + row * y, row);
    cairo_surface_mark_dirty(surface);
    keep({index, int(width), int(height), surface});
    return surface;
}

void PDFDocument::Impl::keep(PageCopy copy)
{
    const auto bytesOf = [](const PageCopy& c) {
        return static_cast<size_t>(cairo_image_surface_get_stride(c.surface)) * static_cast<size_t>(c.height);
    };
    while (!copies.empty() && copiedBytes + bytesOf(copy) > kCopiedBytesLimit) {
        copiedBytes -= bytesOf(copies.front());
        cairo_surface_destroy(copies.front().surface);
        copies.erase(copies.begin());
    }
    copiedBytes += bytesOf(copy);
    copies.push_back(copy);
}

PDFDocument::PDFDocument() : m_impl(std::make_unique<Impl>()) {}

PDFDocument::~PDFDocument() = default;

bool PDFDocument::looksLikePDF(const std::string& bytes)
{
    return bytes.compare(0, 5, "%PDF-") == 0;
}

std::shared_ptr<PDFDocument> PDFDocument::documentWithData(const std::string& bytes)
{
    if (!looksLikePDF(bytes) || bytes.size() > RendererMessage::kMaxBytes - 64)
        return nullptr;
    std::shared_ptr<PDFDocument> document(new PDFDocument());
    document->m_impl->renderer = RendererProcess::take();
    // The next page or document finds a renderer started.
    RendererProcess::prepare();
    const auto body = document->m_impl->exchange(PDFMessages::openFrame(bytes), deadlineIn(WebPage::firstDrawBudget()));
    if (!body)
        return nullptr;
    const auto sizes = PDFMessages::readPageSizes(*body);
    if (!sizes) {
        document->m_impl->fail("the renderer's page sizes do not add up");
        return nullptr;
    }
    if (sizes->empty())
        return nullptr;
    for (const auto& size : *sizes)
        document->m_pageSizes.push_back({size.width, size.height});
    return document;
}

CGSize PDFDocument::pageSize(long index) const
{
    if (index < 0 || index >= pageCount())
        return CGSizeZero;
    return m_pageSizes[static_cast<size_t>(index)];
}

bool PDFDocument::failed() const
{
    return !m_impl->renderer;
}

namespace {

// A page that could not be drawn: white, with the failure's text in its middle.
void drawFailedPage(CGContextRef context, cairo_t* cr, CGSize size)
{
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_fill(cr);
    cairo_restore(cr);
    NSAttributes attributes;
    attributes.font = UIFont::systemFontOfSize(std::clamp(size.width / 24, 8.0, 48.0));
    attributes.foregroundColor = UIColor::grayColor();
    const CGSize text = NSStringDrawing::boundingRectWithSize(PDFDocument::kFailureText, size,
                                                              NSStringDrawingUsesLineFragmentOrigin, attributes)
                            .size;
    UIGraphicsPushContext(context);
    NSStringDrawing::drawAtPoint(PDFDocument::kFailureText,
                                 CGPointMake((size.width - text.width) / 2, (size.height - text.height) / 2),
                                 attributes);
    UIGraphicsPopContext();
}

} // namespace

void PDFDocument::renderPage(long index, CGContextRef context) const
{
    cairo_t* cr = CGContextGetCairo(context);
    if (index < 0 || index >= pageCount() || !cr)
        return;
    const CGSize size = pageSize(index);
    // The page is drawn once at the device pixels it covers (at most PDFMessages::kMaxPagePixels)
    // and then copied.
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    const double scale = std::max(std::hypot(ctm.xx, ctm.yx), std::hypot(ctm.xy, ctm.yy));
    const auto [width, height] = PDFMessages::pixelSizeFor({size.width, size.height}, scale);
    cairo_surface_t* copy = m_impl->pageCopy(index, width, height);
    if (!copy) {
        drawFailedPage(context, cr, size);
        return;
    }
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_clip(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(copy);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, width / size.width, height / size.height);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
}
