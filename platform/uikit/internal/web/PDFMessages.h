#pragma once

#include "RendererMessage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The PDF messages between the application and its renderer (RendererMessage frames): a
// document's bytes in (PDFOpen), its pages' sizes out (PDFPageSizes); a page and the pixels to
// fill in (PDFDraw), answered by PDFPixels once the renderer left them in the drawing area. The application reads what
// comes back as outside bytes: a reader answers nullopt for anything that does not add up.
namespace PDFMessages {

struct PageSize {
    double width;
    double height;
};
struct PagePixels {
    uint32_t width = 0; // 0 x 0: the page could not be drawn
    uint32_t height = 0;
};

// The most pages a document answers with (the rest are left out), and the sides a page may have
// in points: larger ones are drawn at this size.
inline constexpr size_t kMaxPages = 10000;
inline constexpr double kMaxPageSide = 14400;
// The most pixels a page is drawn into: the drawing area's (RendererMessage::kDrawingBytes).
inline constexpr uint64_t kMaxPagePixels = RendererMessage::kDrawingBytes / 4;

std::string openFrame(std::string_view bytes);
std::string drawFrame(uint32_t page, uint32_t width, uint32_t height);
std::string pageSizesFrame(const std::vector<PageSize>& sizes);
// The rows are in the drawing area: premultiplied native-endian ARGB32, 4 bytes a pixel, no gap.
std::string pixelsFrame(uint32_t width, uint32_t height);

// Whether a page may be drawn into `width` x `height` pixels.
bool drawable(uint64_t width, uint64_t height);
// The pixels a page of `size` points takes at `scale` pixels a point, shrunk to be drawable.
std::pair<uint32_t, uint32_t> pixelSizeFor(PageSize size, double scale);
// A page size as sent: each side within 1 and kMaxPageSide points (not a number: a letter page's).
PageSize boundedSize(PageSize size);

// A PDFPageSizes body (kind first): the pages' sizes, none when the bytes were no document.
std::optional<std::vector<PageSize>> readPageSizes(std::string_view body);
// A PDFPixels body answering a draw of `width` x `height` pixels.
std::optional<PagePixels> readPixels(std::string_view body, uint32_t width, uint32_t height);

} // namespace PDFMessages
