/*
 * Turns PNG bytes held in memory into a cairo surface. libpng pulls its input through readInput
 * and reports failures through onError, which jumps back to the setjmp in decode, where whatever
 * exists so far is freed and nullptr returned. libpng's transforms bring the colour types to 8-bit
 * RGB or RGBA, and premultipliedRow then writes each finished row straight into the surface's
 * memory.
 */
#include "PngDecoding.h"

#include <cairo.h>
#include <png.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace PngDecoding {

namespace {

struct Input {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void readInput(png_structp png, png_bytep out, size_t length)
{
    auto* input = static_cast<Input*>(png_get_io_ptr(png));
    // offset never passes size, so the subtraction cannot wrap; png_error does not return.
    if (length > input->size - input->offset)
        png_error(png, "cut short");
    std::memcpy(out, input->data + input->offset, length);
    input->offset += length;
}

// libpng requires that an error handler never returns, so this one jumps; the message is dropped.
void onError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

} // namespace

void premultipliedRow(const unsigned char* s, uint32_t* d, int width, int channels)
{
    if (channels == 3) {
        int x = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Four bytes read at once, the fourth (the next pixel's) shifted out: all but the last pixel.
            for (; x + 1 < width; ++x, s += 3) {
                uint32_t bytes;
                // On RGB bytes 10 20 30 and a next byte 40 (hex), the load gives 0x40302010, the
                // swap 0x10203040 and the shift 0x00102030.
                std::memcpy(&bytes, s, 4);
                d[x] = 0xff000000u | __builtin_bswap32(bytes) >> 8;
            }
        }
        for (; x < width; ++x, s += 3)
            d[x] = 0xff000000u | uint32_t{s[0]} << 16 | uint32_t{s[1]} << 8 | s[2];
        return;
    }
    // For c = 200, a = 128: t = 25728, t >> 8 = 100, and 25828 >> 8 = 100, where the exact
    // quotient is about 100.4.
    auto premultiply = [](uint32_t c, uint32_t a) {
        const uint32_t t = c * a + 128;
        return (t + (t >> 8)) >> 8;
    };
    // Without a branch, so that the loop runs several pixels an instruction: for a == 255 the
    // product is c itself.
    for (int x = 0; x < width; ++x, s += 4) {
        const uint32_t a = s[3];
        d[x] = a << 24 | premultiply(s[0], a) << 16 | premultiply(s[1], a) << 8 | premultiply(s[2], a);
    }
}

cairo_surface_t* decode(std::string_view bytes, int width, int height)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png)
        return nullptr;
    png_infop info = png_create_info_struct(png);
    Input input{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    // Both change after setjmp, so without volatile their values would be indeterminate after the
    // jump.
    cairo_surface_t* volatile surface = nullptr;
    png_byte* volatile rows = nullptr;
    // No object with a destructor lives between here and a jump back from libpng.
    if (!info || setjmp(png_jmpbuf(png))) {
        // png_free needs the read struct, so the rows go before it is destroyed.
        if (rows)
            png_free(png, rows);
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (surface)
            cairo_surface_destroy(surface);
        return nullptr;
    }
    png_set_read_fn(png, &input, readInput);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != static_cast<png_uint_32>(width) ||
        png_get_image_height(png, info) != static_cast<png_uint_32>(height))
        png_error(png, "size differs from the header");
    const int colour = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (depth == 16)
        png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE || (colour == PNG_COLOR_TYPE_GRAY && depth < 8) ||
        png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (depth < 8)
        png_set_packing(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    // Each IDAT chunk's CRC already guards the compressed bytes: the stream's own Adler-32 is not
    // summed again.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    // Applies the transforms to info, so the channels and row size read next describe the
    // converted rows.
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    if ((channels != 3 && channels != 4) || png_get_rowbytes(png, info) != static_cast<size_t>(width) * channels)
        png_error(png, "not 8-bit RGB or RGBA");
    // Stored before its status is checked, so that the error path destroys it too.
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        png_error(png, "no surface");
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const ptrdiff_t stride = cairo_image_surface_get_stride(surface);
    // An interlaced picture's passes fill the row buffers; one not interlaced needs one row.
    rows = static_cast<png_byte*>(png_malloc(png, static_cast<size_t>(width) * channels * (passes > 1 ? height : 1)));
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) {
            png_byte* row = rows + (passes > 1 ? y * rowBytes : 0);
            png_read_row(png, row, nullptr);
            // Earlier passes fill only some of a row's pixels, so conversion waits for the last
            // one.
            if (pass == passes - 1)
                premultipliedRow(row, reinterpret_cast<uint32_t*>(pixels + y * stride), width, channels);
        }
    png_free(png, rows);
    // png_read_end can still fail, and the error path would otherwise free the rows twice.
    rows = nullptr;
    // Reads on to the end chunk, so a file cut short after its last row is refused as well.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // The pixels were written behind cairo's back, so it must be told.
    cairo_surface_mark_dirty(surface);
    return surface;
}

} // namespace PngDecoding
