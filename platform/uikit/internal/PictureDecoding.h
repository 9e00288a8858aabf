#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The format and size the bytes declare; nullopt for anything else or a header cut short.
std::optional<Header> readHeader(std::string_view bytes);

// A loader that has read the whole of `bytes` and closed without error, or nullptr when the bytes
// are not a picture of a known format within kMaximumPixels. The caller unrefs the loader.
GdkPixbufLoader* load(const std::string& bytes);

} // namespace PictureDecoding
