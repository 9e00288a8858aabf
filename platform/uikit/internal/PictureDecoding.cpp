/*
 * Sizes up encoded PNG, GIF and JPEG bytes before gdk-pixbuf decodes them. readHeader() tells the
 * format by its signature and reads the declared size, decodedPixels() multiplies that by the
 * frames gifFrames() finds, and load() refuses what exceeds its limit before it creates a loader.
 * The parsers read numbers through byteAt(), which gives 0 past the end, so truncated input never
 * reads out of bounds.
 */
#include "PictureDecoding.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdint>

namespace PictureDecoding {

namespace {

unsigned byteAt(std::string_view bytes, size_t index)
{
    return index < bytes.size() ? static_cast<unsigned char>(bytes[index]) : 0u;
}

unsigned bigEndian16(std::string_view bytes, size_t index)
{
    return byteAt(bytes, index) << 8 | byteAt(bytes, index + 1);
}

int64_t bigEndian32(std::string_view bytes, size_t index)
{
    // Widened to 64 bits before the shift, so FF FF FF FF reads as 4294967295 and not as a
    // negative size.
    return static_cast<int64_t>(bigEndian16(bytes, index)) << 16 | bigEndian16(bytes, index + 2);
}

// The first frame header (SOFn) of a JPEG, found by walking its marker segments.
std::optional<Header> jpegHeader(std::string_view bytes)
{
    size_t position = 2;
    while (position + 4 <= bytes.size()) {
        if (byteAt(bytes, position) != 0xFF)
            return std::nullopt;
        const unsigned marker = byteAt(bytes, position + 1);
        if (marker == 0xFF) { // fill byte
            ++position;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // markers without a segment
            position += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // image data or the end before any frame header
            return std::nullopt;
        // C4, C8 and CC lie in the same range but are not frame headers: Huffman tables, a
        // reserved marker and arithmetic coding conditions.
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            if (position + 9 > bytes.size())
                return std::nullopt;
            // Height comes before width in the segment, at offsets 5 and 7, after marker, length
            // and precision.
            return Header{"jpeg", bigEndian16(bytes, position + 7), bigEndian16(bytes, position + 5)};
        }
        // The length counts its own two bytes but not the marker: 00 10 moves on by 18. Even a
        // length of 0 moves by 2, so the walk ends.
        position += 2 + bigEndian16(bytes, position + 2);
    }
    return std::nullopt;
}

struct SizeCheck {
    int64_t maximumPixels = kMaximumPixels;
    bool tooLarge = false;
};

// The decoder's own reading of the size, in case it differs from the header read above.
void onSizePrepared(GdkPixbufLoader*, gint width, gint height, gpointer data)
{
    auto* check = static_cast<SizeCheck*>(data);
    if (!hasPixelsWithin(width, height, check->maximumPixels))
        check->tooLarge = true;
}

} // namespace

bool hasPixelsWithin(int64_t width, int64_t height, int64_t limit)
{
    // Divides instead of multiplying, so huge sizes cannot overflow: with a limit of 100, 33 x 3
    // passes and 34 x 3 does not.
    return width > 0 && height > 0 && width <= limit / height;
}

std::optional<Header> readHeader(std::string_view bytes)
{
    if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
        if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR")
            return std::nullopt;
        return Header{"png", bigEndian32(bytes, 16), bigEndian32(bytes, 20)};
    }
    if (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a") {
        if (bytes.size() < 10)
            return std::nullopt;
        return Header{"gif", byteAt(bytes, 6) | byteAt(bytes, 7) << 8, byteAt(bytes, 8) | byteAt(bytes, 9) << 8};
    }
    if (byteAt(bytes, 0) == 0xFF && byteAt(bytes, 1) == 0xD8)
        return jpegHeader(bytes);
    return std::nullopt;
}

