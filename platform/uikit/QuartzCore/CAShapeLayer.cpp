/*
 * Keeps a path with its fill and stroke settings and paints them with cairo over whatever the base
 * layer draws. Setters store a value and call changed(); those for the colours, line width,
 * dashes, cap and join return early when the value is the same, which avoids needless redraws.
 * drawInContext reads the stored state afresh on each draw.
 */
#include "CAShapeLayer.h"

#include "CairoBridge.h"

#include <cairo.h>

std::shared_ptr<CAShapeLayer> CAShapeLayer::layer()
{
    return std::make_shared<CAShapeLayer>();
}

void CAShapeLayer::setPath(const UIBezierPath& path)
{
    m_path = path;
    changed();
}

void CAShapeLayer::setFillColor(std::optional<UIColor> color)
{
    if (m_fillColor == color)
        return;
    m_fillColor = std::move(color);
    changed();
}

void CAShapeLayer::setStrokeColor(std::optional<UIColor> color)
{
    if (m_strokeColor == color)
        return;
    m_strokeColor = std::move(color);
    changed();
}

void CAShapeLayer::setLineWidth(double width)
{
    if (m_lineWidth == width)
        return;
    m_lineWidth = width;
    changed();
}

void CAShapeLayer::setFillRule(const std::string& rule)
{
    // Any string other than kCAFillRuleEvenOdd selects the non-zero rule.
    m_evenOdd = rule == kCAFillRuleEvenOdd;
    changed();
}

void CAShapeLayer::setLineDashPattern(std::vector<double> dashes)
{
    if (m_dashes == dashes)
        return;
    m_dashes = std::move(dashes);
    changed();
}

void CAShapeLayer::setLineCap(CGLineCap cap)
{
    if (m_lineCap == cap)
        return;
    m_lineCap = cap;
    changed();
}

void CAShapeLayer::setLineJoin(CGLineJoin join)
{
    if (m_lineJoin == join)
        return;
    m_lineJoin = join;
    changed();
}

void CAShapeLayer::drawInContext(CGContextRef context) const
{
    CALayer::drawInContext(context);
    cairo_t* cr = CGContextGetCairo(context);
    // The base class content is already drawn; an empty path skips only the shape.
    if (m_path.isEmpty())
        return;
    cairo_save(cr);
    // Starts clean, since a path left over in cr would be filled and stroked along with this one.
    cairo_new_path(cr);
    m_path.addToContext(context);
    if (m_fillColor && !m_fillColor->isClear()) {
        cairo_set_fill_rule(cr, m_evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_set_source_rgba(cr, m_fillColor->red(), m_fillColor->green(), m_fillColor->blue(), m_fillColor->alpha());
        // The preserve form keeps the path for the stroke below; plain cairo_fill would clear it.
        cairo_fill_preserve(cr);
    }
    // Stroking after filling puts the inner half of the line over the fill: a width of 4 covers 2
    // units on each side of the path.
    if (m_strokeColor && !m_strokeColor->isClear() && m_lineWidth > 0) {
        cairo_set_line_width(cr, m_lineWidth);
        cairo_set_line_cap(cr, m_lineCap == CGLineCap::Round    ? CAIRO_LINE_CAP_ROUND
                               : m_lineCap == CGLineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                                : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, m_lineJoin == CGLineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                : m_lineJoin == CGLineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                  : CAIRO_LINE_JOIN_MITER);
        if (!m_dashes.empty())
            cairo_set_dash(cr, m_dashes.data(), static_cast<int>(m_dashes.size()), 0);
        cairo_set_source_rgba(cr, m_strokeColor->red(), m_strokeColor->green(), m_strokeColor->blue(),
                              m_strokeColor->alpha());
        cairo_stroke_preserve(cr);
    }
    // cairo_restore brings back the colour, line settings and fill rule but not the path, so the
    // path is dropped by hand.
    cairo_new_path(cr);
    cairo_restore(cr);
}
