/*
 * Allocates cleared ARGB32 cairo surfaces, bringing its own pixel memory once they need 2 MiB or
 * more and leaving smaller or invalid sizes to cairo. The surface carries that memory as user
 * data, so dropping its last reference frees the pixels.
 */
#include "ImageSurfaces.h"

#include <cairo.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace ImageSurfaces {

namespace {

constexpr size_t kHugePageBytes = size_t(2) << 20;
cairo_user_data_key_t g_hugePixelsKey;

} // namespace

cairo_surface_t* create(int width, int height)
{
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    const size_t bytes = stride > 0 && height > 0 ? size_t(stride) * size_t(height) : 0;
    if (bytes < kHugePageBytes)
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // aligned_alloc wants a multiple of the alignment: 1170 x 2532 pixels need 11849760 bytes,
    // rounded up to six huge pages, 12582912.
    const size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    auto* pixels = static_cast<unsigned char*>(std::aligned_alloc(kHugePageBytes, rounded));
    if (!pixels)
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    ::madvise(pixels, rounded, MADV_HUGEPAGE); // advice only: small pages when refused
    std::memset(pixels, 0, bytes);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, stride);
    if (cairo_surface_set_user_data(surface, &g_hugePixelsKey, pixels, std::free) != CAIRO_STATUS_SUCCESS) {
        // The free function was not attached, so the pixels are released by hand, after the
        // surface pointing at them.
        cairo_surface_destroy(surface);
        std::free(pixels);
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    return surface;
}

} // namespace ImageSurfaces
