#include "FontWarmUp.h"

#include "CairoBridge.h"
#include "TextLayout.h"

#include <cmath>

namespace {

constexpr double kSmallestSize = 10;
constexpr double kLargestSize = 20;
constexpr size_t kSizes = static_cast<size_t>(kLargestSize - kSmallestSize) + 1;
constexpr size_t kFonts = 2 * kSizes; // regular and bold
// Han, Latin and digits: Pango keeps a font's metrics for each language a text is in.
constexpr const char* kSample = "旅行保障订单 Travonix 0123456789";

size_t& loaded()
{
    static size_t count = 0;
    return count;
}

} // namespace

size_t FontWarmUp::remaining()
{
    return kFonts - loaded();
}

bool FontWarmUp::loadNext(double scale)
{
    size_t& index = loaded();
    if (index >= kFonts)
        return false;
    const double size = kSmallestSize + static_cast<double>(index % kSizes);
    TextLayout::Options options;
    options.font = index < kSizes ? UIFont::systemFontOfSize(size) : UIFont::boldSystemFontOfSize(size);
    ++index;
    const TextLayout layout(NSAttributedString(kSample), options);
    const CGSize box = layout.size();
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(box.width * scale)) + 1,
                                   static_cast<int>(std::ceil(box.height * scale)) + 1);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    layout.draw(CGContextFromCairo(cr), {0, 0});
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return index < kFonts;
}

void FontWarmUp::restart()
{
    loaded() = 0;
}
