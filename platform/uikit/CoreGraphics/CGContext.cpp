/*
 * Draws Core Graphics style on cairo: a context pointer stands for a cairo context, and cairo
 * itself holds the path, transform, clip and line settings. Cairo has one source where this
 * interface has a fill and a stroke colour, so those, with the text mode, sit in a record attached
 * to the cairo context. Fill and stroke calls load the matching colour into cairo just before
 * painting. Two stacks track the current context and the open picture contexts; beginning a
 * picture pushes on both, and ending it must take it off both. The stacks are shared without a
 * lock, so their calls must not overlap between threads.
 */
#include "CGContext.h"

#include "CairoBridge.h"
#include "ImageDrawing.h"
#include "UIImage.h"
#include "UIScreen.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

cairo_t* cr(CGContextRef c)
{
    return CGContextGetCairo(c);
}

// The part of the graphics state that cairo_save does not cover.
struct GState {
    UIColor fill = UIColor::blackColor();
    UIColor stroke = UIColor::blackColor();
    CGTextDrawingMode textMode = CGTextDrawingMode::Fill;
};

struct ContextData {
    GState current;
    std::vector<GState> saved;
};

// Cairo tells user data apart by the key's address, not its contents, so there must be just this
// one object.
cairo_user_data_key_t g_stateKey;

// Makes the record on first use, so any cairo context can be passed in without setup. Cairo runs
// the deleter when the context's last reference goes, and until then the returned reference stays
// valid.
ContextData& data(CGContextRef c)
{
    auto* d = static_cast<ContextData*>(cairo_get_user_data(cr(c), &g_stateKey));
    if (!d) {
        d = new ContextData();
        cairo_set_user_data(cr(c), &g_stateKey, d, [](void* p) { delete static_cast<ContextData*>(p); });
    }
    return *d;
}

std::vector<CGContextRef>& contextStack()
{
    static std::vector<CGContextRef> stack;
    return stack;
}

// Owns one reference to the surface and one to the cairo context, but has no destructor: popping
// an entry frees nothing, and UIGraphicsEndImageContext has to release both.
struct ImageContext {
    cairo_surface_t* surface;
    cairo_t* cr;
    double scale;
};

std::vector<ImageContext>& imageContexts()
{
    static std::vector<ImageContext> stack;
    return stack;
}

} // namespace

// Changes cairo's source only. The kept fill and stroke colours stay as they were, and the next
// fill or stroke call overrides this one.
void CGContextSetSourceColor(CGContextRef c, const UIColor& color)
{
    cairo_set_source_rgba(cr(c), color.red(), color.green(), color.blue(), color.alpha());
}

CGContextRef UIGraphicsGetCurrentContext()
{
    return contextStack().empty() ? nullptr : contextStack().back();
}

// Stores the bare pointer and takes no reference, so the context must outlive its place on the
// stack.
void UIGraphicsPushContext(CGContextRef context)
{
    contextStack().push_back(context);
}

