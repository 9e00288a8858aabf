#include "PDFDocument.h"

#include "CairoBridge.h"

#include <cairo.h>

#include <cmath>
#include <regex>
#include <vector>

#ifdef TRAVONIX_HAVE_POPPLER
#include "LazyLibrary.h"

#include <poppler.h>

namespace {

// The PDF library's functions, from the library loaded when the first document opens: a run that
// shows no document never loads it or the libraries under it.
struct PopplerCalls : LazyFunctions {
    decltype(&poppler_document_new_from_bytes) document_new_from_bytes = nullptr;
    decltype(&poppler_document_get_n_pages) document_get_n_pages = nullptr;
    decltype(&poppler_document_get_page) document_get_page = nullptr;
    decltype(&poppler_page_get_size) page_get_size = nullptr;
    decltype(&poppler_page_render) page_render = nullptr;
};

void bindPopplerCalls(PopplerCalls& table, LazyLibrary& library)
{
    library.bind(table.document_new_from_bytes, "poppler_document_new_from_bytes");
    library.bind(table.document_get_n_pages, "poppler_document_get_n_pages");
    library.bind(table.document_get_page, "poppler_document_get_page");
    library.bind(table.page_get_size, "poppler_page_get_size");
    library.bind(table.page_render, "poppler_page_render");
}

const PopplerCalls& poppler()
{
    return lazyFunctions<PopplerCalls>(TRAVONIX_POPPLER_SONAME, bindPopplerCalls);
}

} // namespace
#endif

struct PDFDocument::Impl {
    // Pages drawn once into pictures of the device pixels they cover, newest last: a frame of a
    // scrolled document paints these instead of decoding its pages again.
    struct PageCopy {
        long index;
        int width;
        int height;
        cairo_surface_t* surface;
    };
    std::vector<PageCopy> copies;
    size_t copiedBytes = 0;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    // The picture of a page at `width` x `height` pixels, drawn once; nullptr when it could not be drawn.
    cairo_surface_t* pageCopy(const PDFDocument& document, long index, int width, int height);
    void dropCopies()
    {
        for (auto& copy : copies)
            cairo_surface_destroy(copy.surface);
        copies.clear();
        copiedBytes = 0;
    }
#ifdef TRAVONIX_HAVE_POPPLER
    std::string bytes; // poppler reads from this buffer for the document's life
    PopplerDocument* document = nullptr;
    ~Impl()
    {
        dropCopies();
        if (document)
            g_object_unref(document);
    }
#else
    ~Impl()
    {
        dropCopies();
    }
#endif
};

namespace {
constexpr CGSize kLetter{612, 792};
// Page pictures kept per document (a few screens' worth at two pixels a point), and the largest
// page drawn through one.
constexpr size_t kCopiedBytesLimit = 64u << 20;
constexpr long kLargestPageCopy = 4096L * 4096L;

// Draws page `index` of `document` (or a blank page) at its own size in points into `cr`; false
// when the page could not be drawn (the library gave no page, or the drawing failed).
bool drawPage(cairo_t* cr, [[maybe_unused]] void* document, long index, CGSize size)
{
    bool drawn = true;
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_fill(cr);
#ifdef TRAVONIX_HAVE_POPPLER
    if (document) {
        PopplerPage* page =
            poppler().document_get_page(static_cast<PopplerDocument*>(document), static_cast<int>(index));
        drawn = page != nullptr;
        if (page) {
            poppler().page_render(page, cr);
            g_object_unref(page);
        }
    }
#else
    (void)index;
#endif
    cairo_restore(cr);
    return drawn && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}
} // namespace

cairo_surface_t* PDFDocument::Impl::pageCopy(const PDFDocument& pdf, long index, int width, int height)
{
    for (auto it = copies.begin(); it != copies.end(); ++it) {
        if (it->index == index && it->width == width && it->height == height) {
            PageCopy hit = *it;
            copies.erase(it);
            copies.push_back(hit);
            return hit.surface;
        }
    }
    const CGSize size = pdf.pageSize(index);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, width / size.width, height / size.height);
