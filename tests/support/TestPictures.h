#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

// Pictures made byte by byte for tests of picture decoding.
namespace TestPictures {

inline std::string bigEndian(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

inline std::string pngChunk(const std::string& type, const std::string& data)
{
    const std::string typed = type + data;
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return bigEndian(static_cast<uint32_t>(data.size())) + typed + bigEndian(static_cast<uint32_t>(crc));
}

inline std::string deflated(const std::string& bytes)
{
    uLongf size = compressBound(bytes.size());
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              bytes.size(), 1);
    packed.resize(size);
    return packed;
}

// A grey PNG of `width` x `height` black pixels: a small file however large the picture, as a
// picture sent to exhaust memory is. Without pixel data when `withPixels` is false.
inline std::string blackPng(uint32_t width, uint32_t height, bool withPixels = true)
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += pngChunk("IHDR", bigEndian(width) + bigEndian(height) + std::string("\x08\x00\x00\x00\x00", 5));
    if (withPixels) {
        const std::string rows(static_cast<size_t>(width + 1) * height, '\0'); // filter byte 0 and a black row
        png += pngChunk("IDAT", deflated(rows));
    }
    return png + pngChunk("IEND", "");
}

// An interlaced (Adam7) RGBA PNG whose pixels run through every colour and alpha, transparent and
// opaque ones included.
inline std::string interlacedTranslucentPng(uint32_t width, uint32_t height)
{
    struct Pass {
        uint32_t x, y, dx, dy;
    };
    const Pass passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::string rows;
    for (const Pass& pass : passes) {
        if (pass.x >= width || pass.y >= height)
            continue; // an empty pass has no rows, not even filter bytes
        for (uint32_t y = pass.y; y < height; y += pass.dy) {
            rows += '\0';
            for (uint32_t x = pass.x; x < width; x += pass.dx) {
                const uint32_t i = y * width + x;
                rows += static_cast<char>(i * 7);
                rows += static_cast<char>(i * 13 + 5);
                rows += static_cast<char>(255 - i * 3);
                rows += static_cast<char>(i % 4 == 0 ? 255 : i % 4 == 1 ? 0 : i * 11);
            }
        }
    }
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += pngChunk("IHDR", bigEndian(width) + bigEndian(height) + std::string("\x08\x06\x00\x00\x01", 5));
    png += pngChunk("IDAT", deflated(rows));
    return png + pngChunk("IEND", "");
}

// A GIF whose screen is `width` x `height`, with `frames` frames of one black pixel each: a few
// bytes however large the picture and its animation, as a picture sent to exhaust memory is.
inline std::string tinyGif(uint16_t width, uint16_t height, int frames)
{
    auto little = [](uint16_t value) {
        return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    };
    std::string gif = "GIF89a" + little(width) + little(height) + std::string("\x80\x00\x00", 3);
    gif += std::string("\x00\x00\x00\xFF\xFF\xFF", 6); // black, white
    gif += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int i = 0; i < frames; ++i) {
        gif += std::string("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8);          // 10/100 s
        gif += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10); // one pixel at 0, 0
        gif += std::string("\x02\x02\x44\x01\x00", 5);                      // pixel 0
    }
    return gif + "\x3B";
}

// An RGB PNG of `width` x `height` pixels of noise, every channel of every pixel its own: as large
// a JPEG as a picture of its size can make.
inline std::string noisePng(uint32_t width, uint32_t height)
{
    std::string rows;
    rows.reserve(static_cast<size_t>(width * 3 + 1) * height);
    uint32_t state = 2463534242u;
    for (uint32_t y = 0; y < height; ++y) {
        rows += '\0';
        for (uint32_t x = 0; x < width * 3; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            rows += static_cast<char>(state >> 24);
        }
    }
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += pngChunk("IHDR", bigEndian(width) + bigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5));
    png += pngChunk("IDAT", deflated(rows));
    return png + pngChunk("IEND", "");
}

} // namespace TestPictures
