/*
 * Builds and reads the frames that carry a PDF's bytes, page sizes and drawing results. Writers
 * and readers share their limits: page sizes are brought within bounds before they are sent, so
 * the strict reader accepts them, and the pixel limit that shapes a draw's size is checked again
 * on its answer.
 */
#include "PDFMessages.h"

#include <algorithm>
#include <cmath>

using RendererMessage::Kind;
using RendererMessage::Reader;
using RendererMessage::Writer;

namespace PDFMessages {

namespace {
constexpr PageSize kLetter{612, 792};
}

std::string openFrame(std::string_view bytes)
{
    return Writer(Kind::PDFOpen).text(bytes).frame();
}

std::string drawFrame(uint32_t page, uint32_t width, uint32_t height)
{
    return Writer(Kind::PDFDraw).u32(page).u32(width).u32(height).frame();
}

std::string pageSizesFrame(const std::vector<PageSize>& sizes)
{
    const size_t count = std::min(sizes.size(), kMaxPages);
    Writer out(Kind::PDFPageSizes);
    out.u32(static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const PageSize size = boundedSize(sizes[i]);
        out.f64(size.width).f64(size.height);
    }
    return out.frame();
}

std::string pixelsFrame(uint32_t width, uint32_t height)
{
    return Writer(Kind::PDFPixels).u32(width).u32(height).frame();
}

// The sides are checked before their product, which could otherwise wrap: 2^32 by 2^32 would come
// out as 0 and pass.
bool drawable(uint64_t width, uint64_t height)
{
    return width > 0 && height > 0 && width <= kMaxPagePixels && height <= kMaxPagePixels &&
           width * height <= kMaxPagePixels;
}

// A letter page at scale 1.5 takes 918 x 1188 pixels. A scale that is zero, negative or not finite
// counts as 1, and a side never falls below one pixel.
std::pair<uint32_t, uint32_t> pixelSizeFor(PageSize size, double scale)
{
    size = boundedSize(size);
    if (!std::isfinite(scale) || scale <= 0)
        scale = 1;
    double width = std::max(1.0, std::round(size.width * scale));
    double height = std::max(1.0, std::round(size.height * scale));
    if (width * height > double(kMaxPagePixels)) {
        // Area changes with the square of the factor, hence the root: a page with four times the
        // pixels allowed has each side halved. Sides are rounded down, as rounding up could pass
        // the limit again.
        const double shrink = std::sqrt(double(kMaxPagePixels) / (width * height));
        width = std::max(1.0, std::floor(width * shrink));
        height = std::max(1.0, std::floor(height * shrink));
    }
    return {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

PageSize boundedSize(PageSize size)
{
    const auto side = [](double value, double fallback) {
        // Finiteness is tested first because clamp would hand a NaN back unchanged. Each side
        // falls back alone: a NaN width with a height of 500 becomes 612 x 500.
        return std::isfinite(value) ? std::clamp(value, 1.0, kMaxPageSide) : fallback;
    };
    return {side(size.width, kLetter.width), side(size.height, kLetter.height)};
}

std::optional<std::vector<PageSize>> readPageSizes(std::string_view body)
{
    Reader in(body);
    uint32_t count = 0;
    // The count is bounded before it reserves memory, since it comes from outside.
    if (in.kind() != Kind::PDFPageSizes || !in.u32(count) || count > kMaxPages)
        return std::nullopt;
    std::vector<PageSize> sizes;
    sizes.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        PageSize size{};
        if (!in.f64(size.width) || !in.f64(size.height))
            return std::nullopt;
        // Out-of-range sizes are refused here, not clamped: the sender has already bounded them,
        // so such a value means a malformed message.
        const auto sane = [](double value) { return std::isfinite(value) && value >= 1 && value <= kMaxPageSide; };
        if (!sane(size.width) || !sane(size.height))
            return std::nullopt;
        sizes.push_back(size);
    }
    if (!in.complete())
        return std::nullopt;
    return sizes;
}

std::optional<PagePixels> readPixels(std::string_view body, uint32_t width, uint32_t height)
{
    Reader in(body);
    PagePixels pixels;
    if (in.kind() != Kind::PDFPixels || !in.u32(pixels.width) || !in.u32(pixels.height))
        return std::nullopt;
    // 0 x 0 is a valid answer and is returned as such, so the caller can tell a page that could
    // not be drawn from a bad message (nullopt). Any other size must be exactly the one asked for;
    // 0 x 5 is no failure report and is refused.
    const bool failed = pixels.width == 0 && pixels.height == 0;
    if (!failed && (pixels.width != width || pixels.height != height || !drawable(width, height)))
        return std::nullopt;
    if (!in.complete())
        return std::nullopt;
    return pixels;
}

} // namespace PDFMessages