void UIGraphicsPopContext()
{
    if (!contextStack().empty())
        contextStack().pop_back();
}

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, double scale)
{
    if (scale <= 0)
        scale = UIScreen::mainScreen().scale();
    // Rounds up so that a partly covered pixel still has room: 10.2 points at scale 2 is 20.4, so
    // 21 pixels. An empty size gives one pixel, not a surface without any.
    const int w = std::max(1, static_cast<int>(std::ceil(size.width * scale)));
    const int h = std::max(1, static_cast<int>(std::ceil(size.height * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    // Lets callers draw in points while the surface counts pixels.
    cairo_scale(cr, scale, scale);
    imageContexts().push_back({surface, cr, scale});
    UIGraphicsPushContext(CGContextFromCairo(cr));
}

void UIGraphicsBeginImageContext(CGSize size)
{
    UIGraphicsBeginImageContextWithOptions(size, false, 1.0);
}

// Takes the newest picture context, even if some other context has been pushed over it since. The
// picture stays open and can be drawn into further.
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext()
{
    if (imageContexts().empty())
        return nullptr;
    const ImageContext& top = imageContexts().back();
    cairo_surface_flush(top.surface);
    // Copy the pixels so later drawing does not change the picture handed out.
    const int w = cairo_image_surface_get_width(top.surface);
    const int h = cairo_image_surface_get_height(top.surface);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, top.surface, 0, 0);
    // Replaces the pixels, alpha included, instead of blending them over the copy.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto image = UIImageWithSurface(copy, top.scale);
    cairo_surface_destroy(copy);
    return image;
}

void UIGraphicsEndImageContext()
{
    if (imageContexts().empty())
        return;
    // A copy, since pop_back ends the life of the entry itself.
    ImageContext top = imageContexts().back();
    imageContexts().pop_back();
    auto& stack = contextStack();
    // Searches from the top because other contexts may have been pushed since and not popped. Only
    // the nearest match goes; entries above it stay in place.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (*it == CGContextFromCairo(top.cr)) {
            // A reverse iterator's base() lies one past its element, hence the step. In a stack of
            // three with the match at index 1, it.base() is index 2 and std::next(it).base() is
            // index 1. The erase invalidates `it`, so the loop has to end here.
            stack.erase(std::next(it).base());
            break;
        }
    }
    cairo_destroy(top.cr);
    cairo_surface_destroy(top.surface);
}

// Saves on both sides, the record here and cairo's own state. The two stacks must stay in step, so
// pair this with CGContextRestoreGState and not with a bare cairo_restore.
void CGContextSaveGState(CGContextRef c)
{
    auto& d = data(c);
    d.saved.push_back(d.current);
    cairo_save(cr(c));
}

void CGContextRestoreGState(CGContextRef c)
{
    auto& d = data(c);
    if (!d.saved.empty()) {
        d.current = d.saved.back();
        d.saved.pop_back();
    }
    cairo_restore(cr(c));
}

// Only notes the colour. It reaches cairo when something is filled, so the colour in force at that
// moment paints the whole path, whatever was set while the path was built.
void CGContextSetFillColorWithColor(CGContextRef c, const UIColor& color)
{
    data(c).current.fill = color;
}
void CGContextSetStrokeColorWithColor(CGContextRef c, const UIColor& color)
{
    data(c).current.stroke = color;
}
void CGContextSetRGBFillColor(CGContextRef c, double r, double g, double b, double a)
{
    data(c).current.fill = UIColor(r, g, b, a);
}
void CGContextSetRGBStrokeColor(CGContextRef c, double r, double g, double b, double a)
{
    data(c).current.stroke = UIColor(r, g, b, a);
}
UIColor CGContextGetFillColor(CGContextRef c)
{
    return data(c).current.fill;
}
UIColor CGContextGetStrokeColor(CGContextRef c)
{
    return data(c).current.stroke;
}
void CGContextSetLineWidth(CGContextRef c, double width)
{
    cairo_set_line_width(cr(c), width);
}

void CGContextSetLineJoin(CGContextRef c, CGLineJoin join)
{
    cairo_set_line_join(cr(c), join == CGLineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                               : join == CGLineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                           : CAIRO_LINE_JOIN_MITER);
}

void CGContextSetLineCap(CGContextRef c, CGLineCap cap)
{
    cairo_set_line_cap(cr(c), cap == CGLineCap::Round    ? CAIRO_LINE_CAP_ROUND
                              : cap == CGLineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_BUTT);
}

// A count of 0 turns dashing off and gives solid lines again.
void CGContextSetLineDash(CGContextRef c, double phase, const double* lengths, size_t count)
{
    cairo_set_dash(cr(c), lengths, static_cast<int>(count), phase);
}

void CGContextSetTextDrawingMode(CGContextRef c, CGTextDrawingMode mode)
{
    data(c).current.textMode = mode;
}

CGTextDrawingMode CGContextGetTextDrawingMode(CGContextRef c)
{
    // Looks the record up without making one, so asking leaves an untouched context untouched. The
    // fallback has to match the default in GState.
    auto* d = static_cast<ContextData*>(cairo_get_user_data(cr(c), &g_stateKey));
    return d ? d->current.textMode : CGTextDrawingMode::Fill;
}

