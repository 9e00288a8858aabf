/*
 * Opens a PDF held in memory, measures its pages once, and later draws single pages into a
 * caller's ARGB32 buffer through cairo. The sizes gathered while opening also set the range that a
 * drawn index is checked against. With poppler the document handle stays open between draws;
 * without it the bytes are only searched for page objects.
 */
#include "PDFPages.h"

#include <cairo.h>

#include <regex>

#ifdef TRAVONIX_HAVE_POPPLER
#include <poppler.h>
#endif

namespace {
constexpr PDFPages::Size kLetter{612, 792};
}

struct PDFPages::Impl {
    std::string bytes; // poppler reads from this buffer for the document's life
#ifdef TRAVONIX_HAVE_POPPLER
    PopplerDocument* document = nullptr;
    // The destructor body runs before the members are destroyed, so poppler lets go of the
    // document while bytes still exists.
    ~Impl()
    {
        if (document)
            g_object_unref(document);
    }
#endif
};

bool PDFPages::looksLikePDF(const std::string& bytes)
{
    return bytes.compare(0, 5, "%PDF-") == 0;
}

std::unique_ptr<PDFPages> PDFPages::open(std::string bytes)
{
    if (!looksLikePDF(bytes))
        return nullptr;
    std::unique_ptr<PDFPages> pages(new PDFPages());
    pages->m_impl = std::make_unique<Impl>();
    // Moved to its final place before a pointer is taken: g_bytes_new_static copies nothing, so
    // the document reads this very buffer.
    pages->m_impl->bytes = std::move(bytes);
    const std::string& data = pages->m_impl->bytes;
#ifdef TRAVONIX_HAVE_POPPLER
    GBytes* view = g_bytes_new_static(data.data(), data.size());
    GError* error = nullptr;
    pages->m_impl->document = poppler_document_new_from_bytes(view, nullptr, &error);
    g_bytes_unref(view);
    if (error)
        g_error_free(error);
    if (!pages->m_impl->document)
        return nullptr;
    const int count = poppler_document_get_n_pages(pages->m_impl->document);
    for (int i = 0; i < count; ++i) {
        PopplerPage* page = poppler_document_get_page(pages->m_impl->document, i);
        // A page that fails to load still gets an entry, which keeps the indices of m_sizes equal
        // to poppler's.
        Size size = kLetter;
        if (page) {
            poppler_page_get_size(page, &size.width, &size.height);
            g_object_unref(page);
        }
        pages->m_sizes.push_back(size);
    }
#else
    // One letter-sized page per page object ("/Type /Page", not "/Pages").
    static const std::regex pageObject(R"(/Type\s*/Page(?![s]))");
    const auto count =
        std::distance(std::sregex_iterator(data.begin(), data.end(), pageObject), std::sregex_iterator());
    pages->m_sizes.assign(static_cast<size_t>(count), kLetter);
#endif
    return pages;
}

PDFPages::~PDFPages() = default;

bool PDFPages::draw(size_t index, uint32_t width, uint32_t height, unsigned char* pixels) const
{
    if (index >= m_sizes.size() || width == 0 || height == 0 || !pixels)
        return false;
    const Size size = m_sizes[index];
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        pixels, CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height), static_cast<int>(width) * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    bool drawn = true;
#ifdef TRAVONIX_HAVE_POPPLER
    // Points become pixels on each axis apart: 612 x 792 drawn at 1224 x 1584 is scaled by 2 both
    // ways. An empty size is left unscaled, as it would divide by zero.
    if (size.width > 0 && size.height > 0)
        cairo_scale(cr, width / size.width, height / size.height);
    PopplerPage* page = poppler_document_get_page(m_impl->document, static_cast<int>(index));
    drawn = page != nullptr;
    if (page) {
        poppler_page_render(page, cr);
        g_object_unref(page);
    }
#else
    (void)size;
#endif
    drawn = drawn && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    drawn = drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return drawn;
}
