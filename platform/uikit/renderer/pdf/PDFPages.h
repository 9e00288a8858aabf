#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A PDF document as the renderer reads it: its pages' sizes in points, and each page drawn into
// pixels (poppler over cairo). What reading and drawing cost is bounded by the renderer's own
// limits, not here. Built without poppler, the pages are counted from the file's page objects and
// drawn blank.
class PDFPages {
public:
    struct Size {
        double width;
        double height;
    };

    // nullptr when the bytes are not a PDF the library reads.
    static std::unique_ptr<PDFPages> open(std::string bytes);
    static bool looksLikePDF(const std::string& bytes);
    ~PDFPages();
    PDFPages(const PDFPages&) = delete;
    PDFPages& operator=(const PDFPages&) = delete;

    const std::vector<Size>& pageSizes() const { return m_sizes; }
    // Page `index` scaled to fill `width` x `height` pixels on white, drawn straight into `pixels`
    // (width x height x 4 bytes): rows of premultiplied ARGB32 (4 bytes a pixel, no padding); false
    // when the page could not be drawn.
    bool draw(size_t index, uint32_t width, uint32_t height, unsigned char* pixels) const;

private:
    PDFPages() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::vector<Size> m_sizes;
};
