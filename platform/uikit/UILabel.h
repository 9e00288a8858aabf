#pragma once

#include "NSAttributedString.h"
#include "UIView.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

class TextLayout;

// A view that shows text (plain or attributed), laid out and measured with Pango. Text is
// centred vertically in the bounds; with numberOfLines 0 it takes as many lines as fit.
// Labels take no touches by default.
class UILabel : public UIView {
public:
    static std::shared_ptr<UILabel> create(CGRect frame = CGRectZero);
    explicit UILabel(CGRect frame = CGRectZero);
    ~UILabel() override;

    const std::string& text() const { return m_text; }
    void setText(const std::string& text); // drops any attributed text
    // The attributed text: the one set, or the plain text with the label's font and colour.
    NSAttributedString attributedText() const;
    bool hasAttributedText() const { return m_attributedText.has_value(); }
    void setAttributedText(const NSAttributedString& text);

    UIFont font() const { return m_font; }
    void setFont(const UIFont& font);
    UIColor textColor() const { return m_textColor; }
    void setTextColor(const UIColor& color);
    NSTextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(NSTextAlignment alignment);
    long numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(long lines);
    NSLineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(NSLineBreakMode mode);

    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool adjusts)
    {
        m_adjustsFontSize = adjusts;
        setNeedsDisplay();
    }
    double minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(double factor)
    {
        m_minimumScaleFactor = factor;
        setNeedsDisplay();
    }
    double preferredMaxLayoutWidth() const { return m_preferredMaxLayoutWidth; }
    void setPreferredMaxLayoutWidth(double width) { m_preferredMaxLayoutWidth = width; }

    std::optional<UIColor> highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(std::optional<UIColor> color)
    {
        m_highlightedTextColor = std::move(color);
        setNeedsDisplay();
    }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Text shadow: drawn when a colour is set.
    std::optional<UIColor> shadowColor() const { return m_shadowColor; }
    void setShadowColor(std::optional<UIColor> color)
    {
        m_shadowColor = std::move(color);
        setNeedsDisplay();
    }
    CGSize shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(CGSize offset)
    {
        m_shadowOffset = offset;
        setNeedsDisplay();
    }

    // The text's size within `size` (a zero or huge width means unbounded), for numberOfLines.
    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    // Where the text goes in `bounds` when at most `numberOfLines` lines are shown (0: any).
    virtual CGRect textRectForBounds(CGRect bounds, long numberOfLines) const;
    // Draws the text into the current context within `rect`; subclasses change the context
    // (text drawing mode, line width, colours) and call the inherited drawing.
    virtual void drawTextInRect(CGRect rect);
    void drawRect(CGRect rect) override;

    // The lines the text takes in the current bounds (as drawn).
    long visibleLineCount() const;
    // The text of those lines as drawn, with "…" where the text was cut with an ellipsis.
    std::string shownText() const;

protected:
    // Draws the text as drawTextInRect does, in the context's drawing mode, with the outline in
    // `strokeColor` (the text colour when none) and the shadow only when `withShadow`. The label
    // itself does not change, so drawing it marks nothing as needing display.
    void drawText(CGRect rect, std::optional<UIColor> strokeColor, bool withShadow) const;

private:
    void textChanged();
    std::shared_ptr<TextLayout> layoutForWidth(double width, double height, long lines, double fontScale = 1) const;

    std::string m_text;
    std::optional<NSAttributedString> m_attributedText;
    UIFont m_font = UIFont::systemFontOfSize(17);
    UIColor m_textColor = UIColor::blackColor();
    NSTextAlignment m_alignment = NSTextAlignment::Left;
    long m_numberOfLines = 1;
    NSLineBreakMode m_lineBreakMode = NSLineBreakMode::ByTruncatingTail;
    bool m_adjustsFontSize = false;
    double m_minimumScaleFactor = 0;
    double m_preferredMaxLayoutWidth = 0;
    std::optional<UIColor> m_highlightedTextColor;
    bool m_highlighted = false;
    bool m_enabled = true;
    std::optional<UIColor> m_shadowColor;
    CGSize m_shadowOffset{0, -1};
    // The layouts last used, the latest first: a label drawn in two colours each frame (an outline,
    // then its fill) keeps both. The colour is part of a layout's options.
    mutable std::array<std::shared_ptr<TextLayout>, 2> m_layoutCache;
};
