/*
 * Gives plain value types for points, sizes, rectangles, edge insets and affine transforms, with
 * inline functions that take them by value or const reference and return new ones, so there is no
 * shared state and no required order of calls. The edge queries normalise a rectangle first, so a
 * flipped one answers like its upright form, while equality, offsetting and insetting by edges
 * work on the fields as stored. Transforms come from the Make functions, are combined through one
 * concatenation and are then applied to points, sizes or rectangles.
 */
#pragma once

#include <algorithm>
#include <cmath>

// Points, sizes, rectangles, edge insets and affine transforms, in points (doubles), y growing down.
using CGFloat = double;

struct CGPoint {
    CGFloat x = 0;
    CGFloat y = 0;
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    CGFloat width = 0;
    CGFloat height = 0;
    bool operator==(const CGSize&) const = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
    bool operator==(const CGRect&) const = default;
};

struct UIEdgeInsets {
    CGFloat top = 0;
    CGFloat left = 0;
    CGFloat bottom = 0;
    CGFloat right = 0;
    bool operator==(const UIEdgeInsets&) const = default;
};

// [a b 0; c d 0; tx ty 1], applied as x' = a x + c y + tx, y' = b x + d y + ty.
struct CGAffineTransform {
    // The defaults form the identity, so a default-constructed transform leaves points where they
    // are; with a and d at zero it would collapse each point onto the origin.
    CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const CGAffineTransform&) const = default;
};

inline constexpr CGPoint CGPointZero{};
inline constexpr CGSize CGSizeZero{};
inline constexpr CGRect CGRectZero{};
inline constexpr UIEdgeInsets UIEdgeInsetsZero{};
inline constexpr CGAffineTransform CGAffineTransformIdentity{};

inline CGPoint CGPointMake(CGFloat x, CGFloat y)
{
    return {x, y};
}
inline CGSize CGSizeMake(CGFloat w, CGFloat h)
{
    return {w, h};
}
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat w, CGFloat h)
{
    return {{x, y}, {w, h}};
}
inline UIEdgeInsets UIEdgeInsetsMake(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right)
{
    return {top, left, bottom, right};
}

inline bool CGPointEqualToPoint(CGPoint a, CGPoint b)
{
    return a == b;
}
inline bool CGSizeEqualToSize(CGSize a, CGSize b)
{
    return a == b;
}
// Compares the stored fields exactly, without tolerance or normalising: {10, 0, -10, 5} and {0, 0,
// 10, 5} cover the same area but are not equal.
inline bool CGRectEqualToRect(CGRect a, CGRect b)
{
    return a == b;
}
inline bool UIEdgeInsetsEqualToEdgeInsets(UIEdgeInsets a, UIEdgeInsets b)
{
    return a == b;
}

// A rectangle with a negative width or height is read as its normalised form, as on the phone.
inline CGRect CGRectStandardize(CGRect r)
{
    // The origin moves to the opposite edge before the sign is flipped: x 10 with width -4 becomes
    // x 6 with width 4.
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}
inline CGFloat CGRectGetMinX(CGRect r)
{
    return CGRectStandardize(r).origin.x;
}
inline CGFloat CGRectGetMinY(CGRect r)
{
    return CGRectStandardize(r).origin.y;
}
inline CGFloat CGRectGetMaxX(CGRect r)
{
    r = CGRectStandardize(r);
    return r.origin.x + r.size.width;
}
inline CGFloat CGRectGetMaxY(CGRect r)
{
    r = CGRectStandardize(r);
    return r.origin.y + r.size.height;
}
inline CGFloat CGRectGetMidX(CGRect r)
{
    return (CGRectGetMinX(r) + CGRectGetMaxX(r)) / 2;
}
inline CGFloat CGRectGetMidY(CGRect r)
{
    return (CGRectGetMinY(r) + CGRectGetMaxY(r)) / 2;
}
inline CGFloat CGRectGetWidth(CGRect r)
{
    return std::fabs(r.size.width);
}
inline CGFloat CGRectGetHeight(CGRect r)
{
    return std::fabs(r.size.height);
}
// One zero dimension is enough to be empty. A negative width is not, since it stands for a real
// area once normalised.
inline bool CGRectIsEmpty(CGRect r)
{
    return r.size.width == 0 || r.size.height == 0;
}

