/*
 * Describes a font by name, family, size and weight, and gives Pango a matching description and
 * the caller its line metrics. A font asked for by name gets the system family, so the name
 * decides only its weight and whether it equals another font. Descriptions and metrics are cached
 * by family, size and weight for the whole process, under one lock. The measuring methods go
 * through metricsFor, which in turn uses UIFontPangoDescription.
 */
#include "UIFont.h"

#include "CairoBridge.h"
#include "TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace {

struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double height = 0;
};

struct DescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};

using FontKey = std::tuple<std::string, double, bool>;

// Text is measured and drawn on workers as well as the main thread (characters drawn ahead, pictures
// of text): the caches below are shared by every thread, under this lock.
std::mutex& cacheLock()
{
    static std::mutex lock;
    return lock;
}

std::map<FontKey, std::unique_ptr<PangoFontDescription, DescriptionDeleter>>& descriptionCache()
{
    static std::map<FontKey, std::unique_ptr<PangoFontDescription, DescriptionDeleter>> cache;
    return cache;
}

bool hasSuffix(const std::string& text, const std::string& suffix)
{
    // The length test comes first, since the unsigned subtraction would wrap for a text shorter
    // than the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

// The name here is the family name, so this font is not equal to systemFontOfSize(17), though both
// share one description.
UIFont::UIFont() : UIFont(systemFamily(), systemFamily(), 17, false) {}

// A zero, negative or NaN size becomes 17; a positive one is raised to kSmallestPointSize if below
// it.
UIFont::UIFont(std::string name, std::string family, double pointSize, bool bold)
    : m_name(std::move(name)), m_family(std::move(family)),
      m_pointSize(pointSize > 0 ? std::max(pointSize, kSmallestPointSize) : 17), m_bold(bold)
{
}

std::string UIFont::systemFamily()
{
    return "Noto Sans CJK SC";
}

UIFont UIFont::systemFontOfSize(double pointSize)
{
    return UIFont(".SFUIText-Regular", systemFamily(), pointSize, false);
}
UIFont UIFont::boldSystemFontOfSize(double pointSize)
{
    return UIFont(".SFUIText-Bold", systemFamily(), pointSize, true);
}

UIFont UIFont::fontWithName(const std::string& name, double pointSize)
{
    // Only the exact ending counts: "PingFangSC-Medium" is bold, "Helvetica-BoldOblique" is not.
    const bool bold = hasSuffix(name, "-Bold") || hasSuffix(name, "-Medium") || hasSuffix(name, "-Semibold") ||
                      hasSuffix(name, "-BoldMT") || hasSuffix(name, "-Heavy");
    // Every face the application names (Helvetica, PingFang, STHeiti, ...) is drawn with the CJK
    // family so that Chinese and Latin text share one face, as the phone's fallback does.
    return UIFont(name, systemFamily(), pointSize, bold);
}

UIFont UIFont::fontWithSize(double pointSize) const
{
    return UIFont(m_name, m_family, pointSize, m_bold);
}

PangoFontDescription* UIFontPangoDescription(const UIFont& font)
{
    // A description, once made, stays in the cache unchanged for the process: its pointer may be
    // used after the lock is let go.
    std::lock_guard held(cacheLock());
    auto& cache = descriptionCache();
    const FontKey key{font.familyName(), font.pointSize(), font.isBold()};
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second.get();
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.familyName().c_str());
    pango_font_description_set_weight(description, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is in Pango units and is not scaled by the screen resolution: 17 becomes 17
    // * 1024 = 17408.
    pango_font_description_set_absolute_size(description, font.pointSize() * PANGO_SCALE);
    cache.emplace(key, std::unique_ptr<PangoFontDescription, DescriptionDeleter>(description));
    return description;
}

static FontMetrics metricsFor(const UIFont& font)
{
    static std::map<FontKey, FontMetrics> cache;
    const FontKey key{font.familyName(), font.pointSize(), font.isBold()};
    {
        std::lock_guard held(cacheLock());
        auto found = cache.find(key);
        if (found != cache.end())
            return found->second;
    }
    // The lock is let go before this, because UIFontPangoDescription takes the same non-recursive
    // mutex and would deadlock. Two threads may therefore work out the same metrics; emplace keeps
    // the first entry.
    PangoContext* context = TextLayout::measuringContext();
    PangoFontMetrics* metrics = pango_context_get_metrics(context, UIFontPangoDescription(font), nullptr);
    FontMetrics result;
    result.ascent = static_cast<double>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    result.descent = static_cast<double>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
    const int height = pango_font_metrics_get_height(metrics);
    // A height of 0 means Pango knows none, so ascent plus descent stands in for it.
    result.height = height > 0 ? static_cast<double>(height) / PANGO_SCALE : result.ascent + result.descent;
    pango_font_metrics_unref(metrics);
    std::lock_guard held(cacheLock());
    cache.emplace(key, result);
    return result;
}

double UIFont::lineHeight() const
{
    return metricsFor(*this).height;
}
double UIFont::ascender() const
{
    return metricsFor(*this).ascent;
}
// The descent is returned as a negative number, measured down from the baseline: 5 becomes -5.
double UIFont::descender() const
{
    return -metricsFor(*this).descent;
}

bool UIFont::operator==(const UIFont& other) const
{
    return m_family == other.m_family && m_pointSize == other.m_pointSize && m_bold == other.m_bold &&
           m_name == other.m_name;
}
