/*
 * Serves the HTML layout library as its window on the outside: it measures and paints text with
 * Pango, paints boxes and pictures with cairo, and resolves and loads what a page refers to.
 * Layout asks for fonts, word widths and picture sizes first; drawing then uses the same fonts,
 * kept text layouts and pictures. Pictures are keyed by resolved URL, so asking, fetching,
 * measuring and drawing must resolve alike. Clips are only recorded when set, and the drawing
 * methods apply them between a cairo save and restore.
 */
#include "WebPageContainer.h"

#include "internal/CairoBridge.h"

#include "ImageDrawing.h"
#include "TextLayout.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UTF16.h"
#include "WebTableCell.h"
#include "internal/web/PageLimits.h"

#include <cairo.h>
#include <litehtml/el_anchor.h>
#include <litehtml/el_base.h>
#include <litehtml/el_body.h>
#include <litehtml/el_break.h>
#include <litehtml/el_div.h>
#include <litehtml/el_font.h>
#include <litehtml/el_image.h>
#include <litehtml/el_link.h>
#include <litehtml/el_para.h>
#include <litehtml/el_script.h>
#include <litehtml/el_style.h>
#include <litehtml/el_table.h>
#include <litehtml/el_title.h>
#include <litehtml/el_tr.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// Text layouts kept for the page's words, measured once and drawn from: past this many the kept
// ones are dropped and made again as needed.
constexpr size_t kKeptLayouts = 4096;
// Device pixels a picture is held at per pixel of the page it covers (the densest screen's).
constexpr double kDevicePixels = 3;

// The lower-case scheme before the first colon, or empty when there is none. A slash ahead of the
// colon means the colon belongs to a path: "img/a:b.png" has no scheme, while "MAILTO:x" gives
// "mailto".
std::string linkSchemeOf(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || url.find('/') < colon)
        return {};
    std::string scheme = url.substr(0, colon);
    // The character goes through unsigned char because tolower is undefined for negative values,
    // which bytes above 127 would be where char is signed.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