// Changes the two kept colours and nothing else: a colour set afterwards brings its own alpha, and
// pictures and gradients are not affected.
void CGContextSetAlpha(CGContextRef c, double alpha)
{
    auto& d = data(c);
    d.current.fill = d.current.fill.colorWithAlphaComponent(alpha);
    d.current.stroke = d.current.stroke.colorWithAlphaComponent(alpha);
}

void CGContextBeginPath(CGContextRef c)
{
    cairo_new_path(cr(c));
}
void CGContextMoveToPoint(CGContextRef c, double x, double y)
{
    cairo_move_to(cr(c), x, y);
}
void CGContextAddLineToPoint(CGContextRef c, double x, double y)
{
    cairo_line_to(cr(c), x, y);
}
void CGContextAddRect(CGContextRef c, CGRect r)
{
    cairo_rectangle(cr(c), r.origin.x, r.origin.y, r.size.width, r.size.height);
}

void CGContextAddEllipseInRect(CGContextRef c, CGRect r)
{
    UIBezierPath::bezierPathWithOvalInRect(r).addToContext(c);
}

// From angle 0 to a quarter turn, flag 0 sweeps the 90 degrees from right of the centre to below
// it, while flag 1 goes the other way round through 270 degrees. If the path has a current point,
// cairo first joins it to the arc's start with a line.
void CGContextAddArc(CGContextRef c, double x, double y, double radius, double startAngle, double endAngle,
                     int clockwise)
{
    // The flag counts in the phone's unflipped drawing space, where 1 is clockwise; in view
    // coordinates (y down) that direction is the one of decreasing angles.
    if (clockwise)
        cairo_arc_negative(cr(c), x, y, radius, startAngle, endAngle);
    else
        cairo_arc(cr(c), x, y, radius, startAngle, endAngle);
}

void CGContextAddPath(CGContextRef c, const UIBezierPath& path)
{
    path.addToContext(c);
}
void CGContextClosePath(CGContextRef c)
{
    cairo_close_path(cr(c));
}

// Cairo empties the path after stroking, and likewise after filling, so a shape that needs both
// must be added twice.
void CGContextStrokePath(CGContextRef c)
{
    CGContextSetSourceColor(c, data(c).current.stroke);
    cairo_stroke(cr(c));
}

void CGContextFillPath(CGContextRef c)
{
    CGContextSetSourceColor(c, data(c).current.fill);
    // Set on each fill because cairo remembers the rule between calls.
    cairo_set_fill_rule(cr(c), CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr(c));
}

void CGContextEOFillPath(CGContextRef c)
{
    CGContextSetSourceColor(c, data(c).current.fill);
    cairo_set_fill_rule(cr(c), CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr(c));
    // Puts back the rule that the rest of the drawing expects, for code that fills through cairo
    // directly.
    cairo_set_fill_rule(cr(c), CAIRO_FILL_RULE_WINDING);
}

// Drops any path under construction, as do the other calls here that draw or clip to a given
// shape; otherwise the old path would be painted along with the rectangle.
void CGContextFillRect(CGContextRef c, CGRect rect)
{
    cairo_new_path(cr(c));
    CGContextAddRect(c, rect);
    CGContextFillPath(c);
}

void CGContextStrokeRect(CGContextRef c, CGRect rect)
{
    cairo_new_path(cr(c));
    CGContextAddRect(c, rect);
    CGContextStrokePath(c);
}

void CGContextClearRect(CGContextRef c, CGRect rect)
{
    // Keeps the clear operator from leaking into later drawing. The path is not part of what cairo
    // saves, so an unfinished one is lost all the same.
    cairo_save(cr(c));
    cairo_set_operator(cr(c), CAIRO_OPERATOR_CLEAR);
    cairo_new_path(cr(c));
    CGContextAddRect(c, rect);
    cairo_fill(cr(c));
    cairo_restore(cr(c));
}

// Intersects with the clip already there, so the area can only shrink; restoring an earlier saved
// state widens it again.
void CGContextClipToRect(CGContextRef c, CGRect rect)
{
    cairo_new_path(cr(c));
    CGContextAddRect(c, rect);
    cairo_clip(cr(c));
}

