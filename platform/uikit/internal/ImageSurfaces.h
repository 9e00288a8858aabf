#pragma once

typedef struct _cairo_surface cairo_surface_t;

// Picture surfaces to draw whole screens into. The first write to each fresh page of memory
// costs a fault, and a screen at twice the scale spans about a thousand small pages: a surface
// that large keeps its pixels in huge pages where the system allows, which makes the first frame
// of a window, snapshot or frame buffer about ten milliseconds cheaper. Pixels start transparent.
namespace ImageSurfaces {

// An ARGB32 surface (cairo_image_surface_create's, with its pixels placed as above).
cairo_surface_t* create(int width, int height);

} // namespace ImageSurfaces
