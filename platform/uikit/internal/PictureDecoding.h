#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _GdkPixbufLoader GdkPixbufLoader;

// The pictures the platform decodes: PNG, JPEG and GIF, each checked from its header before a
// pixel is decoded, so that a small file declaring an enormous picture is refused, not allocated.
namespace PictureDecoding {

// The most pixels a decoded picture may have (about 100 MB at four bytes a pixel): room for a
// 6000 x 4000 camera picture.
inline constexpr int64_t kMaximumPixels = 25'000'000;

struct Header {
    std::string format; // the loader's name: "png", "jpeg" or "gif"
    int64_t width = 0;
    int64_t height = 0;
};

// Whether a picture of `width` x `height` has at least one pixel and at most `limit` (checked
// without overflow, whatever sizes a header declares).
bool hasPixelsWithin(int64_t width, int64_t height, int64_t limit = kMaximumPixels);

// The format and size the bytes declare; nullopt for anything else or a header cut short.
std::optional<Header> readHeader(std::string_view bytes);

// The frames of a GIF, read from its blocks without decoding: each frame's delay in seconds (from
// its graphic control extension), how many times the animation plays (0: for ever), and whether
// the file is fit to decode. It is not when a frame reaches past the picture's edges (gdk-pixbuf's
// loader holds each frame at its own size, and clears one that starts past the right edge with a
// negative size) or a block is none that GIF has (the loader reads on past it for frames this
// reading never saw).
struct GifFrames {
    std::vector<double> delays;
    long loopCount = 0;
    bool decodable = true;
};
GifFrames gifFrames(std::string_view bytes);

// The pixels decoding the bytes makes: width x height for each frame (an animation keeps them all);
// nullopt for bytes that are no picture, a GIF unfit to decode, or a product beyond 64 bits.
std::optional<int64_t> decodedPixels(std::string_view bytes);

// A loader that has read the whole of `bytes` and closed without error, or nullptr when the bytes
// are not a picture of a known format whose frames together have at most `maximumPixels`. The
// caller unrefs the loader.
GdkPixbufLoader* load(const std::string& bytes, int64_t maximumPixels = kMaximumPixels);

} // namespace PictureDecoding
