#pragma once

#include "UIGeometry.h"

#include <optional>
#include <vector>

struct CGContext;
using CGContextRef = CGContext*;

enum UIRectCorner : unsigned {
    UIRectCornerTopLeft = 1u << 0,
    UIRectCornerTopRight = 1u << 1,
    UIRectCornerBottomLeft = 1u << 2,
    UIRectCornerBottomRight = 1u << 3,
    UIRectCornerAllCorners = 0xFu,
};

enum class CGLineCap { Butt, Round, Square };
enum class CGLineJoin { Miter, Round, Bevel };

// A path of lines, arcs and curves in points (y down), with its stroke settings. A plain value.
class UIBezierPath {
public:
    struct Element {
        enum class Kind { Move, Line, Curve, Arc, Close } kind;
        CGPoint points[3]; // Move/Line: [0]; Curve: control 1, control 2, end; Arc: centre
        CGFloat radius = 0;
        CGFloat startAngle = 0;
        CGFloat endAngle = 0;
        bool clockwise = true;
    };

    UIBezierPath() = default;
    static UIBezierPath bezierPath() { return {}; }
    static UIBezierPath bezierPathWithRect(CGRect rect);
    static UIBezierPath bezierPathWithOvalInRect(CGRect rect);
    static UIBezierPath bezierPathWithRoundedRect(CGRect rect, CGFloat cornerRadius);
    static UIBezierPath bezierPathWithRoundedRect(CGRect rect, unsigned byRoundingCorners, CGSize cornerRadii);
    // Angles in radians from the positive x axis; clockwise as seen on the screen (y down).
    static UIBezierPath bezierPathWithArcCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
                                                bool clockwise);

    void moveToPoint(CGPoint point);
    void addLineToPoint(CGPoint point);
    void addCurveToPoint(CGPoint endPoint, CGPoint controlPoint1, CGPoint controlPoint2);
    void addQuadCurveToPoint(CGPoint endPoint, CGPoint controlPoint);
    void addArcWithCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void closePath();
    void appendPath(const UIBezierPath& other);
    void removeAllPoints();

    bool isEmpty() const { return m_elements.empty(); }
    CGPoint currentPoint() const { return m_current; }
    const std::vector<Element>& elements() const { return m_elements; }
    // The bounding box of the points and arcs (control points included).
    CGRect bounds() const;
    // A path made as a rectangle or rounded rectangle and not changed since fills `rect` wholly
    // but for corners of at most `radius`: what a renderer may clip to without a mask.
    struct SolidRect {
        CGRect rect;
        CGFloat radius;
    };
    const std::optional<SolidRect>& solidRect() const { return m_solidRect; }
    bool containsPoint(CGPoint point) const;

    CGFloat lineWidth() const { return m_lineWidth; }
    void setLineWidth(CGFloat width) { m_lineWidth = width; }
    CGLineCap lineCapStyle() const { return m_lineCap; }
    void setLineCapStyle(CGLineCap cap) { m_lineCap = cap; }
    CGLineJoin lineJoinStyle() const { return m_lineJoin; }
    void setLineJoinStyle(CGLineJoin join) { m_lineJoin = join; }
    bool usesEvenOddFillRule() const { return m_evenOdd; }
    void setUsesEvenOddFillRule(bool evenOdd) { m_evenOdd = evenOdd; }

    // Adds the path to a graphics context (replacing nothing: the caller begins a new path).
    void addToContext(CGContextRef context) const;
    // Fill or stroke in the current graphics context (inside drawRect) with its current colours.
    void fill() const;
    void stroke() const;
    // Intersects the current graphics context's clip with the path.
    void addClip() const;

private:
    std::vector<Element> m_elements;
    CGPoint m_current;
    CGFloat m_lineWidth = 1;
    CGLineCap m_lineCap = CGLineCap::Butt;
    CGLineJoin m_lineJoin = CGLineJoin::Miter;
    bool m_evenOdd = false;
    std::optional<SolidRect> m_solidRect;
};
