/*
 * Records a path as a list of elements and replays it into a cairo context when it is drawn,
 * clipped or measured. The add methods also keep m_current, the point where the next segment
 * starts. m_solidRect remembers the rectangle and corner radius a path was built from, and every
 * edit clears it. Drawing works on the current graphics context and does nothing without one,
 * while bounds and containsPoint use a private scratch context.
 */
#include "UIBezierPath.h"

#include "CGContext.h"
#include "CairoBridge.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;

}

UIBezierPath UIBezierPath::bezierPathWithRect(CGRect rect)
{
    // A negative size is turned into a positive one, so the corners below run clockwise on a
    // y-down screen.
    rect = CGRectStandardize(rect);
    UIBezierPath path;
    path.moveToPoint(rect.origin);
    path.addLineToPoint({CGRectGetMaxX(rect), rect.origin.y});
    path.addLineToPoint({CGRectGetMaxX(rect), CGRectGetMaxY(rect)});
    path.addLineToPoint({rect.origin.x, CGRectGetMaxY(rect)});
    path.closePath();
    // This must come last, because each call above resets m_solidRect.
    path.m_solidRect = SolidRect{rect, 0};
    return path;
}

UIBezierPath UIBezierPath::bezierPathWithOvalInRect(CGRect rect)
{
    rect = CGRectStandardize(rect);
    // Four cubic quarters (the usual 0.5523 control distance).
    const double k = 0.5522847498;
    const double cx = CGRectGetMidX(rect), cy = CGRectGetMidY(rect);
    const double rx = rect.size.width / 2, ry = rect.size.height / 2;
    // Starts at the rightmost point and goes through the bottom, left and top. For a 100 by 50
    // rectangle at the origin the start is (100, 25), and the first quarter ends at (50, 50) with
    // control points near (100, 38.8) and (77.6, 50).
    UIBezierPath path;
    path.moveToPoint({cx + rx, cy});
    path.addCurveToPoint({cx, cy + ry}, {cx + rx, cy + k * ry}, {cx + k * rx, cy + ry});
    path.addCurveToPoint({cx - rx, cy}, {cx - k * rx, cy + ry}, {cx - rx, cy + k * ry});
    path.addCurveToPoint({cx, cy - ry}, {cx - rx, cy - k * ry}, {cx - k * rx, cy - ry});
    path.addCurveToPoint({cx + rx, cy}, {cx + k * rx, cy - ry}, {cx + rx, cy - k * ry});
    path.closePath();
    return path;
}

UIBezierPath UIBezierPath::bezierPathWithRoundedRect(CGRect rect, CGFloat cornerRadius)
{
    return bezierPathWithRoundedRect(rect, UIRectCornerAllCorners, {cornerRadius, cornerRadius});
}

UIBezierPath UIBezierPath::bezierPathWithRoundedRect(CGRect rect, unsigned corners, CGSize radii)
{
    rect = CGRectStandardize(rect);
    // The radius is held to half the shorter side, so neighbouring arcs cannot overlap, and to at
    // least 0. A 100 by 40 rectangle asked for 30 gets 20.
    const double r = std::max(0.0, std::min({radii.width, rect.size.width / 2, rect.size.height / 2}));
    const double x0 = rect.origin.x, y0 = rect.origin.y, x1 = CGRectGetMaxX(rect), y1 = CGRectGetMaxY(rect);
    const double tl = (corners & UIRectCornerTopLeft) ? r : 0;
    const double tr = (corners & UIRectCornerTopRight) ? r : 0;
    const double br = (corners & UIRectCornerBottomRight) ? r : 0;
    const double bl = (corners & UIRectCornerBottomLeft) ? r : 0;
    UIBezierPath path;
    // Goes clockwise from the top edge. Each edge stops one radius short of a rounded corner, and
    // the arc that follows starts at that very point. A square corner has radius 0, so its edge
    // reaches the corner and the arc is skipped.
    path.moveToPoint({x0 + tl, y0});
    path.addLineToPoint({x1 - tr, y0});
    if (tr > 0)
        path.addArcWithCenter({x1 - tr, y0 + tr}, tr, -kPi / 2, 0, true);
    path.addLineToPoint({x1, y1 - br});
    if (br > 0)
        path.addArcWithCenter({x1 - br, y1 - br}, br, 0, kPi / 2, true);
    path.addLineToPoint({x0 + bl, y1});
    if (bl > 0)
        path.addArcWithCenter({x0 + bl, y1 - bl}, bl, kPi / 2, kPi, true);
    path.addLineToPoint({x0, y0 + tl});
    if (tl > 0)
        path.addArcWithCenter({x0 + tl, y0 + tl}, tl, kPi, 3 * kPi / 2, true);
    path.closePath();
    path.m_solidRect = SolidRect{rect, r};
    return path;
}

