#pragma once

#include "UIGeometry.h"

#include <memory>
#include <string>
#include <vector>

struct CGContext;
using CGContextRef = CGContext*;

// A PDF file a web view shows: its pages' sizes in points, drawn with poppler. Built without
// poppler, the pages are counted from the file's page objects and drawn blank.
class PDFDocument {
public:
    // nullptr when the bytes are not a PDF.
    static std::shared_ptr<PDFDocument> documentWithData(const std::string& bytes);
    static bool looksLikePDF(const std::string& bytes);

    ~PDFDocument();
    PDFDocument(const PDFDocument&) = delete;
    PDFDocument& operator=(const PDFDocument&) = delete;

    long pageCount() const { return static_cast<long>(m_pageSizes.size()); }
    CGSize pageSize(long index) const;
    // Draws page `index` at its own size in points into `cr` (whose user space is points).
    void renderPage(long index, CGContextRef context) const;

private:
    PDFDocument() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::vector<CGSize> m_pageSizes;
};