// Channels run from 0 to 255 and cairo wants 0 to 1. Colour is passed unmultiplied by alpha, as
// this cairo call expects.
void setColor(cairo_t* cr, const litehtml::web_color& c)
{
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

// Replaces the current path with the box's outline and leaves it there for the caller to clip,
// fill or copy. The x radius decides whether a corner is round: with an x radius of 0 it is
// square.
void roundedRect(cairo_t* cr, const litehtml::position& p, const litehtml::border_radiuses& r)
{
    cairo_new_path(cr);
    const double x0 = p.x, y0 = p.y, x1 = p.right(), y1 = p.bottom();
    if (!r.top_left_x && !r.top_right_x && !r.bottom_right_x && !r.bottom_left_x) {
        cairo_rectangle(cr, x0, y0, p.width, p.height);
        return;
    }
    // Adds a quarter of a unit circle, moved to the corner's centre and stretched to the two
    // radii. The restore undoes only the transform; points already added to the path stay. A y
    // radius of 0 takes the x radius, since scaling by 0 would put the cairo context in an error
    // state.
    auto corner = [&](double cx, double cy, double rx, double ry, double from) {
        ry = ry > 0 ? ry : rx;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
        cairo_restore(cr);
    };
    // Starts without a current point, so the first arc is not joined to an older one. From there
    // the outline runs clockwise from the top right, and cairo_arc itself draws the straight edge
    // from the end of the previous corner.
    cairo_new_sub_path(cr);
    if (r.top_right_x > 0)
        corner(x1 - r.top_right_x, y0 + r.top_right_y, r.top_right_x, r.top_right_y, -M_PI / 2);
    else
        cairo_line_to(cr, x1, y0);
    if (r.bottom_right_x > 0)
        corner(x1 - r.bottom_right_x, y1 - r.bottom_right_y, r.bottom_right_x, r.bottom_right_y, 0);
    else
        cairo_line_to(cr, x1, y1);
    if (r.bottom_left_x > 0)
        corner(x0 + r.bottom_left_x, y1 - r.bottom_left_y, r.bottom_left_x, r.bottom_left_y, M_PI / 2);
    else
        cairo_line_to(cr, x0, y1);
    if (r.top_left_x > 0)
        corner(x0 + r.top_left_x, y0 + r.top_left_y, r.top_left_x, r.top_left_y, M_PI);
    else
        cairo_line_to(cr, x0, y0);
    cairo_close_path(cr);
}

// Ideographs and kana break anywhere, as in Chinese typesetting.
bool breaksAnywhere(uint32_t c)
{
    // The ranges are Unicode blocks tested on the decoded code point, so the text must go through
    // decode() first.
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Punctuation that never starts a line: it stays with the character before it.
bool closesLine(uint32_t c)
{
    // Only these marks are listed. An ASCII comma is not, so "a,b" goes the way of Latin letters
    // in split_text and stays one word.
    static const uint32_t closing[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0xFF09,
                                       0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x201D, 0x2019, 0x2026};
    return std::find(std::begin(closing), std::end(closing), c) != std::end(closing);
}

// Punctuation that never ends a line: it stays with the character after it.
bool opensLine(uint32_t c)
{
    // In split_text such a mark both ends the word before it and glues the next character to
    // itself.
    static const uint32_t opening[] = {0xFF08, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0x201C, 0x2018};
    return std::find(std::begin(opening), std::end(opening), c) != std::end(opening);
}

// The code point at `i` of UTF-8 `s` and its length in bytes.
uint32_t decode(const char* s, size_t i, size_t n, size_t& length)
{
    // The lead byte tells the length and the mask strips its length bits. For E4 BD A0 the length
    // is 3 and the mask 0x0F, leaving 4; adding six bits from each of the other two bytes gives
    // 0x13D, then 0x4F60.
    const auto b = static_cast<unsigned char>(s[i]);
    length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // A sequence cut off by the end of the text counts as a single byte, so nothing past `n` is
    // read and the caller still moves forward.
    if (i + length > n) {
        length = 1;
        return b;
    }
    if (length == 1)
        return b;
    uint32_t c = b & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return c;
}

} // namespace

// One font as the layout library knows it: the address of this object is the handle given out by
// create_font. It owns its description and the text layouts made with it.
struct WebPageContainer::Font {
    PangoFontDescription* description = nullptr;
    litehtml::font_metrics metrics;
    bool underline = false;
    bool lineThrough = false;
    // Keyed by the exact text. The pointers are owned references that the map will not release by
    // itself, so entries must go through dropLayouts().
    std::unordered_map<std::string, PangoLayout*> layouts;

    ~Font()
    {
        dropLayouts();
        pango_font_description_free(description);
    }
    void dropLayouts()
    {
        for (auto& [text, layout] : layouts)
            g_object_unref(layout);
        layouts.clear();
    }
};

// One layout per distinct word: measuring and drawing share it.
PangoLayout* WebPageContainer::layout(Font& font, const std::string& text)
{
    // The pointer returned is borrowed from the font. It holds until the kept layouts are dropped,
    // which a later call with a new text can do, so callers use it at once and do not store it.
    auto it = font.layouts.find(text);
    if (it != font.layouts.end())
        return it->second;
    // The limit counts over all fonts together, so all of them are emptied. This comes before the
    // new layout is made; afterwards it would free the one about to be returned.
    if (m_layouts >= kKeptLayouts) {
        for (auto& kept : m_fonts)
            kept->dropLayouts();
        m_layouts = 0;
    }
    PangoLayout* made = pango_layout_new(TextLayout::measuringContext());
    pango_layout_set_font_description(made, font.description);
    pango_layout_set_text(made, text.data(), static_cast<int>(text.size()));
    font.layouts.emplace(text, made);
    ++m_layouts;
    return made;
}

WebPageContainer::WebPageContainer(std::string baseURL) : m_baseURL(std::move(baseURL)) {}

// Defined here, where Font is a complete type, because destroying the owned fonts needs its
// destructor.
WebPageContainer::~WebPageContainer() = default;

// Turns a reference from the page into a full URL, against `base` or, if that is empty, the page's
// own base. A reference with a scheme is returned as it is, apart from blanks trimmed at its ends.
// The result is also the key of the picture maps, so two spellings of one address should end up
// equal here.
std::string WebPageContainer::resolve(const std::string& url, const std::string& base) const
{
    std::string trimmed = url;
    // For a text of blanks only, nothing is found and the whole text is erased. The next line then
    // finds nothing either, and npos + 1 wraps to 0, which is a valid position in an empty string.
    trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
    trimmed.erase(trimmed.find_last_not_of(" \t\r\n") + 1);
    if (!linkSchemeOf(trimmed).empty())
        return trimmed;
    const std::string from = base.empty() ? m_baseURL : base;
    const std::string scheme = linkSchemeOf(from);
    if (scheme.empty() || scheme == "about" || scheme == "data")
        return trimmed; // no address to resolve against: left to the bundle
    if (trimmed.empty())
        return from;
    // A reference that starts with two slashes names its own host and borrows only the scheme.
    if (trimmed.rfind("//", 0) == 0)
        return scheme + ":" + trimmed;
    // The host starts after the two slashes, or right after the scheme's colon if there are none.
    // Without a slash after the host, the base has no path and the origin is the whole base.
    const size_t authority = from.find("//") == std::string::npos ? scheme.size() + 1 : from.find("//") + 2;
    const size_t pathStart = std::min(from.find('/', authority), from.size());
    const std::string origin = from.substr(0, pathStart);
    if (trimmed[0] == '/')
        return origin + trimmed;
    std::string path = from.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    if (trimmed[0] == '#' || trimmed[0] == '?')
        return origin + path + trimmed;
    // Keeps the base's directory: "/a/b/page" becomes "/a/b/". If there is no slash, rfind gives
    // npos, the length wraps to 0 and the path falls back to "/".
    path = path.substr(0, path.rfind('/') + 1);
    if (path.empty())
        path = "/";
    // Joins and drops "." and ".." segments.
    std::vector<std::string> segments;
    std::string joined = path + trimmed;
    // The query and fragment are set aside so that dots and slashes inside them are not taken for
    // path segments. With "/a/b/" and "../c.png?v=1", the tail is "?v=1" and the path to clean is
    // "/a/b/../c.png", which becomes "/a/c.png".
    const size_t query = joined.find_first_of("?#");
    const std::string tail = query == std::string::npos ? "" : joined.substr(query);
    joined = joined.substr(0, query);
    size_t start = 1;
    // The path starts with a slash, so reading begins at 1. The test is <= to reach the empty
    // piece after a final slash: it is kept as the last segment, so "/a/" stays "/a/". Empty
    // pieces in the middle are dropped.
    while (start <= joined.size()) {
        const size_t end = std::min(joined.find('/', start), joined.size());
        const std::string segment = joined.substr(start, end - start);
        if (segment == "..") {
            // Going up from the root has no effect, so extra ".." segments cannot eat into the
            // origin.
            if (!segments.empty())
                segments.pop_back();
        } else if (segment != "." && (!segment.empty() || end == joined.size())) {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string result = origin;
    for (const auto& segment : segments)
        result += "/" + segment;
    return result + tail;
}

// Without a reader, or when it finds nothing, the result is empty. Callers take empty as nothing
// to load, so an empty file and a missing one count the same.
std::string WebPageContainer::readLocal(const std::string& url) const
{
    if (!readResource)
        return {};
    return readResource(url).value_or(std::string());
}

// Null covers two cases: a URL that was not asked for, and one whose picture is not held, because
// it has not arrived, could not be decoded or did not fit the budget.
std::shared_ptr<UIImage> WebPageContainer::image(const std::string& url) const
{
    auto it = m_images.find(url);
    return it == m_images.end() ? nullptr : it->second.held;
}

// Takes in a decoded picture. Its natural size is recorded before holdPicture may shrink or refuse
// it, because the layout goes on using that size whatever pixels are kept.
void WebPageContainer::keepPicture(const std::string& url, std::shared_ptr<UIImage> picture)
{
    Picture& kept = m_images[url];
    kept.size = picture->size();
    // A drawn size may be known before the picture arrives; then it is held at that many pixels
    // from the start. Otherwise the general limit for one picture applies.
    auto drawn = m_drawnPixels.find(url);
    holdPicture(kept, std::move(picture),
                drawn == m_drawnPixels.end() ? double(PageLimits::kPicturePixels) : drawn->second);
}

// Puts `image` in place of what the entry holds, scaled to at most `pixels`, and keeps
// m_picturePixels equal to the sum over held pictures. The image comes by value on purpose:
// pictureDrawnAt passes the entry's own picture, which has to outlive the reset of `held` below.
void WebPageContainer::holdPicture(Picture& picture, std::shared_ptr<UIImage> image, double pixels)
{
    const auto pixelsOf = [](const UIImage& held) { return size_t(held.pixelWidth()) * size_t(held.pixelHeight()); };
    // The old picture gives its pixels back before the budget is tested, so replacing a picture
    // with a smaller one is not refused because of the one it replaces.
    if (picture.held)
        m_picturePixels -= pixelsOf(*picture.held);
    picture.held = nullptr;
    const double own = double(image->pixelWidth()) * image->pixelHeight();
    if (own <= 0)
        return;
    pixels = std::clamp(pixels, 1.0, double(PageLimits::kPicturePixels));
    if (own > pixels) {
        // Scaled down as a whole, its proportions kept.
        const double factor = std::sqrt(pixels / own);
        const CGSize size = CGSizeMake(std::max(1.0, std::floor(image->pixelWidth() * factor)),
                                       std::max(1.0, std::floor(image->pixelHeight() * factor)));
        image = image->imageByScalingToSize(size);
    }
    // Counted from the image really kept, after scaling, so that the same amount is taken off when
    // it is replaced.
    const size_t held = pixelsOf(*image);
    if (m_picturePixels + held > PageLimits::kPagePicturePixels)
        return; // past the page's budget: laid out at its size, not drawn
    m_picturePixels += held;
    picture.held = std::move(image);
}

// Records how large a picture is shown, for pictures already here and for those still to come. The
// largest size seen counts, so one picture used both as an icon and as a banner keeps enough
// pixels for the banner.
void WebPageContainer::pictureDrawnAt(const std::string& url, litehtml::size size)
{
    if (size.width <= 0 || size.height <= 0)
        return; // not drawn, or its size is its picture's, not yet known
    // Shown at 100 by 50, a picture is worth 300 by 150, or 45,000 pixels. The first factor makes
    // the whole product a double, so large sizes do not overflow an int.
    const double pixels = size.width * kDevicePixels * size.height * kDevicePixels;
    double& drawn = m_drawnPixels[url];
    drawn = std::max(drawn, pixels);
    auto it = m_images.find(url);
    // A picture held at twice the pixels it is drawn at is made smaller.
    if (it != m_images.end() && it->second.held &&
        double(it->second.held->pixelWidth()) * it->second.held->pixelHeight() > 2 * drawn)
        holdPicture(it->second, it->second.held, drawn);
}

// MARK: - litehtml::document_container

litehtml::uint_ptr WebPageContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                                 litehtml::font_style italic, unsigned int decoration,
                                                 litehtml::font_metrics* fm)
{
    auto font = std::make_unique<Font>();
    font->description = pango_font_description_new();
    const std::string face = faceName ? faceName : "";
    // Every page face maps to the CJK face, so Chinese and Latin text share one font as they do
    // elsewhere in the application; fixed-width text keeps a fixed-width face.
    const bool mono = face.find("mono") != std::string::npos || face.find("courier") != std::string::npos ||
                      face.find("Courier") != std::string::npos;
    // Pango copies the family name, so the temporary string behind c_str() only has to last for
    // this call.
    pango_font_description_set_family(font->description,
                                      mono ? "Noto Sans Mono CJK SC,monospace" : UIFont::systemFamily().c_str());
    // A size the text library could not make would leave its face unusable for every text of the
    // application: a page's is held to the limit.
    size = std::clamp(size, 1, PageLimits::kFontSize);
    // Pango counts in units of 1/PANGO_SCALE. An absolute size is taken as pixels, with no
    // conversion from points by screen resolution.
    pango_font_description_set_absolute_size(font->description, size * PANGO_SCALE);
    pango_font_description_set_weight(font->description, static_cast<PangoWeight>(std::clamp(weight, 100, 900)));
    pango_font_description_set_style(font->description,
                                     italic == litehtml::fontStyleItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    font->underline = decoration & litehtml::font_decoration_underline;
    font->lineThrough = decoration & litehtml::font_decoration_linethrough;

    PangoFontMetrics* metrics = pango_context_get_metrics(TextLayout::measuringContext(), font->description, nullptr);
    // Metrics are rounded to whole pixels because the library lays out in integers. The height is
    // the sum of the two rounded parts, so the baseline draw_text derives from the descent agrees
    // with the line box.
    font->metrics.ascent = static_cast<int>(std::lround(pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE)));
    font->metrics.descent =
        static_cast<int>(std::lround(pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE)));
    pango_font_metrics_unref(metrics);
    font->metrics.height = font->metrics.ascent + font->metrics.descent;
    // An estimate from the font size, not measured: at 16 it gives 8.48, so 8. draw_text places
    // the strike-through by it.
    font->metrics.x_height = static_cast<int>(std::lround(size * 0.53));
    // Decorated fonts have their spaces drawn too; otherwise the line would break off between
    // words.
    font->metrics.draw_spaces = font->underline || font->lineThrough;
    if (fm)
        *fm = font->metrics;
    // The fonts are held by pointer, so the handle stays the same when the vector grows.
    m_fonts.push_back(std::move(font));
    return reinterpret_cast<litehtml::uint_ptr>(m_fonts.back().get());
}

// Removing the entry destroys the font with its layouts, so the handle must not be used
// afterwards. A handle that is not in the list changes nothing.
void WebPageContainer::delete_font(litehtml::uint_ptr hFont)
{
    auto* font = reinterpret_cast<Font*>(hFont);
    m_fonts.erase(std::remove_if(m_fonts.begin(), m_fonts.end(), [&](const auto& f) { return f.get() == font; }),
                  m_fonts.end());
}

// The advance width of a text in whole pixels; an empty text or a missing font gives 0. It shares
// its layout with draw_text, so a word is measured and drawn from the same shaping.
int WebPageContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont)
{
    auto* font = reinterpret_cast<Font*>(hFont);
    if (!font || !text || !*text)
        return 0;
    // Every word is measured: a page of many keeps to its time here too.
    PangoRectangle logical;
    // The logical rectangle is used, not the ink one, so blanks and the room beside glyphs count.
    // A width of 8704 units is 8.5 pixels and rounds to 9.
    pango_layout_get_extents(layout(*font, text), nullptr, &logical);
    return static_cast<int>(std::lround(logical.width / double(PANGO_SCALE)));
}

void WebPageContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                                 litehtml::web_color color, const litehtml::position& pos)
{
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    auto* font = reinterpret_cast<Font*>(hFont);
    if (!cr || !font || !text || !*text)
        return;
    // Clips can only shrink within a cairo state, so the save and restore around the drawing are
    // what removes them again.
    cairo_save(cr);
    applyClips(cr);
    setColor(cr, color);
    PangoLayout* shown = layout(*font, text);
    // The layout box is placed by its bottom, while Pango draws from the top left. With the bottom
    // at 40 and a descent of 5 the baseline is 35; if the layout's own baseline lies 17 below its
    // top, drawing starts at 18.
    const double baseline = pos.bottom() - font->metrics.descent;
    cairo_move_to(cr, pos.x, baseline - pango_layout_get_baseline(shown) / double(PANGO_SCALE));
    pango_cairo_show_layout(cr, shown);
    // The layout is in the cache by now, so this measures without making a new one.
    const double width = text_width(text, hFont);
    // The line grows with the font but stays at least one pixel thick: a height of 32 gives 2, a
    // height of 12 gives 1.
    const double thickness = std::max(1.0, font->metrics.height / 16.0);
    if (font->underline) {
        cairo_rectangle(cr, pos.x, baseline + thickness * 1.5, width, thickness);
        cairo_fill(cr);
    }
    if (font->lineThrough) {
        cairo_rectangle(cr, pos.x, baseline - font->metrics.x_height / 2.0, width, thickness);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// At 96 pixels and 72 points to the inch, 12pt is 16px and 11pt, at 14.67, rounds to 15. The same
// 96 is reported in get_media_features, and the two must agree.
int WebPageContainer::pt_to_px(int pt) const
{
    return static_cast<int>(std::lround(pt * 96.0 / 72.0));
}

int WebPageContainer::get_default_font_size() const
{
    return 16;
}

const litehtml::tchar_t* WebPageContainer::get_default_font_name() const
{
    // Static, because the caller gets a pointer into the string and it has to stay valid after the
    // return.
    static const std::string family = UIFont::systemFamily();
    return family.c_str();
}

// Paints the mark of a list item inside the box the library gives. A marker image goes first, and
// while it is not held nothing is drawn in its place. Types without a case of their own are drawn
// as a filled dot.
void WebPageContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker)
{
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    if (!cr)
        return;
    cairo_save(cr);
    applyClips(cr);
    const auto& p = marker.pos;
    if (!marker.image.empty()) {
        if (auto picture = image(resolve(marker.image, marker.baseurl ? marker.baseurl : "")))
            ImageDrawing::draw(CGContextFromCairo(cr), *picture, CGRectMake(p.x, p.y, p.width, p.height),
                               UIViewContentMode::ScaleAspectFit);
        cairo_restore(cr);
        return;
    }
    setColor(cr, marker.color);
    cairo_new_path(cr);
    switch (marker.marker_type) {
    case litehtml::list_style_type_circle:
        // The radius is half a pixel short so that the one pixel line stays inside the box: in a
        // box 6 wide the radius is 2.5 and the stroke covers 2 to 3.
        cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0 - 0.5, 0, 2 * M_PI);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        break;
    case litehtml::list_style_type_square:
        cairo_rectangle(cr, p.x, p.y, p.width, p.height);
        cairo_fill(cr);
        break;
    case litehtml::list_style_type_none:
        break;
    default:
        cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0, 0, 2 * M_PI);
        cairo_fill(cr);
        break;
    }
    cairo_restore(cr);
}

