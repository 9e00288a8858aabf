#include "TextLayout.h"

#include "CairoBridge.h"
#include "DevicePixels.h"
#include "FontSetup.h"
#include "UTF16.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>

#include <cmath>
#include <limits>

namespace {

constexpr double kUnbounded = 1e6;
// Lines of the CJK face are a little taller than the phone's system face, so boxes sized for N
// lines on the phone may be a few points short here: a line may overflow its box by this
// fraction of its height and still show.
constexpr double kLineOverflow = 1.15;

bool bounded(double value)
{
    return value > 0 && value < kUnbounded;
}

// Whether every line of the layout (not yet ellipsized) ends within `height`, each allowed the
// overflow of kLineOverflow.
bool linesFit(PangoLayout* layout, double height)
{
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    bool fits = true;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const double lineBottom = static_cast<double>(logical.y + logical.height) / PANGO_SCALE;
        const double lineHeight = static_cast<double>(logical.height) / PANGO_SCALE;
        if (lineBottom > height + lineHeight * (kLineOverflow - 1)) {
            fits = false;
            break;
        }
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return fits;
}

guint16 channel(double v)
{
    return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
}

void insertColor(PangoAttrList* list, const UIColor& color, guint start, guint end, bool background)
{
    PangoAttribute* a =
        background ? pango_attr_background_new(channel(color.red()), channel(color.green()), channel(color.blue()))
                   : pango_attr_foreground_new(channel(color.red()), channel(color.green()), channel(color.blue()));
    a->start_index = start;
    a->end_index = end;
    pango_attr_list_insert(list, a);
    PangoAttribute* alpha = background ? pango_attr_background_alpha_new(channel(color.alpha()))
                                       : pango_attr_foreground_alpha_new(channel(color.alpha()));
    alpha->start_index = start;
    alpha->end_index = end;
    pango_attr_list_insert(list, alpha);
}

void insert(PangoAttrList* list, PangoAttribute* a, guint start, guint end)
{
    a->start_index = start;
    a->end_index = end;
    pango_attr_list_insert(list, a);
}

// Whether every device pixel that the ink may touch lies wholly inside `box`, so that cutting the
// text at the box changes no pixel. Clipping at a box between pixel edges makes every glyph go
// through a coverage mask, and most text fits its box. Glyphs are placed on whole pixels, so the
// ink may move by up to a pixel.
bool clearOfEdges(cairo_t* cr, CGRect ink, CGRect box)
{
    const cairo_rectangle_int_t inside = DevicePixels::inside(cr, box);
    const cairo_rectangle_int_t inked = DevicePixels::touched(cr, ink);
    if (inked.width <= 0)
        return true;
    return inked.x - 1 >= inside.x && inked.y - 1 >= inside.y && inked.x + inked.width + 1 <= inside.x + inside.width &&
           inked.y + inked.height + 1 <= inside.y + inside.height;
}

} // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRAVONIX_ADDRESS_SANITIZER 1 // clang's way of saying so
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TRAVONIX_ADDRESS_SANITIZER)
// Fontconfig leaks a few bytes while it parses its configuration on first use, and D-Bus a buffer
// of the connection that the window's library opens (inside the libraries, not through us); the
// leak checker is told so that it reports only our own leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:FcInitLoadConfigAndFonts\nleak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif

PangoContext* TextLayout::measuringContext()
{
    static PangoContext* context = [] {
        FontSetup::useApplicationFonts();
        PangoContext* c = createMeasuringContext();
        std::atexit([] { g_object_unref(context); });
        return c;
    }();
    return context;
}

PangoContext* TextLayout::createMeasuringContext()
{
    PangoFontMap* map = pango_cairo_font_map_new();
    // Contexts Pango makes of this map for a font's metrics measure at this resolution too, so that
    // they find the fonts already matched for this context rather than matching them again.
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);
    PangoContext* c = pango_font_map_create_context(map);
    g_object_unref(map); // the context keeps the map
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(c, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(c, 72);
    // The process's language, set on the context: Pango lays text out in it either way, but loads a
    // font for a line's height and metrics in the language set here, and with none set each font
    // and size would be matched twice (two fontconfig sorts, in threads of Pango's own).
    pango_context_set_language(c, pango_language_get_default());
    return c;
}