UIBezierPath UIBezierPath::bezierPathWithArcCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
                                                   bool clockwise)
{
    UIBezierPath path;
    path.addArcWithCenter(center, radius, startAngle, endAngle, clockwise);
    return path;
}

void UIBezierPath::moveToPoint(CGPoint point)
{
    m_solidRect.reset();
    Element e{Element::Kind::Move, {point, {}, {}}};
    m_elements.push_back(e);
    m_current = point;
}

void UIBezierPath::addLineToPoint(CGPoint point)
{
    m_solidRect.reset();
    Element e{Element::Kind::Line, {point, {}, {}}};
    m_elements.push_back(e);
    m_current = point;
}

void UIBezierPath::addCurveToPoint(CGPoint endPoint, CGPoint controlPoint1, CGPoint controlPoint2)
{
    m_solidRect.reset();
    Element e{Element::Kind::Curve, {controlPoint1, controlPoint2, endPoint}};
    m_elements.push_back(e);
    m_current = endPoint;
}

void UIBezierPath::addQuadCurveToPoint(CGPoint endPoint, CGPoint controlPoint)
{
    // The cubic with the same shape as the quadratic.
    const CGPoint p0 = m_current;
    // Each control point lies two thirds of the way from an end point to the quadratic's control
    // point. From (0, 0) to (6, 0) with control point (3, 6), they are (2, 4) and (4, 4).
    const CGPoint c1{p0.x + 2.0 / 3.0 * (controlPoint.x - p0.x), p0.y + 2.0 / 3.0 * (controlPoint.y - p0.y)};
    const CGPoint c2{endPoint.x + 2.0 / 3.0 * (controlPoint.x - endPoint.x),
                     endPoint.y + 2.0 / 3.0 * (controlPoint.y - endPoint.y)};
    addCurveToPoint(endPoint, c1, c2);
}

void UIBezierPath::addArcWithCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
                                    bool clockwise)
{
    m_solidRect.reset();
    // For an arc, points[0] holds the centre, not a point on the path.
    Element e{Element::Kind::Arc, {center, {}, {}}};
    e.radius = radius;
    e.startAngle = startAngle;
    e.endAngle = endAngle;
    e.clockwise = clockwise;
    m_elements.push_back(e);
    // The pen ends on the circle at endAngle: centre (10, 10), radius 5 and angle 0 give (15, 10).
    // A quadratic curve added next starts its calculation from here.
    m_current = {center.x + radius * std::cos(endAngle), center.y + radius * std::sin(endAngle)};
}

void UIBezierPath::closePath()
{
    m_solidRect.reset();
    m_elements.push_back(Element{Element::Kind::Close, {}});
    // Closing returns the pen to the start of the subpath, found by walking back to the latest
    // Move.
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        if (it->kind == Element::Kind::Move) {
            m_current = it->points[0];
            break;
        }
    }
}

void UIBezierPath::appendPath(const UIBezierPath& other)
{
    m_solidRect.reset();
    m_elements.insert(m_elements.end(), other.m_elements.begin(), other.m_elements.end());
    // Appending an empty path leaves the pen where it was.
    if (!other.m_elements.empty())
        m_current = other.m_current;
}

