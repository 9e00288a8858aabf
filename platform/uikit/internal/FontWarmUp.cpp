#include "FontWarmUp.h"

#include "CairoBridge.h"
#include "TextLayout.h"
#include "UIFont.h"

#include <cmath>
#include <iterator>

namespace {

constexpr double kSmallestSize = UIFont::kSmallestPointSize;
constexpr double kLargestSize = 20;
constexpr size_t kSizes = static_cast<size_t>(kLargestSize - kSmallestSize) + 1;
// Han, Latin and digits: Pango keeps a font's metrics for each language a text is in.
constexpr const char* kSample = "旅行保障订单 Travonix 0123456789";
// Figures shown large (a balance, a wallet's total): their sizes with the digits alone, whose
// glyphs are large to draw.
constexpr double kFigureSizes[] = {23, 80};
constexpr const char* kFigureSample = "0123456789";
// Half points between the smallest size and body text: a title fitted to a box (a bubble's name)
// shrinks from its designed size half a point at a time.
constexpr double kHalfSizes[] = {9.5, 10.5, 11.5, 12.5, 13.5};
// Text regular and bold, figures regular, the half points regular.
constexpr size_t kFonts = 2 * kSizes + std::size(kFigureSizes) + std::size(kHalfSizes);

size_t& loaded()
{
    static size_t count = 0;
    return count;
}

// The `index`th font to load, with the text that loads it.
struct WarmFont {
    UIFont font;
    const char* sample;
};

WarmFont fontAt(size_t index)
{
    if (index < kSizes)
        return {UIFont::systemFontOfSize(kSmallestSize + static_cast<double>(index)), kSample};
    if (index < 2 * kSizes)
        return {UIFont::boldSystemFontOfSize(kSmallestSize + static_cast<double>(index - kSizes)), kSample};
    if (index < 2 * kSizes + std::size(kFigureSizes))
        return {UIFont::systemFontOfSize(kFigureSizes[index - 2 * kSizes]), kFigureSample};
    return {UIFont::systemFontOfSize(kHalfSizes[index - 2 * kSizes - std::size(kFigureSizes)]), kSample};
}

// Lays `text` out in `font` and draws it at `scale` into a picture of its own size.
void load(const UIFont& font, const std::string& text, double scale)
{
    TextLayout::Options options;
    options.font = font;
    const TextLayout layout(NSAttributedString(text), options);
    const CGSize box = layout.size();
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(box.width * scale)) + 1,
                                   static_cast<int>(std::ceil(box.height * scale)) + 1);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    layout.draw(CGContextFromCairo(cr), {0, 0});
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace

size_t FontWarmUp::remaining()
{
    return kFonts - loaded();
}

bool FontWarmUp::loadNext(double scale)
{
    size_t& index = loaded();
    if (index < kFonts) {
        const WarmFont warm = fontAt(index++);
        load(warm.font, warm.sample, scale);
    }
    return remaining() > 0;
}

bool FontWarmUp::loads(const UIFont& font)
{
    for (size_t index = 0; index < kFonts; ++index)
        if (fontAt(index).font == font)
            return true;
    return false;
}

void FontWarmUp::restart()
{
    loaded() = 0;
}
