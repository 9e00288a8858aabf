/*
 * Measures and draws a label's text through TextLayout objects, which hold the wrapped and cut
 * lines for one set of options. Measuring, line counting and drawing get their layout from
 * layoutForWidth, which keeps the two last used. Drawing runs from drawRect through the virtual
 * drawTextInRect to drawText, which picks the font scale and adds the shadow. A cached layout is
 * matched by its options and not by its text, so a change of text must go through textChanged.
 */
#include "UILabel.h"

#include "CGContext.h"
#include "TextLayout.h"

#include <cairo.h>

#include <cmath>

std::shared_ptr<UILabel> UILabel::create(CGRect frame)
{
    return std::make_shared<UILabel>(frame);
}

UILabel::UILabel(CGRect frame) : UIView(frame)
{
    setUserInteractionEnabled(false);
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
}

UILabel::~UILabel() = default;

void UILabel::textChanged()
{
    // The options don't hold the string, so a layout kept past this point would match again and
    // show the old text.
    m_layoutCache = {};
    setNeedsDisplay();
}

void UILabel::setText(const std::string& text)
{
    // The same string still goes through when attributed text is set, so that its styling is
    // dropped.
    if (m_text == text && !m_attributedText)
        return;
    m_text = text;
    m_attributedText.reset();
    textChanged();
}

NSAttributedString UILabel::attributedText() const
{
    if (m_attributedText)
        return *m_attributedText;
    NSAttributes attributes;
    attributes.font = m_font;
    attributes.foregroundColor = m_textColor;
    return NSAttributedString(m_text, attributes);
}

void UILabel::setAttributedText(const NSAttributedString& text)
{
    m_attributedText = text;
    // The plain copy is kept in step because sizeThatFits and drawText test m_text to see whether
    // there is anything to show.
    m_text = text.string();
    textChanged();
}

void UILabel::setFont(const UIFont& font)
{
    if (m_font == font)
        return;
    m_font = font;
    textChanged();
}

void UILabel::setTextColor(const UIColor& color)
{
    if (m_textColor == color)
        return;
    m_textColor = color;
    // The colour is part of each cached layout's options, unless the highlight colour stands in for it.
    if (m_highlighted && m_highlightedTextColor)
        textChanged();
    else
        setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    textChanged();
}

void UILabel::setNumberOfLines(long lines)
{
    if (m_numberOfLines == lines)
        return;
    // A negative count becomes 0, which means no limit.
    m_numberOfLines = std::max(0L, lines);
    textChanged();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode)
{
    if (m_lineBreakMode == mode)
        return;
    m_lineBreakMode = mode;
    textChanged();
}

void UILabel::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay(); // the colour is part of each cached layout's options
}

void UILabel::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    setNeedsDisplay(); // the colour is part of each cached layout's options
}

// Returns the layout for these limits, from the cache when the options are equal. A scale below 1
// shrinks the label's font, so 17 points at 0.8 gives 13.6; otherwise the font is used as it is.
std::shared_ptr<TextLayout> UILabel::layoutForWidth(double width, double height, long lines, double fontScale) const
{
    TextLayout::Options options;
    options.width = width;
    options.height = height;
    options.numberOfLines = lines;
    options.lineBreakMode = m_lineBreakMode;
    options.alignment = m_alignment;
    options.font = fontScale < 1 ? m_font.fontWithSize(m_font.pointSize() * fontScale) : m_font;
    UIColor color = m_textColor;
    if (m_highlighted && m_highlightedTextColor)
        color = *m_highlightedTextColor;
    // Dimming comes after the highlight choice, so a disabled label halves the alpha of whichever
    // colour it shows: 0.8 becomes 0.4.
    if (!m_enabled)
        color = color.colorWithAlphaComponent(color.alpha() * 0.5);
    options.color = color;
    if (m_layoutCache[0] && m_layoutCache[0]->options() == options)
        return m_layoutCache[0];
    // A hit in the second slot moves to the front, so two layouts used in turn both stay. A miss
    // pushes the front one back and drops the older.
    if (m_layoutCache[1] && m_layoutCache[1]->options() == options)
        std::swap(m_layoutCache[0], m_layoutCache[1]);
    else
        m_layoutCache = {std::make_shared<TextLayout>(attributedText(), options), m_layoutCache[0]};
    return m_layoutCache[0];
}