// Asks for a picture once per resolved URL. Web pictures are handed to requestPicture and come
// back through pictureFetched; others are read and decoded here before the call returns.
void WebPageContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready)
{
    (void)redraw_on_ready;
    if (!src || !*src)
        return;
    const std::string url = resolve(src, baseurl ? baseurl : "");
    if (m_images.count(url))
        return;
    // The empty entry marks the URL as asked for. It must be there before the request, because
    // pictureFetched ignores URLs without one, even if the answer comes at once. It also stays
    // after a failure, so the picture is not asked for again by this route.
    m_images[url] = {};
    const std::string scheme = linkSchemeOf(url);
    if (scheme == "http" || scheme == "https") {
        if (requestPicture)
            requestPicture(url);
        return;
    }
    const std::string bytes = readLocal(url);
    if (auto picture = bytes.empty() ? nullptr : UIImage::imageWithData(bytes))
        keepPicture(url, std::move(picture));
}

// Takes the bytes of a picture asked for earlier. Bytes that do not decode leave the empty entry
// as it was and cause no callback.
void WebPageContainer::pictureFetched(const std::string& url, const std::string& bytes)
{
    auto it = m_images.find(url);
    if (it == m_images.end() || it->second.held)
        return; // not asked for, or already here
    auto picture = bytes.empty() ? nullptr : UIImage::imageWithData(bytes);
    if (!picture)
        return;
    // The picture is stored before the callback, so a new layout started from there finds its
    // size. The callback also runs when the budget refused the pixels, since the size is news to
    // the layout all the same.
    keepPicture(url, std::move(picture));
    if (onImageLoaded)
        onImageLoaded();
}

void WebPageContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                      litehtml::size& sz)
{
    // Zero stands for not known yet. Once the picture has arrived its natural size is given, even
    // if fewer pixels are held.
    sz.width = sz.height = 0;
    if (!src)
        return;
    auto it = m_images.find(resolve(src, baseurl ? baseurl : ""));
    if (it != m_images.end()) {
        sz.width = static_cast<int>(std::lround(it->second.size.width));
        sz.height = static_cast<int>(std::lround(it->second.size.height));
    }
}

// Paints a box's background, first the colour and then the picture over it. The two clips are
// intersected: the rounded border box cuts the corners and the clip box limits the area.
void WebPageContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg)
{
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    if (!cr)
        return;
    cairo_save(cr);
    applyClips(cr);
    roundedRect(cr, bg.border_box, bg.border_radius);
    cairo_clip(cr);
    cairo_rectangle(cr, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
    cairo_clip(cr);
    if (bg.color.alpha) {
        setColor(cr, bg.color);
        cairo_paint(cr);
    }
    const std::string url = bg.image.empty() ? std::string() : resolve(bg.image, bg.baseurl);
    // This comes before the picture is looked up because it may swap the held picture for a
    // smaller one; the lookup then gets the one to draw.
    if (!url.empty())
        pictureDrawnAt(url, bg.image_size);
    auto picture = url.empty() ? nullptr : image(url);
    if (picture && UIImageSurface(*picture) && bg.image_size.width > 0 && bg.image_size.height > 0) {
        const double x = bg.position_x, y = bg.position_y;
        const double w = bg.image_size.width, h = bg.image_size.height;
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(UIImageSurface(*picture));
        cairo_matrix_t m;
        // A pattern matrix leads from the page to the picture, the reverse of a drawing transform,
        // and the translation added last is applied first. A picture 200 pixels wide shown 50 wide
        // at x 10 has a scale of 4, so page position 35 reads pixel (35 - 10) * 4 = 100.
        cairo_matrix_init_scale(&m, picture->pixelWidth() / w, picture->pixelHeight() / h);
        cairo_matrix_translate(&m, -x, -y);
        cairo_pattern_set_matrix(pattern, &m);
        cairo_pattern_set_extend(pattern, bg.repeat == litehtml::background_repeat_no_repeat ? CAIRO_EXTEND_NONE
                                                                                             : CAIRO_EXTEND_REPEAT);
        cairo_set_source(cr, pattern);
        // Repeating along one axis only: the other axis is limited to one tile.
        const auto& box = bg.clip_box;
        switch (bg.repeat) {
        case litehtml::background_repeat_no_repeat:
            cairo_rectangle(cr, x, y, w, h);
            break;
        case litehtml::background_repeat_repeat_x:
            cairo_rectangle(cr, box.x, y, box.width, h);
            break;
        case litehtml::background_repeat_repeat_y:
            cairo_rectangle(cr, x, box.y, w, box.height);
            break;
        default:
            cairo_rectangle(cr, box.x, box.y, box.width, box.height);
            break;
        }
        cairo_fill(cr);
        cairo_pattern_destroy(pattern);
    }
    cairo_restore(cr);
}

// Paints the four borders inside draw_pos. A rounded box whose sides share width and colour is
// filled as one ring; other boxes get their sides one by one, as straight strips.
void WebPageContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                    const litehtml::position& draw_pos, bool root)
{
    (void)root;
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    if (!cr)
        return;
    cairo_save(cr);
    applyClips(cr);
    auto visible = [](const litehtml::border& b) {
        return b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden &&
               b.color.alpha > 0;
    };
    const auto& r = borders.radius;
    const bool rounded = r.top_left_x || r.top_right_x || r.bottom_left_x || r.bottom_right_x;
    const auto& t = borders.top;
    auto same = [&](const litehtml::border& b) {
        return b.width == t.width && b.color.red == t.color.red && b.color.green == t.color.green &&
               b.color.blue == t.color.blue && b.color.alpha == t.color.alpha;
    };
    const bool uniform = same(borders.left) && same(borders.right) && same(borders.bottom);
    if (rounded && uniform && visible(t)) {
        // The ring between the outer rounded edge and the inner one.
        roundedRect(cr, draw_pos, r);
        litehtml::position inner = draw_pos;
        // The inner edge moves in by the border width on both sides, and the radii shrink by as
        // much. A box 100 wide with a border of 3 and a radius of 10 leaves a hole 94 wide with a
        // radius of 7. A radius thinner than the border ends at 0, a square inner corner.
        inner.x += t.width;
        inner.y += t.width;
        inner.width -= 2 * t.width;
        inner.height -= 2 * t.width;
        litehtml::border_radiuses innerRadius = r;
        for (int* v : {&innerRadius.top_left_x, &innerRadius.top_left_y, &innerRadius.top_right_x,
                       &innerRadius.top_right_y, &innerRadius.bottom_left_x, &innerRadius.bottom_left_y,
                       &innerRadius.bottom_right_x, &innerRadius.bottom_right_y})
            *v = std::max(0, *v - t.width);
        // roundedRect starts by clearing the path, so the outer edge is copied before the inner
        // one is built, and both are put together afterwards.
        cairo_path_t* outer = cairo_copy_path(cr);
        roundedRect(cr, inner, innerRadius);
        cairo_path_t* hole = cairo_copy_path(cr);
        cairo_new_path(cr);
        cairo_append_path(cr, outer);
        cairo_append_path(cr, hole);
        cairo_path_destroy(outer);
        cairo_path_destroy(hole);
        // With this rule a point inside both outlines counts as outside, which leaves the hole
        // unpainted. The default rule would fill it, as both outlines run the same way round.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        setColor(cr, t.color);
        cairo_fill(cr);
        cairo_restore(cr);
        return;
    }
    const double x0 = draw_pos.x, y0 = draw_pos.y, x1 = draw_pos.right(), y1 = draw_pos.bottom();
    // Draws one side along the edge from a to b. Comparing with y0 or x0 tells top from bottom and
    // left from right, and so which way the border's width has to extend to stay in the box.
    auto side = [&](const litehtml::border& b, double ax, double ay, double bx, double by, bool horizontal) {
        if (!visible(b))
            return;
        setColor(cr, b.color);
        if (b.style == litehtml::border_style_dashed || b.style == litehtml::border_style_dotted) {
            // A single dash value is used for both strokes and gaps: a dashed border of width 2
            // has 6 on and 6 off, a dotted one 2 and 2. The width cannot be 0 here, as visible()
            // has ruled that out; cairo treats a dash of 0 as an error.
            const double dash = b.style == litehtml::border_style_dotted ? b.width : 3.0 * b.width;
            cairo_set_dash(cr, &dash, 1, 0);
            cairo_set_line_width(cr, b.width);
            // A stroke is centred on its path, so the path moves inwards by half the width.
            const double inset = b.width / 2.0;
            if (horizontal) {
                cairo_move_to(cr, ax, ay + (ay == y0 ? inset : -inset));
                cairo_line_to(cr, bx, by + (ay == y0 ? inset : -inset));
            } else {
                cairo_move_to(cr, ax + (ax == x0 ? inset : -inset), ay);
                cairo_line_to(cr, bx + (ax == x0 ? inset : -inset), by);
            }
            cairo_stroke(cr);
            // The dash belongs to the cairo state that the remaining sides share, so it is
            // switched off again.
            cairo_set_dash(cr, nullptr, 0, 0);
            return;
        }
        if (horizontal)
            cairo_rectangle(cr, ax, ay == y0 ? ay : ay - b.width, bx - ax, b.width);
        else
            cairo_rectangle(cr, ax == x0 ? ax : ax - b.width, ay, b.width, by - ay);
        cairo_fill(cr);
    };
    // The strips run the full length of their edges and overlap in the corners. Left and right
    // come last, so the corners take their colour.
    side(borders.top, x0, y0, x1, y0, true);
    side(borders.bottom, x0, y1, x1, y1, true);
    side(borders.left, x0, y0, x0, y1, false);
    side(borders.right, x1, y0, x1, y1, false);
    cairo_restore(cr);
}

