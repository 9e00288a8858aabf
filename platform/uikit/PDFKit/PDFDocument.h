#pragma once

#include "UIGeometry.h"

#include <memory>
#include <string>
#include <vector>

struct CGContext;
using CGContextRef = CGContext*;

// A PDF file a web view shows: its pages' sizes in points, each page drawn. The document is read
// and its pages drawn in a renderer process (see RendererProcess), under the limits the system
// keeps there; this side holds the sizes and the pictures of the pages drawn. A page the renderer
// does not draw in time, or at all, shows as a plain message, and so does every page after it.
class PDFDocument {
public:
    // nullptr when the bytes are not a PDF, or not one the renderer reads in time.
    static std::shared_ptr<PDFDocument> documentWithData(const std::string& bytes);
    static bool looksLikePDF(const std::string& bytes);

    ~PDFDocument();
    PDFDocument(const PDFDocument&) = delete;
    PDFDocument& operator=(const PDFDocument&) = delete;

    long pageCount() const { return static_cast<long>(m_pageSizes.size()); }
    CGSize pageSize(long index) const;
    // Draws page `index` at its own size in points into `context` (whose user space is points).
    void renderPage(long index, CGContextRef context) const;
    // Whether the renderer failed on the document: its pages show the failure.
    bool failed() const;

    // The text a page shows when it could not be drawn.
    static constexpr const char* kFailureText = "页面无法显示";

private:
    PDFDocument();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::vector<CGSize> m_pageSizes;
};
