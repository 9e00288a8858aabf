#pragma once

#include "CGContext.h"
#include "NSAttributedString.h"

#include <optional>

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

// One Pango layout of an attributed text in a box: the single place where text is both measured
// and drawn, so that measured sizes and pictures agree. Main thread only.
class TextLayout {
public:
    struct Options {
        double width = 0;       // <= 0 or huge: unbounded
        double height = 0;      // <= 0 or huge: unbounded
        long numberOfLines = 0; // 0: any
        NSLineBreakMode lineBreakMode = NSLineBreakMode::ByWordWrapping;
        NSTextAlignment alignment = NSTextAlignment::Left;
        UIFont font;                           // for runs without a font
        UIColor color = UIColor::blackColor(); // for runs without a colour
        bool operator==(const Options&) const = default;
    };

    TextLayout(const NSAttributedString& text, const Options& options);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    const NSAttributedString& text() const { return m_text; }
    const Options& options() const { return m_options; }

    // The size the shown lines take (widest line, top of the first to bottom of the last).
    CGSize size() const { return m_size; }
    long lineCount() const { return m_visibleLines; }
    long totalLineCount() const;
    bool isTruncated() const;
    // The text of the shown lines as drawn: "…" stands where the text was cut with an ellipsis.
    std::string shownText() const;

    // Draws the layout with its box's top-left at `origin` (the box is `options().width` wide,
    // alignment applies within it). Stroke modes outline the glyphs in `strokeColor`.
    void draw(CGContextRef context, CGPoint origin, CGTextDrawingMode mode = CGTextDrawingMode::Fill,
              std::optional<UIColor> strokeColor = std::nullopt) const;

    // The caret before the character at `index` (UTF-16 units, clamped to the text): its
    // rectangle in the layout's coordinates (the box's top-left is 0,0), 2 points wide and a
    // line high.
    CGRect caretRect(size_t index) const;

    // The shared Pango context used to lay out text (hinting off, so sizes do not depend on the
    // scale a picture is drawn at).
    static PangoContext* measuringContext();
    // A new context set up as that one, on a font map of its own, for another thread (after the
    // measuring context exists). The caller unrefs it.
    static PangoContext* createMeasuringContext();

    // Convenience: the size of `text` in `options`.
    static CGSize measure(const NSAttributedString& text, const Options& options);

private:
    void build();
    bool wrapsLines() const;

    NSAttributedString m_text;
    Options m_options;
    PangoLayout* m_layout = nullptr;
    bool m_unboundedWidth = true;
    long m_visibleLines = 0;
    CGSize m_size;
    double m_firstLineX = 0;
};