void WebPageContainer::set_caption(const litehtml::tchar_t* caption)
{
    m_caption = caption ? caption : "";
}

// The new base is itself resolved against the one in force, so a relative one works. References
// resolved earlier keep their result; an empty value leaves the base alone.
void WebPageContainer::set_base_url(const litehtml::tchar_t* base_url)
{
    if (base_url && *base_url)
        m_baseURL = resolve(base_url);
}

void WebPageContainer::link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el)
{
    // A local style sheet linked by the page (remote ones would stall the layout and are left out).
    const char* rel = el->get_attr("rel");
    const char* href = el->get_attr("href");
    if (!rel || !href || std::strcmp(rel, "stylesheet") != 0)
        return;
    // The sheet's own URL goes along with its text as the base, so that relative references inside
    // the sheet start from the sheet and not from the page.
    const std::string url = resolve(href);
    const std::string css = readLocal(url);
    if (!css.empty())
        doc->add_stylesheet(css.c_str(), url.c_str(), el->get_attr("media"));
}

// Only notes the link, as the page wrote it and unresolved. Opening it is left to whoever reads
// the noted URL.
void WebPageContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el)
{
    (void)el;
    m_clickedURL = url ? url : "";
}

void WebPageContainer::set_cursor(const litehtml::tchar_t* cursor)
{
    (void)cursor;
}

