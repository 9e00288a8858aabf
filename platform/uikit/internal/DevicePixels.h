#pragma once

#include "UIGeometry.h"

#include <cairo.h>

#include <optional>

// Rectangles of whole device pixels for a Cairo context: what its user space covers wholly or
// touches at all, and clips made of them, which Cairo applies without a mask.
namespace DevicePixels {

// Whether the user space is only scaled and moved (no rotation or skew).
bool axisAligned(cairo_t* cr);
// The device pixels wholly inside `rect` (user space); an empty box when the space is rotated.
cairo_rectangle_int_t inside(cairo_t* cr, CGRect rect);
// The device pixels `rect` (user space) touches at all: its device bounding box rounded outward.
cairo_rectangle_int_t touched(cairo_t* cr, CGRect rect);
// The device pixels the current clip leaves.
cairo_rectangle_int_t clipBox(cairo_t* cr);
// The device pixels that drawing inside `extent` (user space; nothing: anywhere) may reach under
// the current clip.
cairo_rectangle_int_t reach(cairo_t* cr, const std::optional<CGRect>& extent);
// The device pixels that `rect` with corners of `radius` covers only in part: its rounded corners,
// and its edges where they fall between pixels (all of it under a rotation).
cairo_region_t* partlyCovered(cairo_t* cr, CGRect rect, double radius);
// Clips to the pixels of `region`.
void clip(cairo_t* cr, const cairo_region_t* region);

} // namespace DevicePixels
