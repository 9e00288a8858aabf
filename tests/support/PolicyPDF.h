#pragma once

#include <cairo-pdf.h>

#include <string>

// Writes a PDF of `pages` A4 pages at `path`, each with `text` near its top-left corner (blank pages
// for no text), as an electronic policy is.
inline void writePolicyPDF(const std::string& path, int pages = 1, const std::string& text = "policy")
{
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 595, 842);
    cairo_t* cr = cairo_create(surface);
    for (int page = 0; page < pages; ++page) {
        if (!text.empty()) {
            cairo_move_to(cr, 50, 50);
            cairo_show_text(cr, text.c_str());
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