CGSize UILabel::sizeThatFits(CGSize size) const
{
    if (m_text.empty())
        return CGSizeZero;
    const double width = size.width > 0 ? size.width : (m_preferredMaxLayoutWidth > 0 ? m_preferredMaxLayoutWidth : 0);
    // A one-line label is measured without a width limit, so the result can be wider than the size
    // asked about.
    auto layout = layoutForWidth(m_numberOfLines == 1 ? 0 : width, 0, m_numberOfLines);
    const CGSize s = layout->size();
    // Rounded up, 40.2 to 41, so that a frame of this size is not narrower than the text.
    return CGSizeMake(std::ceil(s.width), std::ceil(s.height));
}

CGSize UILabel::intrinsicContentSize() const
{
    return sizeThatFits(CGSizeZero);
}

CGRect UILabel::textRectForBounds(CGRect bounds, long numberOfLines) const
{
    auto layout = layoutForWidth(bounds.size.width, bounds.size.height, numberOfLines);
    const CGSize s = layout->size();
    // Capped so that text taller than the bounds starts at their top edge; 20 points of text in 44
    // starts 12 down.
    const double height = std::min(s.height, bounds.size.height);
    return CGRectMake(bounds.origin.x, bounds.origin.y + (bounds.size.height - height) / 2, bounds.size.width, height);
}

long UILabel::visibleLineCount() const
{
    return layoutForWidth(bounds().size.width, bounds().size.height, m_numberOfLines)->lineCount();
}

std::string UILabel::shownText() const
{
    return layoutForWidth(bounds().size.width, bounds().size.height, m_numberOfLines)->shownText();
}

void UILabel::drawTextInRect(CGRect rect)
{
    drawText(rect, std::nullopt, true);
}

void UILabel::drawText(CGRect rect, std::optional<UIColor> strokeColor, bool withShadow) const
{
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c || m_text.empty())
        return;
    // A one-line label that shrinks its font to fit (not below the minimum scale).
    double fontScale = 1;
    if (m_adjustsFontSize && m_numberOfLines == 1 && !m_attributedText && rect.size.width > 0) {
        const double natural = layoutForWidth(0, 0, 1)->size().width;
        // Text 200 wide in a rect of 150 gives 0.75, or 0.8 if that is the minimum. With no
        // minimum set, 0.01 keeps the scale above zero.
        if (natural > rect.size.width)
            fontScale = std::max(m_minimumScaleFactor > 0 ? m_minimumScaleFactor : 0.01, rect.size.width / natural);
    }
    auto layout = layoutForWidth(rect.size.width, rect.size.height, m_numberOfLines, fontScale);
    const CGSize s = layout->size();
    // Centred vertically in the rect, as the phone's label does.
    const double y = rect.origin.y + (rect.size.height - s.height) / 2;
    const CGTextDrawingMode mode = CGContextGetTextDrawingMode(c);
    if (withShadow && m_shadowColor && !m_shadowColor->isClear() &&
        (m_shadowOffset.width != 0 || m_shadowOffset.height != 0)) {
        // The shadow copies the options in use, so it breaks its lines in the same width and
        // scaled font. It is built outside the cache and pushes neither kept layout out.
        TextLayout::Options shadowOptions = layout->options();
        shadowOptions.color = *m_shadowColor;
        NSAttributedString plain(m_text);
        TextLayout shadow(m_attributedText ? *m_attributedText : plain, shadowOptions);
        shadow.draw(c, {rect.origin.x + m_shadowOffset.width, y + m_shadowOffset.height}, mode, *m_shadowColor);
    }
    layout->draw(c, {rect.origin.x, y}, mode, strokeColor.value_or(layout->options().color));
}

void UILabel::drawRect(CGRect rect)
{
    (void)rect;
    // The whole bounds are laid out whatever part is asked for, since the text's position depends
    // on them.
    drawTextInRect(bounds());
}
