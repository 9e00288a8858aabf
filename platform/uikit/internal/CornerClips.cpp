/*
 * Keeps a stack of the rounded clips in force and works out which drawing their curves can affect.
 * clip() clips to the plain rectangle when the corners can wait and records their squares in
 * device pixels; drawInPieces() compares a drawing's reach with those squares and repeats it under
 * the curves there. applyNow() serves drawing that cannot be repeated: it clips to the curves at
 * once and suspends deferral until resume(). Calls of clip() and end() must nest, because end()
 * drops the newest curve.
 */
#include "CornerClips.h"

#include "DevicePixels.h"

#include <algorithm>
#include <cmath>

namespace {

double clampedRadius(CGRect r, double radius)
{
    return std::min({radius, r.size.width / 2, r.size.height / 2});
}

} // namespace

void roundedRectPath(cairo_t* cr, CGRect r, double radius)
{
    cairo_new_path(cr);
    radius = clampedRadius(r, radius);
    if (radius <= 0) {
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
        return;
    }
    const double x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    // Starts each outline without a current point, so no line is drawn to the first arc. The arcs
    // run from the top right corner clockwise in user space, and cairo_arc joins them with the
    // straight edges.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

namespace {

bool meets(const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b)
{
    // Boxes that only share an edge do not meet: one at x 0 of width 8 and one at x 8 fail on 8 <
    // 8.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The device pixels of `rect`'s four corner squares, each as wide and high as the curve; nothing
// when the rectangle is not on whole pixels (then only the path itself clips exactly).
std::vector<cairo_rectangle_int_t> cornerSquares(cairo_t* cr, CGRect rect, double radius)
{
    if (!DevicePixels::axisAligned(cr))
        return {};
    const cairo_rectangle_int_t in = DevicePixels::inside(cr, rect);
    const cairo_rectangle_int_t out = DevicePixels::touched(cr, rect);
    // The two boxes agree only when each edge falls on a whole pixel. A left edge at 10.5 gives 11
    // inside and 10 touched, so no squares are returned.
    if (in.width <= 0 || in.x != out.x || in.y != out.y || in.width != out.width || in.height != out.height)
        return {};
    double rx = radius, ry = radius;
    cairo_user_to_device_distance(cr, &rx, &ry);
    // The distance is negative on a flipped axis, hence abs. The small tolerance keeps a rounding
    // error from adding a pixel: 16.0000000001 gives 16, while 16.5 gives 17.
    const int w = std::min(static_cast<int>(std::ceil(std::abs(rx) - 1e-6)), in.width);
    const int h = std::min(static_cast<int>(std::ceil(std::abs(ry) - 1e-6)), in.height);
    if (w <= 0 || h <= 0)
        return {};
    const int right = in.x + in.width - w, bottom = in.y + in.height - h;
    // Squares may overlap by a pixel: a width of 5 with radius 2.5 gives squares 3 wide at offsets
    // 0 and 2. cornersMet() merges them into a region, so the shared column is not drawn twice.
    return {{in.x, in.y, w, h}, {right, in.y, w, h}, {in.x, bottom, w, h}, {right, bottom, w, h}};
}

} // namespace

void CornerClips::subtractPartlyClipped(cairo_region_t* pixels) const
{
    for (const Curve& curve : m_curves)
        for (const auto& part : curve.partly)
            cairo_region_subtract_rectangle(pixels, &part);
}

void CornerClips::clip(cairo_t* cr, CGRect rect, double radius)
{
    radius = clampedRadius(rect, radius);
    Curve curve{{}, rect, radius, {}, {}};
    cairo_region_t* partly = DevicePixels::partlyCovered(cr, rect, radius);
    for (int i = 0, count = cairo_region_num_rectangles(partly); i < count; ++i)
        cairo_region_get_rectangle(partly, i, &curve.partly.emplace_back());
    cairo_region_destroy(partly);
    // Kept because the curve may be applied much later, when the context has another transform.
    cairo_get_matrix(cr, &curve.matrix);
    // While deferral is suspended the curve is clipped at once, as the drawing beneath cannot be
    // repeated. A radius of 0 also leaves no corners, and roundedRectPath() then gives the plain
    // rectangle.
    if (m_suspended == 0 && radius > 0)
        curve.corners = cornerSquares(cr, rect, radius);
    if (curve.corners.empty())
        roundedRectPath(cr, rect, radius);
    else
        cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr);
    if (!curve.corners.empty())
        ++m_deferred;
    m_curves.push_back(curve);
}

void CornerClips::end()
{
    // The same test as in clip(), so the count goes down only for a curve that raised it. There
    // must be a curve on the stack.
    if (!m_curves.back().corners.empty())
        --m_deferred;
    m_curves.pop_back();
}

// The caller destroys the region returned. Null means that no curve matters to this drawing.
cairo_region_t* CornerClips::cornersMet(const cairo_rectangle_int_t& reach) const
{
    if (!deferring() || reach.width <= 0)
        return nullptr;
    cairo_region_t* met = nullptr;
    for (const Curve& curve : m_curves) {
        for (const auto& corner : curve.corners) {
            if (!meets(corner, reach))
                continue;
            if (!met)
                met = cairo_region_create();
            cairo_region_union_rectangle(met, &corner);
        }
    }
    if (met)
        cairo_region_intersect_rectangle(met, &reach);
    return met;
}

void CornerClips::clipCurves(cairo_t* cr, const cairo_rectangle_int_t& pixels) const
{
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    for (const Curve& curve : m_curves) {
        if (std::none_of(curve.corners.begin(), curve.corners.end(),
                         [&](const auto& corner) { return meets(corner, pixels); }))
            continue;
        // Each curve is rebuilt in the transform it was given in. Successive clips intersect, so
        // nested curves all hold, and the caller's cairo_restore lifts them.
        cairo_set_matrix(cr, &curve.matrix);
        roundedRectPath(cr, curve.rect, curve.radius);
        cairo_clip(cr);
    }
    cairo_set_matrix(cr, &user);
}

void CornerClips::drawInPieces(cairo_t* cr, const std::optional<CGRect>& extent, const std::function<void()>& draw)
{
    const cairo_rectangle_int_t reach = DevicePixels::reach(cr, extent);
    cairo_region_t* corners = cornersMet(reach);
    if (!corners) {
        draw();
        return;
    }
    // Away from the corners the rectangle alone clips exactly.
    cairo_region_t* rest = cairo_region_create_rectangle(&reach);
    // For a 100 by 40 card with 8 pixel corners, drawn whole, this leaves a cross shape. The
    // drawing runs once for it and once for each of four 8 by 8 pieces, five times in all. The
    // pieces do not overlap, so translucent paint is laid on each pixel once.
    cairo_region_subtract(rest, corners);
    if (!cairo_region_is_empty(rest)) {
        cairo_save(cr);
        DevicePixels::clip(cr, rest);
        draw();
        cairo_restore(cr);
    }
    cairo_region_destroy(rest);
    // Each piece of a corner square under its curves, the mask no larger than the piece.
    for (int i = 0, count = cairo_region_num_rectangles(corners); i < count; ++i) {
        cairo_rectangle_int_t piece;
        cairo_region_get_rectangle(corners, i, &piece);
        cairo_region_t* one = cairo_region_create_rectangle(&piece);
        cairo_save(cr);
        DevicePixels::clip(cr, one);
        clipCurves(cr, piece);
        draw();
        cairo_restore(cr);
        cairo_region_destroy(one);
    }
    cairo_region_destroy(corners);
}

bool CornerClips::applyNow(cairo_t* cr, const std::optional<CGRect>& extent)
{
    if (!deferring())
        return false;
    const cairo_rectangle_int_t reach = DevicePixels::reach(cr, extent);
    cairo_region_t* corners = cornersMet(reach);
    if (!corners)
        return false;
    cairo_rectangle_int_t pixels;
    cairo_region_get_extents(corners, &pixels);
    cairo_region_destroy(corners);
    clipCurves(cr, pixels);
    // From here deferring() is false, so a nested applyNow() returns false and its caller must not
    // call resume().
    ++m_suspended;
    return true;
}

void CornerClips::resume()
{
    --m_suspended;
}
