/*
 * Converts user-space rectangles to boxes of whole device pixels, and regions of such pixels back
 * to clips. inside() rounds inward and touched() outward, and partlyCovered() uses both to find
 * the pixels that a rounded rectangle may fill only in part. A box of zero width stands for
 * nothing.
 */
#include "DevicePixels.h"

#include <algorithm>
#include <cmath>

namespace {

// Device boxes farther out than this are not pixels of any surface (and would overflow an int).
constexpr double kFarthest = 1e7;

cairo_rectangle_int_t box(double left, double top, double right, double bottom)
{
    if (right <= left || bottom <= top || std::abs(left) > kFarthest || std::abs(top) > kFarthest ||
        right - left > kFarthest || bottom - top > kFarthest)
        return {0, 0, 0, 0};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

} // namespace

namespace DevicePixels {

bool axisAligned(cairo_t* cr)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // A quarter turn counts as not aligned too, while scaling and mirroring pass.
    return m.xy == 0 && m.yx == 0;
}

cairo_rectangle_int_t inside(cairo_t* cr, CGRect rect)
{
    if (!axisAligned(cr))
        return {0, 0, 0, 0};
    double x0 = CGRectGetMinX(rect), y0 = CGRectGetMinY(rect), x1 = CGRectGetMaxX(rect), y1 = CGRectGetMaxY(rect);
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    // Edges at 10.4 and 20.6 give 11 to 20 here and 10 to 21 in touched(). The tolerance lets an
    // edge that is off a whole pixel only by rounding count as on it. Min and max put mirrored
    // edges in order.
    return box(std::ceil(std::min(x0, x1) - 1e-6), std::ceil(std::min(y0, y1) - 1e-6),
               std::floor(std::max(x0, x1) + 1e-6), std::floor(std::max(y0, y1) + 1e-6));
}

cairo_rectangle_int_t touched(cairo_t* cr, CGRect rect)
{
    // All four corners are mapped, since under a rotation any of them can be the outermost.
    double xs[4] = {CGRectGetMinX(rect), CGRectGetMaxX(rect), CGRectGetMinX(rect), CGRectGetMaxX(rect)};
    double ys[4] = {CGRectGetMinY(rect), CGRectGetMinY(rect), CGRectGetMaxY(rect), CGRectGetMaxY(rect)};
    for (int i = 0; i < 4; ++i)
        cairo_user_to_device(cr, &xs[i], &ys[i]);
    return box(std::floor(*std::min_element(xs, xs + 4) + 1e-6), std::floor(*std::min_element(ys, ys + 4) + 1e-6),
               std::ceil(*std::max_element(xs, xs + 4) - 1e-6), std::ceil(*std::max_element(ys, ys + 4) - 1e-6));
}

cairo_rectangle_int_t clipBox(cairo_t* cr)
{
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    return touched(cr, CGRectMake(x0, y0, x1 - x0, y1 - y0));
}

cairo_rectangle_int_t reach(cairo_t* cr, const std::optional<CGRect>& extent)
{
    const cairo_rectangle_int_t clip = clipBox(cr);
    if (!extent)
        return clip;
    const cairo_rectangle_int_t own = touched(cr, *extent);
    const int left = std::max(clip.x, own.x), top = std::max(clip.y, own.y);
    const int right = std::min(clip.x + clip.width, own.x + own.width);
    const int bottom = std::min(clip.y + clip.height, own.y + own.height);
    if (right <= left || bottom <= top)
        return {0, 0, 0, 0};
    return {left, top, right - left, bottom - top};
}

cairo_region_t* partlyCovered(cairo_t* cr, CGRect rect, double radius)
{
    const cairo_rectangle_int_t all = touched(cr, rect);
    cairo_region_t* partly = cairo_region_create_rectangle(&all);
    if (!axisAligned(cr))
        return partly;
    // Two bands are wholly covered: the rectangle without its left and right radius, and without
    // its top and bottom radius. For 100 by 40 at the origin with radius 8 these are x 8 to 92 and
    // y 8 to 32, which leaves four 8 by 8 squares. The caller destroys the region.
    radius = std::max(0.0, std::min({radius, rect.size.width / 2, rect.size.height / 2}));
    for (const CGRect& band : {CGRectInset(rect, radius, 0), CGRectInset(rect, 0, radius)}) {
        const cairo_rectangle_int_t whole = inside(cr, band);
        if (whole.width > 0)
            cairo_region_subtract_rectangle(partly, &whole);
    }
    return partly;
}

void clip(cairo_t* cr, const cairo_region_t* region)
{
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    // The region is in device pixels, so its rectangles must be added without the user transform.
    // An empty region gives an empty path, which clips everything away.
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    for (int i = 0, count = cairo_region_num_rectangles(region); i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_clip(cr);
    cairo_set_matrix(cr, &user);
}

} // namespace DevicePixels
