#include "PDFDocument.h"

#include "CGContext.h"
#include "CairoBridge.h"
#include "Dispatch.h"
#include "NSAttributedString.h"
#include "NSLog.h"
#include "UIColor.h"
#include "UIFont.h"
#include "internal/web/RendererHost.h"
#include "internal/web/RendererMessage.h"
#include "internal/web/WebPage.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// Page pictures kept per document (a few screens' worth at two pixels a point).
constexpr size_t kCopiedBytesLimit = 64u << 20;

// `shown`'s pixels in a new image surface of their own; nullptr when none can be made.
cairo_surface_t* copiedSurface(cairo_surface_t* shown)
{
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(shown),
                                                       cairo_image_surface_get_height(shown));
    cairo_t* cr = cairo_create(copy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, shown, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    return copy;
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
    std::shared_ptr<RendererHost> renderer; // none once it failed
    std::vector<PageCopy> copies;
    size_t copiedBytes = 0;
    // Pages asked for and not come yet, in the order asked: the first is with the renderer, or
    // being copied out, while `busy`.
    std::vector<PageKey> askedPages;
    bool busy = false;
    bool copying = false;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl()
    {
        for (auto& copy : copies)
            cairo_surface_destroy(copy.surface);
    }

    void fail(const char* why)
    {
        if (renderer)
            renderer->fail(std::string("PDF document: ") + why);
        renderer.reset();
    }
    // The picture of a page at `width` x `height` pixels, else the largest one held of it.
    cairo_surface_t* pageCopy(long index, uint32_t width, uint32_t height, bool& exact);
    void keep(PageCopy copy);
};

