/*
 * Collects RGBA frames and encodes them as an endlessly looping GIF. Nothing reaches the disk
 * until write, which first derives one palette from all frames together, then maps each pixel to a
 * palette index, compresses the indices with LZW and cuts the result into blocks. Palette index 0
 * is reserved for transparency throughout: the palette builder, the colour search and the frame
 * header all depend on it. Alpha is reduced to on or off at 128.
 */
#include "GifWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <unordered_map>

namespace {

struct Colour {
    int r, g, b;
};

// Popularity palette over 5-bit colour buckets: the 255 most used buckets (their mean colour).
std::vector<Colour> buildPalette(const std::vector<std::vector<uint8_t>>& frames)
{
    struct Sum {
        long n = 0, r = 0, g = 0, b = 0;
    };
    std::unordered_map<int, Sum> buckets;
    for (const auto& rgba : frames)
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
            if (rgba[i + 3] < 128)
                continue;
            // The top five bits of each channel form the key, so similar shades share a bucket.
            // For (50, 169, 225) they are 6, 21 and 28, giving 6144 + 672 + 28 = 6844.
            const int key = (rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3);
            auto& s = buckets[key];
            ++s.n;
            s.r += rgba[i];
            s.g += rgba[i + 1];
            s.b += rgba[i + 2];
        }
    std::vector<Sum> sums;
    for (const auto& [key, s] : buckets)
        sums.push_back(s);
    std::sort(sums.begin(), sums.end(), [](const Sum& a, const Sum& b) { return a.n > b.n; });
    if (sums.size() > 255)
        sums.resize(255);
    // Entry 0 is the transparent slot and its black is a mere filler, which leaves 255 entries for
    // real colours.
    std::vector<Colour> palette{{0, 0, 0}};
    for (const auto& s : sums)
        palette.push_back({static_cast<int>(s.r / s.n), static_cast<int>(s.g / s.n), static_cast<int>(s.b / s.n)});
    // The file header announces 256 colours, so a shorter palette must be padded or the reader
    // would take later bytes for colours.
    while (palette.size() < 256)
        palette.push_back({0, 0, 0});
    return palette;
}

// Finds the closest entry by squared distance. The search starts at 1 so that an opaque pixel
// never becomes transparent, and on a tie the lowest index wins.
uint8_t nearest(const std::vector<Colour>& palette, size_t used, int r, int g, int b)
{
    int best = 1;
    long bestDistance = -1;
    for (size_t i = 1; i < used; ++i) {
        const long dr = palette[i].r - r, dg = palette[i].g - g, db = palette[i].b - b;
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return static_cast<uint8_t>(best);
}

// Variable-length LZW codes packed least significant bit first into 255-byte sub-blocks.
class CodeWriter {
public:
    void put(int code, int size)
    {
        // Fewer than 8 bits remain from earlier calls, so with a code of at most 12 bits the
        // buffer holds no more than 19 of its 32.
        m_buffer |= static_cast<uint32_t>(code) << m_bits;
        m_bits += size;
        while (m_bits >= 8) {
            m_bytes.push_back(static_cast<uint8_t>(m_buffer & 0xFF));
            m_buffer >>= 8;
            m_bits -= 8;
        }
    }
    std::vector<uint8_t> finish()
    {
        // The last partial byte is padded with zero bits. Call this once, after the final code.
        if (m_bits > 0)
            m_bytes.push_back(static_cast<uint8_t>(m_buffer & 0xFF));
        return m_bytes;
    }

private:
    uint32_t m_buffer = 0;
    int m_bits = 0;
    std::vector<uint8_t> m_bytes;
};

// Codes 0 to 255 are the indices themselves, 256 clears the table, 257 ends the data and new
// sequences start at 258. The indices 5, 5, 5, 5 give 256, 5, 258, 5, 257, where 258 stands for
// the pair 5, 5.
std::vector<uint8_t> lzw(const std::vector<uint8_t>& indices)
{
    constexpr int minCodeSize = 8;
    const int clear = 1 << minCodeSize, end = clear + 1;
    CodeWriter out;
    std::map<std::pair<int, int>, int> table;
    int next = end + 1, size = minCodeSize + 1;
    out.put(clear, size);
    int prefix = -1;
    for (uint8_t index : indices) {
        if (prefix < 0) {
            prefix = index;
            continue;
        }
        auto found = table.find({prefix, index});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        out.put(prefix, size);
        if (next < 4096) {
            table[{prefix, index}] = next++;
            // The width grows once a code has been assigned that no longer fits: after code 512,
            // next is 513 and codes take 10 bits. The decoder widens at the same point, so
            // shifting this by one would garble the data.
            if (next > (1 << size) && size < 12)
                ++size;
        } else {
            // All 4096 codes are taken. The clear code still goes out at the old width, and then
            // both sides start again with 9 bits.
            out.put(clear, size);
            table.clear();
            next = end + 1;
            size = minCodeSize + 1;
        }
        prefix = index;
    }
    if (prefix >= 0)
        out.put(prefix, size);
    out.put(end, size);
    return out.finish();
}

void put16(std::FILE* f, int value)
{
    std::fputc(value & 0xFF, f);
    std::fputc((value >> 8) & 0xFF, f);
}

} // namespace