void UIBezierPath::removeAllPoints()
{
    m_solidRect.reset();
    m_elements.clear();
    m_current = {};
}

// Adds to whatever path the context already holds, so callers that want this path alone clear it
// first. cairo joins an arc to the current point with a straight line when there is one.
void UIBezierPath::addToContext(CGContextRef context) const
{
    cairo_t* cr = CGContextGetCairo(context);
    for (const Element& e : m_elements) {
        switch (e.kind) {
        case Element::Kind::Move:
            cairo_move_to(cr, e.points[0].x, e.points[0].y);
            break;
        case Element::Kind::Line:
            cairo_line_to(cr, e.points[0].x, e.points[0].y);
            break;
        case Element::Kind::Curve:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                           e.points[2].y);
            break;
        case Element::Kind::Arc:
            // Clockwise on a y-down screen is the direction of growing angles.
            if (e.clockwise)
                cairo_arc(cr, e.points[0].x, e.points[0].y, e.radius, e.startAngle, e.endAngle);
            else
                cairo_arc_negative(cr, e.points[0].x, e.points[0].y, e.radius, e.startAngle, e.endAngle);
            break;
        case Element::Kind::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

namespace {
// One context lives for the whole process and is used for geometry only, so a single pixel is
// enough. Its path is shared state: callers clear it before and after use.
cairo_t* scratchContext()
{
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    static cairo_t* cr = cairo_create(surface);
    return cr;
}
} // namespace

CGRect UIBezierPath::bounds() const
{
    if (m_elements.empty())
        return CGRectZero;
    cairo_t* cr = scratchContext();
    cairo_new_path(cr);
    addToContext(CGContextFromCairo(cr));
    double x0, y0, x1, y1;
    // Measures the outline itself, without the line width. Curves count by their real extent, not
    // by their control points.
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

bool UIBezierPath::containsPoint(CGPoint point) const
{
    cairo_t* cr = scratchContext();
    cairo_new_path(cr);
    addToContext(CGContextFromCairo(cr));
    // Set on each call, because the shared context still has the rule of the last path tested.
    // cairo_in_fill ignores the surface size and the clip, so points far outside the single pixel
    // are tested correctly.
    cairo_set_fill_rule(cr, m_evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    const bool inside = cairo_in_fill(cr, point.x, point.y);
    cairo_new_path(cr);
    return inside;
}

void UIBezierPath::fill() const
{
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    // Drops any path left in the context, which would otherwise be filled along with this one.
    cairo_new_path(CGContextGetCairo(c));
    addToContext(c);
    if (m_evenOdd)
        CGContextEOFillPath(c);
    else
        CGContextFillPath(c);
}

void UIBezierPath::stroke() const
{
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    // Saving keeps this path's line width, cap and join from leaking into later drawing. cairo
    // does not save the path itself, hence the clearing on the next line.
    cairo_save(CGContextGetCairo(c));
    cairo_new_path(CGContextGetCairo(c));
    addToContext(c);
    cairo_set_line_width(CGContextGetCairo(c), m_lineWidth);
    CGContextSetLineCap(c, m_lineCap);
    CGContextSetLineJoin(c, m_lineJoin);
    CGContextStrokePath(c);
    cairo_restore(CGContextGetCairo(c));
}

void UIBezierPath::addClip() const
{
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    cairo_new_path(CGContextGetCairo(c));
    addToContext(c);
    // The rule has to be set before cairo_clip, which uses it to decide what is inside. The new
    // clip is intersected with the present one, so it can only shrink the drawable area. No save
    // or restore surrounds it, since the clip must outlast this call; a caller that wants it
    // undone saves the graphics state beforehand.
    cairo_set_fill_rule(CGContextGetCairo(c), m_evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(CGContextGetCairo(c));
}