cairo_surface_t* PDFDocument::Impl::pageCopy(long index, uint32_t width, uint32_t height, bool& exact)
{
    exact = false;
    cairo_surface_t* nearest = nullptr;
    int nearestWidth = 0;
    for (auto it = copies.begin(); it != copies.end(); ++it) {
        if (it->index != index)
            continue;
        if (it->width == int(width) && it->height == int(height)) {
            PageCopy hit = *it;
            copies.erase(it);
            copies.push_back(hit);
            exact = true;
            return hit.surface;
        }
        if (it->width > nearestWidth) {
            nearest = it->surface;
            nearestWidth = it->width;
        }
    }
    return nearest;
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

PDFDocument::~PDFDocument()
{
    if (m_impl->renderer)
        m_impl->renderer->onFailure = nullptr;
}

bool PDFDocument::looksLikePDF(const std::string& bytes)
{
    return bytes.compare(0, 5, "%PDF-") == 0;
}

void PDFDocument::open(const std::string& bytes, std::function<void(std::shared_ptr<PDFDocument>)> done)
{
    auto host =
        looksLikePDF(bytes) && bytes.size() <= RendererMessage::kMaxBytes - 64 ? RendererHost::start() : nullptr;
    if (!host) {
        dispatch_async(dispatch_get_main_queue(), [done = std::move(done)] { done(nullptr); });
        return;
    }
    std::shared_ptr<PDFDocument> document(new PDFDocument());
    document->m_impl->renderer = host;
    host->request(PDFMessages::openFrame(bytes), RendererMessage::Kind::PDFPageSizes,
                  int64_t(WebPage::firstDrawBudget() * 1000),
                  [document, done = std::move(done)](std::optional<std::string> body) {
                      if (!body)
                          return done(nullptr);
                      const auto sizes = PDFMessages::readPageSizes(*body);
                      if (!sizes) {
                          document->m_impl->fail("the renderer's page sizes do not add up");
                          return done(nullptr);
                      }
                      if (sizes->empty())
                          return done(nullptr);
                      for (const auto& size : *sizes)
                          document->m_pageSizes.push_back({size.width, size.height});
                      done(document);
                  });
}

CGSize PDFDocument::pageSize(long index) const
{
    if (index < 0 || index >= pageCount())
        return CGSizeZero;
    return m_pageSizes[static_cast<size_t>(index)];
}

bool PDFDocument::failed() const
{
    return !m_impl->renderer || m_impl->renderer->failed();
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

void PDFDocument::renderPage(long index, CGContextRef context)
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
    bool exact = false;
    cairo_surface_t* copy = m_impl->pageCopy(index, width, height, exact);
    if (failed() && !exact) {
        drawFailedPage(context, cr, size);
        return;
    }
    if (!exact)
        askPage(index, width, height);
    if (!copy) {
        // White until the page comes.
        cairo_save(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0, 0, size.width, size.height);
        cairo_fill(cr);
        cairo_restore(cr);
        return;
    }
    const double copyWidth = cairo_image_surface_get_width(copy), copyHeight = cairo_image_surface_get_height(copy);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_clip(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(copy);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, copyWidth / size.width, copyHeight / size.height);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
}

bool PDFDocument::drawing() const
{
    return !m_impl->askedPages.empty();
}

bool PDFDocument::copying() const
{
    return m_impl->copying;
}

void PDFDocument::askPage(long index, uint32_t width, uint32_t height)
{
    auto& asked = m_impl->askedPages;
    const PageKey key{index, width, height};
    if (!m_impl->renderer || std::find(asked.begin(), asked.end(), key) != asked.end())
        return;
    asked.push_back(key);
    askNext();
}

// The first page waiting is asked of the renderer once the one before it is copied out: the
// renderer draws each page into the same area.
void PDFDocument::askNext()
{
    if (m_impl->busy || m_impl->askedPages.empty() || !m_impl->renderer)
        return;
    m_impl->busy = true;
    const PageKey key = m_impl->askedPages.front();
    const auto [index, width, height] = key;
    std::weak_ptr<PDFDocument> weak = weak_from_this();
    m_impl->renderer->request(PDFMessages::drawFrame(static_cast<uint32_t>(index), width, height),
                              RendererMessage::Kind::PDFPixels, int64_t(WebPage::firstDrawBudget() * 1000),
                              [weak, key](std::optional<std::string> body) {
                                  if (auto self = weak.lock())
                                      self->pageCame(key, body);
                              });
}

// The renderer waits for its next message: the drawing area holds the page, copied out by a worker
// and kept when the copy comes back to the main thread.
void PDFDocument::pageCame(PageKey key, const std::optional<std::string>& body)
{
    const auto [index, width, height] = key;
    if (!body || !m_impl->renderer) {
        m_impl->renderer.reset();
        return pageDone(key);
    }
    const auto pixels = PDFMessages::readPixels(*body, width, height);
    if (!pixels)
        m_impl->fail("the renderer's page does not add up");
    else if (pixels->width == 0)
        m_impl->fail("the renderer could not draw a page");
    cairo_surface_t* area = m_impl->renderer ? m_impl->renderer->drawingSurface(0, width, height) : nullptr;
    if (!area)
        return pageDone(key);
    m_impl->copying = true;
    std::shared_ptr<cairo_surface_t> shown(area, cairo_surface_destroy);
    std::weak_ptr<PDFDocument> weak = weak_from_this();
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_HIGH), [weak, key, shown]() mutable {
        std::shared_ptr<cairo_surface_t> copy(copiedSurface(shown.get()), [](cairo_surface_t* surface) {
            if (surface)
                cairo_surface_destroy(surface);
        });
        shown.reset();
        dispatch_async(dispatch_get_main_queue(), [weak, key, copy] {
            auto self = weak.lock();
            if (!self)
                return;
            const auto [index, width, height] = key;
            if (copy)
                self->m_impl->keep({index, int(width), int(height), cairo_surface_reference(copy.get())});
            self->pageDone(key);
        });
    });
}

// A page asked for came, or will not: the next one is asked for, and the views drawn again.
void PDFDocument::pageDone(PageKey key)
{
    auto& asked = m_impl->askedPages;
    asked.erase(std::remove(asked.begin(), asked.end(), key), asked.end());
    m_impl->busy = false;
    m_impl->copying = false;
    // Without a renderer the pages still waiting will not come.
    if (!m_impl->renderer)
        asked.clear();
    auto keepAlive = shared_from_this();
    askNext();
    if (onPageDrawn)
        onPageDrawn();
}