// Affects coordinates given from now on. Points already in the path keep their place, which holds
// for scaling and rotating too.
void CGContextTranslateCTM(CGContextRef c, double tx, double ty)
{
    cairo_translate(cr(c), tx, ty);
}
void CGContextScaleCTM(CGContextRef c, double sx, double sy)
{
    cairo_scale(cr(c), sx, sy);
}
void CGContextRotateCTM(CGContextRef c, double angle)
{
    cairo_rotate(cr(c), angle);
}

void CGContextAddCurveToPoint(CGContextRef c, double cp1x, double cp1y, double cp2x, double cp2y, double x, double y)
{
    cairo_curve_to(cr(c), cp1x, cp1y, cp2x, cp2y, x, y);
}

void CGContextAddQuadCurveToPoint(CGContextRef c, double cpx, double cpy, double x, double y)
{
    // The quadratic curve as the cubic with control points two thirds of the way to (cpx, cpy).
    double x0 = x, y0 = y;
    if (cairo_has_current_point(cr(c)))
        cairo_get_current_point(cr(c), &x0, &y0);
    // From (0, 0) with control (30, 0) to (30, 30), the cubic's control points are (20, 0) and
    // (30, 10).
    cairo_curve_to(cr(c), x0 + 2.0 / 3 * (cpx - x0), y0 + 2.0 / 3 * (cpy - y0), x + 2.0 / 3 * (cpx - x),
                   y + 2.0 / 3 * (cpy - y), x, y);
}

// For a path at (0, 0), corner (10, 0), end (10, 10) and radius 4, the angle is 90 degrees and
// `along` is 4. The tangent points are (6, 0) and (10, 4), the centre is (6, 4), and the arc runs
// from -90 to 0 degrees.
void CGContextAddArcToPoint(CGContextRef c, double x1, double y1, double x2, double y2, double radius)
{
    // Without a current point the start falls on the corner, so `la` is 0 and the call just moves
    // there.
    double x0 = x1, y0 = y1;
    if (cairo_has_current_point(cr(c)))
        cairo_get_current_point(cr(c), &x0, &y0);
    // Unit vectors from the corner (x1, y1) back to the start and on to the end.
    const double ax = x0 - x1, ay = y0 - y1, bx = x2 - x1, by = y2 - y1;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    const double cross = ax * by - ay * bx;
    // No arc fits when the radius is not positive, a side has no length or the three points lie on
    // one line. The divisions below would then have zero divisors, so a plain line to the corner
    // is drawn.
    if (radius <= 0 || la == 0 || lb == 0 || std::abs(cross) < 1e-12) {
        cairo_line_to(cr(c), x1, y1);
        return;
    }
    const double ux = ax / la, uy = ay / la, vx = bx / lb, vy = by / lb;
    // Rounding can push the dot product slightly past 1 or -1, where acos gives NaN.
    const double angle = std::acos(std::clamp(ux * vx + uy * vy, -1.0, 1.0));
    const double along = radius / std::tan(angle / 2); // from the corner to each tangent point
    const double t1x = x1 + ux * along, t1y = y1 + uy * along;
    const double t2x = x1 + vx * along, t2y = y1 + vy * along;
    // The centre lies along the bisector, `radius / sin(angle / 2)` from the corner.
    const double bisX = ux + vx, bisY = uy + vy, bisLength = std::hypot(bisX, bisY);
    const double centreDistance = radius / std::sin(angle / 2);
    const double cx = x1 + bisX / bisLength * centreDistance, cy = y1 + bisY / bisLength * centreDistance;
    cairo_line_to(cr(c), t1x, t1y);
    const double start = std::atan2(t1y - cy, t1x - cx), end = std::atan2(t2y - cy, t2x - cx);
    // The sign of `cross` tells which way the corner turns, and so which direction gives the short
    // arc between the tangent points and not the long way round.
    if (cross > 0)
        cairo_arc_negative(cr(c), cx, cy, radius, start, end);
    else
        cairo_arc(cr(c), cx, cy, radius, start, end);
}

