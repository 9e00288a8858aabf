#pragma once

#include "CGContext.h"
#include "UIFont.h"
#include "UIImage.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <pango/pango.h>

#include <memory>

// Inside the platform a graphics context is a Cairo context and a picture's pixels are a Cairo image
// surface; the public headers only name the opaque CGContext and CGImage. These convert between them.
inline cairo_t* CGContextGetCairo(CGContextRef context)
{
    return reinterpret_cast<cairo_t*>(context);
}
inline CGContextRef CGContextFromCairo(cairo_t* cr)
{
    return reinterpret_cast<CGContextRef>(cr);
}
inline cairo_surface_t* CGImageGetSurface(CGImageRef image)
{
    return reinterpret_cast<cairo_surface_t*>(image);
}
inline CGImageRef CGImageFromSurface(cairo_surface_t* surface)
{
    return reinterpret_cast<CGImageRef>(surface);
}

// The picture's pixels (premultiplied ARGB32 or RGB24), owned by the picture.
inline cairo_surface_t* UIImageSurface(const UIImage& image)
{
    return CGImageGetSurface(image.CGImage());
}
// A picture that takes a reference on `surface` (an ARGB32 or RGB24 image surface).
inline std::shared_ptr<UIImage> UIImageWithSurface(cairo_surface_t* surface, double scale = 1.0)
{
    return UIImage::imageWithCGImage(CGImageFromSurface(surface), scale);
}
// A picture with a copy of the pixels of a gdk-pixbuf picture (RGB or RGBA).
std::shared_ptr<UIImage> UIImageWithPixbuf(GdkPixbuf* pixbuf, double scale = 1.0);

// The font's Pango description, owned by a cache that lives as long as the process.
PangoFontDescription* UIFontPangoDescription(const UIFont& font);