// Upper and lower case go through GLib, which knows UTF-8 and may return a text of another length.
// Capitalizing changes the first byte in place instead.
void WebPageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt)
{
    gchar* changed = nullptr;
    if (tt == litehtml::text_transform_uppercase)
        changed = g_utf8_strup(text.c_str(), -1);
    else if (tt == litehtml::text_transform_lowercase)
        changed = g_utf8_strdown(text.c_str(), -1);
    else if (tt == litehtml::text_transform_capitalize && !text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (changed) {
        // The assignment copies the characters, so GLib's buffer can be freed right after it.
        text = changed;
        g_free(changed);
    }
}

// Both `text` and `baseurl` are results. The base becomes the imported sheet's URL, so that what
// it refers to or imports in turn is resolved from there. A sheet that cannot be read gives an
// empty text.
void WebPageContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl)
{
    const std::string resolved = resolve(url, baseurl);
    text = readLocal(resolved);
    baseurl = resolved;
}

// Pushes a clip that holds until the matching del_clip. No drawing context is given here, which is
// why the clip is recorded and applied by the drawing methods later.
void WebPageContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius,
                                bool valid_x, bool valid_y)
{
    litehtml::position box = pos;
    // An axis that is not to be clipped gets a span from -1,000,000 to 1,000,000, far wider than a
    // page is expected to be, so one kind of rectangle serves all cases.
    if (!valid_x) {
        box.x = -1000000;
        box.width = 2000000;
    }
    if (!valid_y) {
        box.y = -1000000;
        box.height = 2000000;
    }
    m_clips.push_back({box, bdr_radius});
}