void GifWriter::addFrame(const std::vector<uint8_t>& rgba, int delayCentiseconds)
{
    m_frames.push_back({rgba, delayCentiseconds});
}

bool GifWriter::write(const std::string& path) const
{
    std::vector<std::vector<uint8_t>> all;
    for (const auto& f : m_frames)
        all.push_back(f.rgba);
    const auto palette = buildPalette(all);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fwrite("GIF89a", 1, 6, f);
    put16(f, m_width);
    put16(f, m_height);
    std::fputc(0xF7, f); // global palette of 256 colours
    std::fputc(0, f);
    std::fputc(0, f);
    for (const auto& c : palette) {
        std::fputc(c.r, f);
        std::fputc(c.g, f);
        std::fputc(c.b, f);
    }
    // Loop for ever.
    const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    std::fwrite(loop, 1, sizeof loop, f);
    for (const auto& frame : m_frames) {
        std::vector<uint8_t> indices(static_cast<size_t>(m_width * m_height));
        for (size_t i = 0; i < indices.size(); ++i) {
            // Each frame must hold at least width * height * 4 bytes; its length is not checked
            // here.
            const uint8_t* p = &frame.rgba[i * 4];
            indices[i] = p[3] < 128 ? 0 : nearest(palette, palette.size(), p[0], p[1], p[2]);
        }
        // Graphic control: restore to background, transparent index 0, the delay.
        const uint8_t control[] = {
            0x21, 0xF9, 4, 0x09, static_cast<uint8_t>(frame.delay & 0xFF), static_cast<uint8_t>(frame.delay >> 8),
            0,    0};
        std::fwrite(control, 1, sizeof control, f);
        std::fputc(0x2C, f);
        put16(f, 0);
        put16(f, 0);
        put16(f, m_width);
        put16(f, m_height);
        std::fputc(0, f);
        // The minimum code size told to the decoder, which must equal minCodeSize in lzw.
        std::fputc(8, f);
        const auto data = lzw(indices);
        for (size_t i = 0; i < data.size(); i += 255) {
            // A block's length is stored in one byte, hence at most 255 bytes each: 600 bytes
            // become blocks of 255, 255 and 90. The zero length after the loop ends the image.
            const size_t n = std::min<size_t>(255, data.size() - i);
            std::fputc(static_cast<int>(n), f);
            std::fwrite(&data[i], 1, n, f);
        }
        std::fputc(0, f);
    }
    std::fputc(0x3B, f);
    // Closing writes out what is still buffered, so a failure at that point is reported as well.
    return std::fclose(f) == 0;
}