#ifdef TRAVONIX_HAVE_POPPLER
    const bool drawn = drawPage(cr, document, index, size);
#else
    const bool drawn = drawPage(cr, nullptr, index, size);
#endif
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // A page that could not be drawn is not kept as a blank picture: it is drawn again, straight into
    // the frame, and the next frame tries to copy it once more.
    if (!drawn || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(surface)) * static_cast<size_t>(height);
    while (!copies.empty() && copiedBytes + bytes > kCopiedBytesLimit) {
        copiedBytes -= static_cast<size_t>(cairo_image_surface_get_stride(copies.front().surface)) *
                       static_cast<size_t>(copies.front().height);
        cairo_surface_destroy(copies.front().surface);
        copies.erase(copies.begin());
    }
    copies.push_back({index, width, height, surface});
    copiedBytes += bytes;
    return surface;
}

bool PDFDocument::looksLikePDF(const std::string& bytes)
{
    return bytes.compare(0, 5, "%PDF-") == 0;
}

std::shared_ptr<PDFDocument> PDFDocument::documentWithData(const std::string& bytes)
{
    if (!looksLikePDF(bytes))
        return nullptr;
    std::shared_ptr<PDFDocument> doc(new PDFDocument());
    doc->m_impl = std::make_unique<Impl>();
#ifdef TRAVONIX_HAVE_POPPLER
    if (!poppler().complete)
        return nullptr;
    doc->m_impl->bytes = bytes;
    GBytes* data = g_bytes_new_static(doc->m_impl->bytes.data(), doc->m_impl->bytes.size());
    GError* error = nullptr;
    doc->m_impl->document = poppler().document_new_from_bytes(data, nullptr, &error);
    g_bytes_unref(data);
    if (error)
        g_error_free(error);
    if (!doc->m_impl->document)
        return nullptr;
    const int pages = poppler().document_get_n_pages(doc->m_impl->document);
    for (int i = 0; i < pages; ++i) {
        PopplerPage* page = poppler().document_get_page(doc->m_impl->document, i);
        double width = kLetter.width, height = kLetter.height;
        if (page) {
            poppler().page_get_size(page, &width, &height);
            g_object_unref(page);
        }
        doc->m_pageSizes.push_back({width, height});
    }
#else
    // Without poppler: one page per page object ("/Type /Page", not "/Pages"), letter-sized.
    static const std::regex pageObject(R"(/Type\s*/Page(?![s]))");
    const long pages =
        std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), pageObject), std::sregex_iterator());
    doc->m_pageSizes.assign(static_cast<size_t>(pages), kLetter);
#endif
    return doc;
}

PDFDocument::~PDFDocument() = default;

CGSize PDFDocument::pageSize(long index) const
{
    if (index < 0 || index >= pageCount())
        return CGSizeZero;
    return m_pageSizes[static_cast<size_t>(index)];
}

void PDFDocument::renderPage(long index, CGContextRef context) const
{
    cairo_t* cr = CGContextGetCairo(context);
    if (index < 0 || index >= pageCount() || !cr)
        return;
    const CGSize size = pageSize(index);
    // Unrotated, the page is drawn once at the device pixels it covers and then copied.
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    const int width = static_cast<int>(std::lround(size.width * ctm.xx));
    const int height = static_cast<int>(std::lround(size.height * ctm.yy));
    if (ctm.xy == 0 && ctm.yx == 0 && width > 0 && height > 0 &&
        static_cast<long>(width) * height <= kLargestPageCopy) {
        cairo_surface_t* copy = m_impl->pageCopy(*this, index, width, height);
        if (!copy) {
#ifdef TRAVONIX_HAVE_POPPLER
            drawPage(cr, m_impl->document, index, size);
#else
            drawPage(cr, nullptr, index, size);
#endif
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
        return;
    }
#ifdef TRAVONIX_HAVE_POPPLER
    drawPage(cr, m_impl->document, index, size);
#else
    drawPage(cr, nullptr, index, size);
#endif
}
