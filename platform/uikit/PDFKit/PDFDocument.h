#pragma once

#include "UIGeometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

struct CGContext;
using CGContextRef = CGContext*;

// A PDF file a web view shows: its pages' sizes in points, each page drawn. The document is read
// and its pages drawn in a renderer process (RendererHost), under the limits the system keeps
// there; this side holds the sizes and the pictures of the pages drawn, and never waits for the
// renderer: a page is drawn from its picture, asked for when there is none at the pixels it covers
// (onPageDrawn runs when it comes). The renderer draws one page at a time into its drawing area; a
// worker at the main thread's class copies it out (megabytes of pages touched for the first time,
// too slow for a frame) before the next page is asked of it. A page the renderer does not draw in
// time, or at all, shows as a plain message, and so does every page after it.
class PDFDocument : public std::enable_shared_from_this<PDFDocument> {
public:
    // Reads the bytes in a renderer; `done` gets the document on a later turn, or nullptr when the
    // bytes are not a PDF, or not one the renderer reads in time.
    static void open(const std::string& bytes, std::function<void(std::shared_ptr<PDFDocument>)> done);
    static bool looksLikePDF(const std::string& bytes);

    ~PDFDocument();
    PDFDocument(const PDFDocument&) = delete;
    PDFDocument& operator=(const PDFDocument&) = delete;

    long pageCount() const { return static_cast<long>(m_pageSizes.size()); }
    CGSize pageSize(long index) const;
    // Draws page `index` at its own size in points into `context` (whose user space is points):
    // its picture at the device pixels it covers, or the nearest one held meanwhile.
    void renderPage(long index, CGContextRef context);
    // Whether the renderer failed on the document: its pages show the failure.
    bool failed() const;
    // Whether a page was asked for and has not come yet.
    bool drawing() const;
    // Whether a page the renderer drew is being copied out of its drawing area.
    bool copying() const;
    // Runs when a page asked for was drawn (or could not be).
    std::function<void()> onPageDrawn;

    // The text a page shows when it could not be drawn.
    static constexpr const char* kFailureText = "页面无法显示";

private:
    PDFDocument();
    using PageKey = std::tuple<long, uint32_t, uint32_t>;
    void askPage(long index, uint32_t width, uint32_t height);
    void askNext();
    void pageCame(PageKey key, const std::optional<std::string>& body);
    void pageDone(PageKey key);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::vector<CGSize> m_pageSizes;
};