// Walks the blocks without decompressing pixels, until the trailer 0x3B, an unknown block or the
// end of the bytes. Each image descriptor adds one delay, so the number of delays is the number of
// frames, even when the last is cut short.
GifFrames gifFrames(std::string_view b)
{
    GifFrames frames;
    auto byte = [&](size_t i) { return byteAt(b, i); };
    if (b.size() < 13 || b.substr(0, 3) != "GIF")
        return frames;
    size_t pos = 13;
    const unsigned flags = byte(10);
    // The low three bits give the table's size: 7 means 256 colours of three bytes, 768 in all.
    if (flags & 0x80)
        pos += 3u * (1u << ((flags & 0x07) + 1));
    double pendingDelay = 0;
    // Expects pos on a length byte and leaves it after the zero length that closes the chain.
    auto skipSubBlocks = [&] {
        while (pos < b.size()) {
            const unsigned n = byte(pos);
            pos += 1 + n;
            if (n == 0)
                break;
        }
    };
    while (pos < b.size()) {
        const unsigned kind = byte(pos);
        if (kind == 0x3B)
            break;
        if (kind == 0x21) {
            const unsigned label = byte(pos + 1);
            // The delay is in hundredths of a second, low byte first, and holds for the next image
            // only: 0A 00 is 0.1 seconds.
            if (label == 0xF9 && byte(pos + 2) >= 4)
                pendingDelay = static_cast<double>(byte(pos + 4) | (byte(pos + 5) << 8)) / 100.0;
            if (label == 0xFF && byte(pos + 2) == 11 && b.substr(pos + 3, 8) == "NETSCAPE")
                frames.loopCount = static_cast<long>(byte(pos + 16) | (byte(pos + 17) << 8));
            pos += 2;
            skipSubBlocks();
        } else if (kind == 0x2C) {
            const unsigned right = (byte(pos + 1) | (byte(pos + 2) << 8)) + (byte(pos + 5) | (byte(pos + 6) << 8));
            const unsigned bottom = (byte(pos + 3) | (byte(pos + 4) << 8)) + (byte(pos + 7) | (byte(pos + 8) << 8));
            // A frame reaching outside the canvas, such as left 90 and width 20 on a width of 100,
            // marks the whole file undecodable.
            if (right > (byte(6) | (byte(7) << 8)) || bottom > (byte(8) | (byte(9) << 8)))
                frames.decodable = false;
            const unsigned local = byte(pos + 9);
            pos += 10;
            if (local & 0x80)
                pos += 3u * (1u << ((local & 0x07) + 1));
            pos += 1; // LZW minimum code size
            skipSubBlocks();
            frames.delays.push_back(pendingDelay);
            pendingDelay = 0;
        } else {
            frames.decodable = false;
            break;
        }
    }
    return frames;
}

std::optional<int64_t> decodedPixels(std::string_view bytes)
{
    const auto header = readHeader(bytes);
    // With this limit only empty sizes and products that overflow are refused, so the
    // multiplication below is exact.
    if (!header || !hasPixelsWithin(header->width, header->height, INT64_MAX))
        return std::nullopt;
    const int64_t frame = header->width * header->height;
    int64_t frames = 1;
    if (header->format == "gif") {
        const auto gif = gifFrames(bytes);
        if (!gif.decodable)
            return std::nullopt;
        // At least 1, so a GIF without images counts as one canvas and the division below never
        // meets zero.
        frames = std::max<int64_t>(1, static_cast<int64_t>(gif.delays.size()));
    }
    if (frame > INT64_MAX / frames)
        return std::nullopt;
    return frame * frames;
}

// Returns a closed loader whose reference the caller owns, or nullptr when the bytes are refused
// or fail to decode.
GdkPixbufLoader* load(const std::string& bytes, int64_t maximumPixels)
{
    const auto header = readHeader(bytes);
    const auto pixels = decodedPixels(bytes);
    if (!header || !pixels || *pixels > maximumPixels)
        return nullptr;
    // The loader of the format read, so the decoder never takes the bytes for another format.
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(header->format.c_str(), nullptr);
    if (!loader)
        return nullptr;
    SizeCheck check{maximumPixels};
    g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &check);
    GError* error = nullptr;
    // In pieces: the GIF loader moves what it has not yet read to the front of its buffer after each
    // frame, so a whole animation written at once is moved once a frame.
    constexpr size_t kPiece = 4 * 1024;
    bool ok = true;
    for (size_t offset = 0; ok && offset < bytes.size(); offset += kPiece)
        ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()) + offset,
                                     std::min(kPiece, bytes.size() - offset), &error);
    // Cleared because GLib expects an empty error for the next call.
    if (error) {
        g_error_free(error);
        error = nullptr;
    }
    // `ok` stands second so that the loader is closed even after a failed write, while that
    // failure still counts.
    ok = gdk_pixbuf_loader_close(loader, &error) && ok;
    if (error)
        g_error_free(error);
    // `check` lives on this stack frame and the loader outlives it, so the handler must not keep
    // its address.
    g_signal_handlers_disconnect_by_data(loader, &check);
    if (!ok || check.tooLarge) {
        g_object_unref(loader);
        return nullptr;
    }
    return loader;
}

} // namespace PictureDecoding