TextLayout::TextLayout(const NSAttributedString& text, const Options& options) : m_text(text), m_options(options)
{
    build();
}

TextLayout::~TextLayout()
{
    if (m_layout)
        g_object_unref(m_layout);
}

CGSize TextLayout::measure(const NSAttributedString& text, const Options& options)
{
    return TextLayout(text, options).size();
}

bool TextLayout::wrapsLines() const
{
    return m_options.numberOfLines != 1;
}

void TextLayout::build()
{
    const std::string& s = m_text.string();
    m_layout = pango_layout_new(measuringContext());
    pango_layout_set_text(m_layout, s.c_str(), static_cast<int>(s.size()));
    pango_layout_set_font_description(m_layout, UIFontPangoDescription(m_options.font));

    // Paragraph settings: the first paragraph style in the text wins over the view's defaults.
    NSTextAlignment alignment = m_options.alignment;
    NSLineBreakMode mode = m_options.lineBreakMode;
    double lineSpacing = 0;
    PangoAttrList* list = pango_attr_list_new();
    bool styleSeen = false;
    for (const auto& run : m_text.runs()) {
        const guint start = static_cast<guint>(UTF16::byteOffset(s, run.range.location));
        const guint end = static_cast<guint>(UTF16::byteOffset(s, NSMaxRange(run.range)));
        const NSAttributes& a = run.attributes;
        if (a.font)
            insert(list, pango_attr_font_desc_new(UIFontPangoDescription(*a.font)), start, end);
        insertColor(list, a.foregroundColor.value_or(m_options.color), start, end, false);
        if (a.backgroundColor && !a.backgroundColor->isClear())
            insertColor(list, *a.backgroundColor, start, end, true);
        if (a.underlineStyle && *a.underlineStyle != NSUnderlineStyleNone) {
            const PangoUnderline u = *a.underlineStyle == NSUnderlineStyleDouble  ? PANGO_UNDERLINE_DOUBLE
                                     : *a.underlineStyle == NSUnderlineStyleThick ? PANGO_UNDERLINE_SINGLE
                                                                                  : PANGO_UNDERLINE_SINGLE;
            insert(list, pango_attr_underline_new(u), start, end);
            if (a.underlineColor) {
                const UIColor& c = *a.underlineColor;
                insert(list, pango_attr_underline_color_new(channel(c.red()), channel(c.green()), channel(c.blue())),
                       start, end);
            }
        }
        if (a.strikethroughStyle && *a.strikethroughStyle != NSUnderlineStyleNone) {
            insert(list, pango_attr_strikethrough_new(TRUE), start, end);
            if (a.strikethroughColor) {
                const UIColor& c = *a.strikethroughColor;
                insert(list,
                       pango_attr_strikethrough_color_new(channel(c.red()), channel(c.green()), channel(c.blue())),
                       start, end);
            }
        }
        if (a.kern)
            insert(list, pango_attr_letter_spacing_new(static_cast<int>(*a.kern * PANGO_SCALE)), start, end);
        if (a.paragraphStyle && !styleSeen) {
            styleSeen = true;
            alignment = a.paragraphStyle->alignment;
            mode = a.paragraphStyle->lineBreakMode;
            lineSpacing = a.paragraphStyle->lineSpacing;
        }
    }
    pango_layout_set_attributes(m_layout, list);
    pango_attr_list_unref(list);

    const bool truncates = mode == NSLineBreakMode::ByTruncatingHead || mode == NSLineBreakMode::ByTruncatingTail ||
                           mode == NSLineBreakMode::ByTruncatingMiddle;
    m_unboundedWidth = !bounded(m_options.width);
    // A one-line text does not wrap: it is cut (or ends in an ellipsis) at the box's edge.
    const bool singleLine = m_options.numberOfLines == 1;
    if (!m_unboundedWidth && !(singleLine && !truncates))
        pango_layout_set_width(m_layout, static_cast<int>(m_options.width * PANGO_SCALE));
    else
        pango_layout_set_width(m_layout, -1);
    pango_layout_set_wrap(m_layout, mode == NSLineBreakMode::ByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    // Without a line limit and a height limit nothing can be cut, so nothing is ellipsized.
    const bool limited = m_options.numberOfLines > 0 || bounded(m_options.height);
    pango_layout_set_spacing(m_layout, static_cast<int>(lineSpacing * PANGO_SCALE));
    // A box limited by its height alone that holds every line needs no ellipsis. Pango would guess the
    // lines that fit from the first line's height, which drops a smaller line under a larger one
    // (a title over a count, split by a carriage return).
    const bool everyLineFits =
        m_options.numberOfLines <= 0 && bounded(m_options.height) && linesFit(m_layout, m_options.height);
    if (truncates && !m_unboundedWidth && limited && !everyLineFits) {
        pango_layout_set_ellipsize(m_layout, mode == NSLineBreakMode::ByTruncatingHead     ? PANGO_ELLIPSIZE_START
                                             : mode == NSLineBreakMode::ByTruncatingMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                           : PANGO_ELLIPSIZE_END);
        if (m_options.numberOfLines > 0)
            pango_layout_set_height(m_layout, -static_cast<int>(m_options.numberOfLines));
        else
            pango_layout_set_height(m_layout, static_cast<int>(m_options.height * PANGO_SCALE));
        // The ellipsis goes on the last line that fits the box when the box is lower than the
        // allowed lines.
        if (m_options.numberOfLines > 0 && bounded(m_options.height)) {
            PangoRectangle logical;
            pango_layout_get_extents(m_layout, nullptr, &logical);
            const double room = m_options.height + m_options.font.lineHeight() * (kLineOverflow - 1);
            if (static_cast<double>(logical.height) / PANGO_SCALE > room)
                pango_layout_set_height(m_layout, static_cast<int>(room * PANGO_SCALE));
        }
    }
    if (!m_unboundedWidth && pango_layout_get_width(m_layout) > 0) {
        pango_layout_set_justify(m_layout, alignment == NSTextAlignment::Justified);
        pango_layout_set_alignment(m_layout, alignment == NSTextAlignment::Center  ? PANGO_ALIGN_CENTER
                                             : alignment == NSTextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                                   : PANGO_ALIGN_LEFT);
    }

    if (s.empty()) {
        m_visibleLines = 0;
        m_size = CGSizeZero;
        return;
    }

    // The shown lines: at most numberOfLines, and those whose bottom fits the height (at least one).
    const long maxLines = m_options.numberOfLines > 0 ? m_options.numberOfLines : std::numeric_limits<long>::max();
    const double heightLimit = bounded(m_options.height) ? m_options.height : std::numeric_limits<double>::infinity();
    PangoLayoutIter* iter = pango_layout_get_iter(m_layout);
    long shown = 0;
    double bottom = 0, widest = 0, firstX = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const double lineBottom = static_cast<double>(logical.y + logical.height) / PANGO_SCALE;
        const double lineHeight = static_cast<double>(logical.height) / PANGO_SCALE;
        if (shown >= maxLines || (shown > 0 && lineBottom > heightLimit + lineHeight * (kLineOverflow - 1)))
            break;
        if (shown == 0)
            firstX = static_cast<double>(logical.x) / PANGO_SCALE;
        bottom = lineBottom;
        widest = std::max(widest, static_cast<double>(logical.width) / PANGO_SCALE);
        ++shown;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    m_visibleLines = shown;
    m_firstLineX = firstX;
    double width = widest;
    if (!m_unboundedWidth && singleLine && !truncates)
        width = std::min(width, m_options.width);
    m_size = CGSizeMake(width, bottom);
}

long TextLayout::totalLineCount() const
{
    return m_text.empty() ? 0 : pango_layout_get_line_count(m_layout);
}

bool TextLayout::isTruncated() const
{
    return m_visibleLines < totalLineCount() || pango_layout_is_ellipsized(m_layout) ||
           (!m_unboundedWidth && m_size.width > m_options.width);
}

std::string TextLayout::shownText() const
{
    const std::string& s = m_text.string();
    std::string shown;
    for (long i = 0; i < m_visibleLines; ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(m_layout, static_cast<int>(i));
        if (!line)
            break;
        for (GSList* run = line->runs; run; run = run->next) {
            const PangoItem* item = static_cast<PangoGlyphItem*>(run->data)->item;
            if (item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS)
                shown += "…";
            else
                shown.append(s, static_cast<size_t>(item->offset), static_cast<size_t>(item->length));
        }
    }
    return shown;
}

CGRect TextLayout::caretRect(size_t index) const
{
    const std::string& s = m_text.string();
    const auto byte = static_cast<int>(UTF16::byteOffset(s, std::min(index, UTF16::length(s))));
    PangoRectangle strong;
    pango_layout_get_cursor_pos(m_layout, byte, &strong, nullptr);
    double height = static_cast<double>(strong.height) / PANGO_SCALE;
    if (height <= 0)
        height = m_options.font.lineHeight();
    return CGRectMake(static_cast<double>(strong.x) / PANGO_SCALE, static_cast<double>(strong.y) / PANGO_SCALE, 2,
                      height);
}

void TextLayout::draw(CGContextRef context, CGPoint origin, CGTextDrawingMode mode,
                      std::optional<UIColor> strokeColor) const
{
    if (!context || m_text.empty() || mode == CGTextDrawingMode::Invisible)
        return;
    cairo_t* cr = CGContextGetCairo(context);
    cairo_save(cr);
    double x = origin.x;
    const bool laidOutInBox = pango_layout_get_width(m_layout) > 0;
    if (!laidOutInBox && bounded(m_options.width)) {
        // Unwrapped single line: align it by hand within the box and cut it at the box's edges.
        PangoRectangle ink, logical;
        pango_layout_get_extents(m_layout, &ink, &logical);
        const double lineWidth = static_cast<double>(logical.width) / PANGO_SCALE;
        const double room = m_options.width - lineWidth;
        if (room > 0) {
            if (m_options.alignment == NSTextAlignment::Center)
                x += room / 2;
            else if (m_options.alignment == NSTextAlignment::Right)
                x += room;
        }
        const CGRect box = CGRectMake(origin.x, origin.y - 2, m_options.width, m_size.height + 4);
        const CGRect inked = CGRectMake(
            x + static_cast<double>(ink.x) / PANGO_SCALE, origin.y + static_cast<double>(ink.y) / PANGO_SCALE,
            static_cast<double>(ink.width) / PANGO_SCALE, static_cast<double>(ink.height) / PANGO_SCALE);
        if (!clearOfEdges(cr, inked, box)) {
            cairo_rectangle(cr, box.origin.x, box.origin.y, box.size.width, box.size.height);
            cairo_clip(cr);
        }
    }
    if (m_visibleLines < totalLineCount()) {
        cairo_rectangle(cr, origin.x - 4, origin.y, std::max(m_options.width, m_size.width) + 8, m_size.height);
        cairo_clip(cr);
    }
    cairo_move_to(cr, x, origin.y);
    if (mode == CGTextDrawingMode::Fill || mode == CGTextDrawingMode::FillStroke)
        pango_cairo_show_layout(cr, m_layout);
    if (mode == CGTextDrawingMode::Stroke || mode == CGTextDrawingMode::FillStroke) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, origin.y);
        pango_cairo_layout_path(cr, m_layout);
        const UIColor c = strokeColor.value_or(m_options.color);
        cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}
