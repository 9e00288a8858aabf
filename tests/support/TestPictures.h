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

// A grey PNG of `width` x `height` black pixels: a small file however large the picture, as a
// picture sent to exhaust memory is. Without pixel data when `withPixels` is false.
inline std::string blackPng(uint32_t width, uint32_t height, bool withPixels = true)
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += pngChunk("IHDR", bigEndian(width) + bigEndian(height) + std::string("\x08\x00\x00\x00\x00", 5));
    if (withPixels) {
        const std::string rows(static_cast<size_t>(width + 1) * height, '\0'); // filter byte 0 and a black row
        uLongf size = compressBound(rows.size());
        std::string packed(size, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
                  rows.size(), 1);
        packed.resize(size);
        png += pngChunk("IDAT", packed);
    }
    return png + pngChunk("IEND", "");
}

} // namespace TestPictures
