#pragma once

#include <cstdint>
#include <string_view>

typedef struct _cairo_surface cairo_surface_t;

// PNG pixels read by libpng a row at a time into a premultiplied ARGB32 surface, with the same
// conversions the pixbuf loader makes (palette, grey and transparency colour expanded, 16 bits cut
// to 8, no gamma): the same pixels as decoding through a pixbuf, without the pixbuf.
namespace PngDecoding {

// The picture `bytes` holds, at the size its header declares, or nullptr when it is not a whole PNG
// of `width` x `height`. The caller destroys the surface.
cairo_surface_t* decode(std::string_view bytes, int width, int height);

// One row of `width` 8-bit RGB (3 channels) or straight RGBA (4) pixels into premultiplied ARGB32:
// opaque pixels as they are, others c * a / 255 rounded to the nearest (exact, without a division).
void premultipliedRow(const unsigned char* source, uint32_t* destination, int width, int channels);

} // namespace PngDecoding