void CGContextFillEllipseInRect(CGContextRef c, CGRect rect)
{
    cairo_new_path(cr(c));
    CGContextAddEllipseInRect(c, rect);
    CGContextFillPath(c);
}

void CGContextStrokeEllipseInRect(CGContextRef c, CGRect rect)
{
    cairo_new_path(cr(c));
    CGContextAddEllipseInRect(c, rect);
    CGContextStrokePath(c);
}

void CGContextStrokeLineSegments(CGContextRef c, const CGPoint* points, size_t count)
{
    cairo_new_path(cr(c));
    // Writing i + 1 < count keeps a count of 0 from wrapping round, and leaves out an unpaired
    // last point: five points give two lines. All segments go into one stroke, so a translucent
    // colour does not darken where they cross.
    for (size_t i = 0; i + 1 < count; i += 2) {
        cairo_move_to(cr(c), points[i].x, points[i].y);
        cairo_line_to(cr(c), points[i + 1].x, points[i + 1].y);
    }
    CGContextStrokePath(c);
}

void CGContextClip(CGContextRef c)
{
    cairo_set_fill_rule(cr(c), CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr(c));
}

CGGradientRef CGGradientCreateWithColors(std::vector<UIColor> colors, std::vector<double> locations)
{
    // Locations that do not match the colours in number are dropped and spread evenly: three
    // colours get 0, 0.5 and 1, a single one gets 0. paintGradient indexes both lists together and
    // relies on equal lengths.
    if (locations.size() != colors.size()) {
        locations.clear();
        for (size_t i = 0; i < colors.size(); ++i)
            locations.push_back(colors.size() > 1 ? static_cast<double>(i) / static_cast<double>(colors.size() - 1)
                                                  : 0);
    }
    return std::make_shared<const CGGradient>(CGGradient{std::move(colors), std::move(locations)});
}

namespace {

// Fills the clip area with `pattern` after adding the gradient's stops; the ends extend only when
// both options ask for it (Cairo extends both ends or neither), otherwise nothing lies beyond them.
void paintGradient(CGContextRef c, cairo_pattern_t* pattern, const CGGradient& gradient, unsigned options)
{
    for (size_t i = 0; i < gradient.colors.size(); ++i) {
        const UIColor& color = gradient.colors[i];
        cairo_pattern_add_color_stop_rgba(pattern, gradient.locations[i], color.red(), color.green(), color.blue(),
                                          color.alpha());
    }
    const unsigned both = kCGGradientDrawsBeforeStartLocation | kCGGradientDrawsAfterEndLocation;
    cairo_pattern_set_extend(pattern, (options & both) == both ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    // Keeps the pattern from staying behind as the context's source.
    cairo_save(cr(c));
    cairo_set_source(cr(c), pattern);
    cairo_paint(cr(c));
    cairo_restore(cr(c));
    // Releases the caller's pattern: paintGradient takes over the reference it is given, so
    // callers must not use or destroy the pattern afterwards.
    cairo_pattern_destroy(pattern);
}

} // namespace

void CGContextDrawLinearGradient(CGContextRef c, const CGGradientRef& gradient, CGPoint startPoint, CGPoint endPoint,
                                 unsigned options)
{
    // Checked before the pattern is created, so leaving early has nothing to release.
    if (!c || !gradient || gradient->colors.empty())
        return;
    paintGradient(c, cairo_pattern_create_linear(startPoint.x, startPoint.y, endPoint.x, endPoint.y), *gradient,
                  options);
}

void CGContextDrawRadialGradient(CGContextRef c, const CGGradientRef& gradient, CGPoint startCenter, double startRadius,
                                 CGPoint endCenter, double endRadius, unsigned options)
{
    if (!c || !gradient || gradient->colors.empty())
        return;
    paintGradient(
        c, cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius),
        *gradient, options);
}

void CGContextDrawImage(CGContextRef c, CGRect rect, const UIImage& image)
{
    // Stretches to the rectangle without keeping the picture's proportions.
    if (c)
        ImageDrawing::draw(c, image, rect, UIViewContentMode::ScaleToFill);
}
