#include "PDFDocument.h"

#include "CairoBridge.h"

#include <cairo.h>

#include <regex>

#ifdef TRAVONIX_HAVE_POPPLER
#include <poppler.h>
#endif

struct PDFDocument::Impl {
#ifdef TRAVONIX_HAVE_POPPLER
    std::string bytes; // poppler reads from this buffer for the document's life
    PopplerDocument* document = nullptr;
    ~Impl()
    {
        if (document)
            g_object_unref(document);
    }
#endif
};

namespace {
constexpr CGSize kLetter{612, 792};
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
    doc->m_impl->bytes = bytes;
    GBytes* data = g_bytes_new_static(doc->m_impl->bytes.data(), doc->m_impl->bytes.size());
    GError* error = nullptr;
    doc->m_impl->document = poppler_document_new_from_bytes(data, nullptr, &error);
    g_bytes_unref(data);
    if (error)
        g_error_free(error);
    if (!doc->m_impl->document)
        return nullptr;
    const int pages = poppler_document_get_n_pages(doc->m_impl->document);
    for (int i = 0; i < pages; ++i) {
        PopplerPage* page = poppler_document_get_page(doc->m_impl->document, i);
        double width = kLetter.width, height = kLetter.height;
        if (page) {
            poppler_page_get_size(page, &width, &height);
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
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_fill(cr);
#ifdef TRAVONIX_HAVE_POPPLER
    if (m_impl && m_impl->document) {
        if (PopplerPage* page = poppler_document_get_page(m_impl->document, static_cast<int>(index))) {
            poppler_page_render(page, cr);
            g_object_unref(page);
        }
    }
#endif
    cairo_restore(cr);
}