// Half-open on the far edges, like the phone: (x, y) inside when minX <= x < maxX and minY <= y < maxY.
inline bool CGRectContainsPoint(CGRect r, CGPoint p)
{
    return p.x >= CGRectGetMinX(r) && p.x < CGRectGetMaxX(r) && p.y >= CGRectGetMinY(r) && p.y < CGRectGetMaxY(r);
}
// The far edges may coincide here, unlike in the point test, so a rectangle contains itself.
inline bool CGRectContainsRect(CGRect outer, CGRect inner)
{
    return CGRectGetMinX(inner) >= CGRectGetMinX(outer) && CGRectGetMaxX(inner) <= CGRectGetMaxX(outer) &&
           CGRectGetMinY(inner) >= CGRectGetMinY(outer) && CGRectGetMaxY(inner) <= CGRectGetMaxY(outer);
}
// The comparisons are strict, so rectangles that merely share an edge do not intersect: 0 to 10
// and 10 to 20 give false.
inline bool CGRectIntersectsRect(CGRect a, CGRect b)
{
    return CGRectGetMinX(a) < CGRectGetMaxX(b) && CGRectGetMinX(b) < CGRectGetMaxX(a) &&
           CGRectGetMinY(a) < CGRectGetMaxY(b) && CGRectGetMinY(b) < CGRectGetMaxY(a);
}
// The overlap, or CGRectZero when the rectangles do not meet.
inline CGRect CGRectIntersection(CGRect a, CGRect b)
{
    // The overlap runs from the larger near edge to the smaller far edge: 0 to 10 and 6 to 20 give
    // 6 to 10, a width of 4.
    const CGFloat x0 = std::max(CGRectGetMinX(a), CGRectGetMinX(b));
    const CGFloat y0 = std::max(CGRectGetMinY(a), CGRectGetMinY(b));
    const CGFloat x1 = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b));
    const CGFloat y1 = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
    if (x1 <= x0 || y1 <= y0)
        return CGRectZero;
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}
inline CGRect CGRectUnion(CGRect a, CGRect b)
{
    // An empty rectangle adds nothing, wherever its origin lies; otherwise a union started from
    // CGRectZero would stretch to the origin. When both are empty the result is b.
    if (CGRectIsEmpty(a))
        return CGRectStandardize(b);
    if (CGRectIsEmpty(b))
        return CGRectStandardize(a);
    const CGFloat x0 = std::min(CGRectGetMinX(a), CGRectGetMinX(b));
    const CGFloat y0 = std::min(CGRectGetMinY(a), CGRectGetMinY(b));
    return CGRectMake(x0, y0, std::max(CGRectGetMaxX(a), CGRectGetMaxX(b)) - x0,
                      std::max(CGRectGetMaxY(a), CGRectGetMaxY(b)) - y0);
}
// Each side moves by dx or dy, so the size changes by twice that; negative values grow the
// rectangle.
inline CGRect CGRectInset(CGRect r, CGFloat dx, CGFloat dy)
{
    r = CGRectStandardize(r);
    return CGRectMake(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
}
inline CGRect CGRectOffset(CGRect r, CGFloat dx, CGFloat dy)
{
    return CGRectMake(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
}
// Rounds outwards so that the result covers the input: x 0.4 with width 1.2 ends at 1.6 and
// becomes x 0 with width 2.
inline CGRect CGRectIntegral(CGRect r)
{
    r = CGRectStandardize(r);
    const CGFloat x0 = std::floor(r.origin.x), y0 = std::floor(r.origin.y);
    return CGRectMake(x0, y0, std::ceil(r.origin.x + r.size.width) - x0, std::ceil(r.origin.y + r.size.height) - y0);
}
// Each inset moves its own edge: a width of 100 with left 8 and right 12 becomes 80, starting 8
// further right.
inline CGRect UIEdgeInsetsInsetRect(CGRect r, UIEdgeInsets insets)
{
    return CGRectMake(r.origin.x + insets.left, r.origin.y + insets.top, r.size.width - insets.left - insets.right,
                      r.size.height - insets.top - insets.bottom);
}

inline CGAffineTransform CGAffineTransformMake(CGFloat a, CGFloat b, CGFloat c, CGFloat d, CGFloat tx, CGFloat ty)
{
    return {a, b, c, d, tx, ty};
}
inline CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty)
{
    return {1, 0, 0, 1, tx, ty};
}
inline CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy)
{
    return {sx, 0, 0, sy, 0, 0};
}
// The angle is in radians. With y growing down, a positive angle turns clockwise on the screen: a
// quarter turn takes (1, 0) to (0, 1).
inline CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle)
{
    const CGFloat c = std::cos(angle), s = std::sin(angle);
    return {c, s, -s, c, 0, 0};
}
// An exact test: a rotation by a full turn leaves a tiny sine behind and does not count as the
// identity.
inline bool CGAffineTransformIsIdentity(const CGAffineTransform& t)
{
    return t == CGAffineTransformIdentity;
}
inline bool CGAffineTransformEqualToTransform(const CGAffineTransform& a, const CGAffineTransform& b)
{
    return a == b;
}
// t1 then t2.
inline CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1, const CGAffineTransform& t2)
{
    // The order matters: scaling by 2 and then moving by 5 gives tx 5, while moving first and then
    // scaling gives tx 10.
    return {t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,           t1.c * t2.a + t1.d * t2.c,
            t1.c * t2.b + t1.d * t2.d, t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}
// The new transform applies `t` after first translating, scaling or rotating (as on the phone).
inline CGAffineTransform CGAffineTransformTranslate(const CGAffineTransform& t, CGFloat tx, CGFloat ty)
{
    // The new step goes first in the concatenation, so its distance passes through t: moving by 5
    // under a scale of 2 shifts by 10.
    return CGAffineTransformConcat(CGAffineTransformMakeTranslation(tx, ty), t);
}
inline CGAffineTransform CGAffineTransformScale(const CGAffineTransform& t, CGFloat sx, CGFloat sy)
{
    return CGAffineTransformConcat(CGAffineTransformMakeScale(sx, sy), t);
}
inline CGAffineTransform CGAffineTransformRotate(const CGAffineTransform& t, CGFloat angle)
{
    return CGAffineTransformConcat(CGAffineTransformMakeRotation(angle), t);
}
// A transform that cannot be inverted comes back unchanged.
inline CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t)
{
    // A zero determinant means the plane is flattened to a line or a point, and dividing by it
    // would give infinities.
    const CGFloat det = t.a * t.d - t.b * t.c;
    if (det == 0)
        return t;
    const CGFloat a = t.d / det, b = -t.b / det, c = -t.c / det, d = t.a / det;
    // The translation is undone through the inverted matrix: for scale 2 and tx 10, a is 0.5 and
    // tx is -5, so 3 goes to 16 and back to 3.
    return {a, b, c, d, -(t.tx * a + t.ty * c), -(t.tx * b + t.ty * d)};
}
inline CGPoint CGPointApplyAffineTransform(CGPoint p, const CGAffineTransform& t)
{
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}
// A size has no position, so the translation is left out; a rotation or a negative scale can make
// the result negative.
inline CGSize CGSizeApplyAffineTransform(CGSize s, const CGAffineTransform& t)
{
    return {t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}
// The smallest rectangle holding the transformed corners.
inline CGRect CGRectApplyAffineTransform(CGRect r, const CGAffineTransform& t)
{
    r = CGRectStandardize(r);
    const CGPoint p[4] = {CGPointApplyAffineTransform(r.origin, t),
                          CGPointApplyAffineTransform({r.origin.x + r.size.width, r.origin.y}, t),
                          CGPointApplyAffineTransform({r.origin.x, r.origin.y + r.size.height}, t),
                          CGPointApplyAffineTransform({r.origin.x + r.size.width, r.origin.y + r.size.height}, t)};
    // Starts from a real corner, since starting from zero would pull the origin into the box. A 10
    // by 4 rectangle at the origin, turned a quarter, spans x -4 to 0 and y 0 to 10.
    CGFloat x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const CGPoint& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}