void WebPageContainer::del_clip()
{
    if (!m_clips.empty())
        m_clips.pop_back();
}

// Intersects the clips in force, outermost first. It must be called after cairo_save, since only
// the restore can widen the area again. cairo_clip also clears the path, so drawing starts afresh.
void WebPageContainer::applyClips(cairo_t* cr) const
{
    for (const auto& clip : m_clips) {
        roundedRect(cr, clip.box, clip.radius);
        cairo_clip(cr);
    }
}

void WebPageContainer::get_client_rect(litehtml::position& client) const
{
    // The viewport starts at the origin, and fractions are cut off: a width of 375.5 becomes 375.
    // get_media_features cuts in the same way, so media queries and layout see one width.
    client = litehtml::position(0, 0, static_cast<int>(m_viewport.width), static_cast<int>(m_viewport.height));
}

std::shared_ptr<litehtml::element> WebPageContainer::create_element(const litehtml::tchar_t* tag_name,
                                                                    const litehtml::string_map& attributes,
                                                                    const std::shared_ptr<litehtml::document>& doc)
{
    (void)attributes;
    // Table cells hold their spans to a bound; every other element is the layout's own.
    const std::string name = tag_name ? tag_name : "";
    if (name == "td" || name == "th")
        return std::make_shared<WebTableCell>(doc);
    return nullptr;
}

void WebPageContainer::get_media_features(litehtml::media_features& media) const
{
    media.type = litehtml::media_type_screen;
    media.width = static_cast<int>(m_viewport.width);
    media.height = static_cast<int>(m_viewport.height);
    // The device is reported to be as large as the viewport, so queries on either size give the
    // same answer.
    media.device_width = media.width;
    media.device_height = media.height;
    media.color = 8;
    media.color_index = 0;
    media.monochrome = 0;
    media.resolution = 96;
}

void WebPageContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const
{
    // Fixed values, whatever language the page declares.
    language = "zh";
    culture = "zh-CN";
}

// Cuts a text into the pieces between which a line may break. `word` collects the current piece
// and `glueNext` says that the next character may not be parted from it. "Hi你好。" comes out as
// "Hi", "你" and "好。", and "（你" stays whole.
void WebPageContainer::split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                                  const std::function<void(const litehtml::tchar_t*)>& on_space)
{
    // Words end at blanks and around ideographs; punctuation sticks to its neighbour. A longer word
    // than a layout is made for is given in parts.
    const auto wordEnds = [&](const std::string& word) {
        // Parts end between whole characters, so no UTF-8 sequence is torn. At least one byte is
        // taken each time, or a result of 0 would keep the loop from ending.
        for (size_t at = 0; at < word.size();) {
            const size_t part = std::max<size_t>(
                1, UTF16::wholeCharactersWithin(word.data() + at, word.size() - at, PageLimits::kWordBytes));
            on_word(word.substr(at, part).c_str());
            at += part;
        }
    };
    std::string word;
    const size_t n = std::strlen(text);
    bool glueNext = false;
    for (size_t i = 0; i < n;) {
        size_t length = 1;
        const uint32_t c = decode(text, i, n, length);
        const std::string piece(text + i, length);
        i += length;
        // Blanks are passed on one by one, each as its own space. They also end the glue of an
        // opening mark before them.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            if (!word.empty())
                wordEnds(word);
            word.clear();
            glueNext = false;
            on_space(piece.c_str());
            continue;
        }
        if (breaksAnywhere(c) || opensLine(c)) {
            // An ideograph or an opening mark starts a new piece, unless an opening mark just
            // before holds on to it.
            if (!word.empty() && !glueNext)
                wordEnds(word), word.clear();
            word += piece;
            glueNext = opensLine(c);
            continue;
        }
        // A closing mark joins the current piece without any test, which keeps it off the start of
        // a line.
        if (closesLine(c)) {
            word += piece;
            glueNext = false;
            continue;
        }
        // Latin letters, digits and other marks: a word runs on until a blank or an ideograph.
        if (!word.empty() && !glueNext) {
            size_t last = 0;
            const size_t start = word.size() - 1;
            size_t at = start;
            // Bytes of the form 10xxxxxx continue a character, so stepping back over them leads to
            // the first byte of the last one, where decode() has to start.
            while (at > 0 && (static_cast<unsigned char>(word[at]) & 0xC0) == 0x80)
                --at;
            const uint32_t previous = decode(word.data(), at, word.size(), last);
            if (breaksAnywhere(previous) || closesLine(previous))
                wordEnds(word), word.clear();
        }
        word += piece;
        glueNext = false;
    }
    // The last piece has no blank after it to end it, so it is handed over here.
    if (!word.empty())
        wordEnds(word);
}
