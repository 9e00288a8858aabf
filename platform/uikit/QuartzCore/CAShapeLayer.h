/*
 * Declares a layer whose look is a path with optional fill and stroke colours, line settings and a
 * fill rule. The setters report through the inherited changed(), and drawInContext adds the shape
 * to the base layer's drawing.
 */
#pragma once

#include "CALayer.h"
#include "UIBezierPath.h"

#include <optional>

inline constexpr const char* kCAFillRuleNonZero = "non-zero";
inline constexpr const char* kCAFillRuleEvenOdd = "even-odd";

// A layer that fills and strokes a path (in its own coordinates).
class CAShapeLayer : public CALayer {
public:
    static std::shared_ptr<CAShapeLayer> layer();

    const UIBezierPath& path() const { return m_path; }
    void setPath(const UIBezierPath& path);
    // Fill black by default; std::nullopt fills nothing. Stroke nothing by default.
    const std::optional<UIColor>& fillColor() const { return m_fillColor; }
    void setFillColor(std::optional<UIColor> color);
    const std::optional<UIColor>& strokeColor() const { return m_strokeColor; }
    void setStrokeColor(std::optional<UIColor> color);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    // Built from the flag, so an unknown name given to setFillRule reads back as non-zero.
    std::string fillRule() const { return m_evenOdd ? kCAFillRuleEvenOdd : kCAFillRuleNonZero; }
    void setFillRule(const std::string& rule);
    const std::vector<double>& lineDashPattern() const { return m_dashes; }
    // Lengths of dashes and gaps in turn: {4, 2} draws 4 units and skips 2. An empty list sets no
    // dashes.
    void setLineDashPattern(std::vector<double> dashes);
    CGLineCap lineCap() const { return m_lineCap; }
    void setLineCap(CGLineCap cap);
    CGLineJoin lineJoin() const { return m_lineJoin; }
    void setLineJoin(CGLineJoin join);

    void drawInContext(CGContextRef context) const override;

private:
    UIBezierPath m_path;
    std::optional<UIColor> m_fillColor = UIColor::blackColor();
    // While this is empty nothing is stroked, whatever m_lineWidth says.
    std::optional<UIColor> m_strokeColor;
    double m_lineWidth = 1;
    bool m_evenOdd = false;
    std::vector<double> m_dashes;
    CGLineCap m_lineCap = CGLineCap::Butt;
    CGLineJoin m_lineJoin = CGLineJoin::Miter;
};
