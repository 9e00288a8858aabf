/*
 * Walks a binary property list held in memory, without building any values, and returns a text
 * naming the first problem met, or an empty text when there is none. The trailer is read first,
 * because every later step depends on the widths, object count and table position it gives. From
 * the top object the walk follows references: an index becomes an offset through the offset table,
 * the marker there picks the check, and containers recurse into their elements. Objects that
 * nothing reachable refers to are not looked at.
 */
#include "BinaryPropertyListCheck.h"

#include <cstdint>
#include <vector>

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kTrailerSize = 32;

class Checker {
public:
    explicit Checker(const std::string& bytes) : m_bytes(bytes) {}

    std::string run()
    {
        // The size test comes first: under 40 bytes, the subtraction that finds the trailer would
        // wrap around.
        if (m_bytes.size() < kHeaderSize + kTrailerSize || m_bytes.compare(0, kHeaderSize, "bplist00") != 0)
            return "not a binary property list";
        const size_t trailer = m_bytes.size() - kTrailerSize;
        m_offsetSize = byteAt(trailer + 6);
        m_refSize = byteAt(trailer + 7);
        const uint64_t objectCount = bigEndian(trailer + 8, 8);
        const uint64_t top = bigEndian(trailer + 16, 8);
        m_tableOffset = bigEndian(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || !isReferenceSize(m_refSize))
            return "bad offset or reference size";
        if (m_tableOffset < kHeaderSize || m_tableOffset > trailer)
            return "offset table outside the file";
        // Dividing the room left, instead of multiplying the count, keeps a huge count from
        // overflowing. With 10 bytes of table and 2-byte offsets, 5 objects pass and 6 are
        // refused.
        if (objectCount == 0 || objectCount > (trailer - m_tableOffset) / m_offsetSize)
            return "offset table cut short";
        if (top >= objectCount)
            return "top object out of range";
        m_objectCount = objectCount;
        return object(top, 1);
    }

private:
    // Offsets may take any width from 1 to 8 bytes; references the widths writers use for them (3
    // bytes once a list holds more than 65,535 objects).
    static bool isReferenceSize(uint64_t size) { return size == 1 || size == 2 || size == 3 || size == 4 || size == 8; }

    // Does no bounds check, so callers establish the range first. The cast keeps bytes from 0x80
    // up from turning negative where char is signed.
    uint8_t byteAt(size_t at) const { return static_cast<uint8_t>(m_bytes[at]); }

    uint64_t bigEndian(size_t at, size_t size) const
    {
        uint64_t value = 0;
        for (size_t i = 0; i < size; ++i)
            value = (value << 8) | byteAt(at + i);
        return value;
    }

    // Whether `size` bytes from `at` lie inside the object area (before the offset table).
    bool fits(uint64_t at, uint64_t size) const { return at <= m_tableOffset && size <= m_tableOffset - at; }

    // The element count of an object whose marker is at `at`; `at` moves past the count.
    bool count(uint64_t& at, uint64_t& value) const
    {
        // A low half below 15 is the count itself: marker 0x53 gives 3 and `at` moves one byte. 15
        // means an integer object follows: 5F 10 14 gives 20 and `at` moves three bytes.
        value = byteAt(at) & 0x0f;
        at += 1;
        if (value != 0x0f)
            return true;
        if (!fits(at, 1))
            return false;
        const uint8_t marker = byteAt(at);
        if ((marker & 0xf0) != 0x10 || (marker & 0x0f) > 3)
            return false;
        const uint64_t size = uint64_t{1} << (marker & 0x0f);
        if (!fits(at + 1, size))
            return false;
        value = bigEndian(at + 1, size);
        at += 1 + size;
        return true;
    }

    bool offsetOf(uint64_t index, uint64_t& at) const
    {
        if (index >= m_objectCount)
            return false;
        // The multiplication stays inside the table because the index was compared with the object
        // count, which `run` has matched to the table's room.
        at = bigEndian(m_tableOffset + index * m_offsetSize, m_offsetSize);
        return at >= kHeaderSize && at < m_tableOffset;
    }

    // Reads the references of a container: `refCount` object indexes from `at`.
    bool references(uint64_t at, uint64_t refCount, std::vector<uint64_t>& refs) const
    {
        // The division bounds the count before it is multiplied, and both tests come before the
        // resize, so a false count cannot ask for more memory than the object area justifies.
        if (refCount > m_tableOffset / m_refSize || !fits(at, refCount * m_refSize))
            return false;
        refs.resize(refCount);
        for (uint64_t i = 0; i < refCount; ++i) {
            refs[i] = bigEndian(at + i * m_refSize, m_refSize);
            if (refs[i] >= m_objectCount)
                return false;
        }
        return true;
    }

    // A text object usable as a dictionary key: ASCII or UTF-16, no NUL, well-formed surrogates.
    std::string key(uint64_t index) const
    {
        uint64_t at = 0;
        if (!offsetOf(index, at))
            return "key reference out of range";
        const uint8_t type = byteAt(at) >> 4;
        if (type != 0x5 && type != 0x6)
            return "a dictionary key that is not a text";
        return text(at, true);
    }

    std::string text(uint64_t at, bool isKey) const
    {
        const bool wide = (byteAt(at) >> 4) == 0x6;
        uint64_t length = 0;
        if (!count(at, length))
            return "bad text length";
        // Bounds the length before it is doubled, which could otherwise wrap to a small size that
        // fits.
        if (wide && length > m_tableOffset / 2)
            return "text runs past the objects";
        const uint64_t size = wide ? length * 2 : length;
        if (!fits(at, size))
            return "text runs past the objects";
        for (uint64_t i = 0; i < length; ++i) {
            const unsigned unit = wide ? static_cast<unsigned>(bigEndian(at + 2 * i, 2)) : byteAt(at + i);
            if (unit == 0 && isKey)
                return "a dictionary key with a NUL character";
            if (!wide)
                continue;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // A high surrogate needs a low one right after it: D83D DE00 passes and both units
                // are consumed, while D83D at the end of the text is refused.
                const bool pairs = i + 1 < length && bigEndian(at + 2 * (i + 1), 2) >= 0xDC00 &&
                                   bigEndian(at + 2 * (i + 1), 2) <= 0xDFFF;
                if (!pairs)
                    return "a broken UTF-16 text";
                ++i;
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                return "a broken UTF-16 text";
            }
        }
        return {};
    }

    std::string object(uint64_t index, int depth)
    {
        if (depth > BinaryPropertyListCheck::kMaxDepth)
            return "nested too deeply";
        // Counts visits, not distinct objects: one shared by two containers counts twice. This
        // bounds lists whose shared references multiply the work, while the depth limit also ends
        // a container that holds itself.
        if (++m_nodes > BinaryPropertyListCheck::kMaxNodes)
            return "too many objects";
        uint64_t at = 0;
        if (!offsetOf(index, at))
            return "object offset out of range";
        const uint8_t marker = byteAt(at);
        const uint8_t low = marker & 0x0f;
        switch (marker >> 4) {
        case 0x0:
            return marker == 0x08 || marker == 0x09 ? std::string() : "an unknown object type";
        case 0x1:
            return low <= 4 && fits(at + 1, uint64_t{1} << low) ? std::string() : "a bad integer";
        case 0x2:
            return (low == 2 || low == 3) && fits(at + 1, uint64_t{1} << low) ? std::string() : "a bad real";
        case 0x3:
            return marker == 0x33 && fits(at + 1, 8) ? std::string() : "a bad date";
        case 0x4: {
            uint64_t length = 0;
            // `count` must run first, since it moves `at` to the first data byte that `fits` then
            // measures from.
            return count(at, length) && fits(at, length) ? std::string() : "data runs past the objects";
        }
        case 0x5:
        case 0x6:
            return text(at, false);
        case 0x8:
            return low <= 7 && fits(at + 1, low + 1u) ? std::string() : "a bad identifier";
        case 0xA:
        case 0xD:
            return container(at, marker >> 4 == 0xD, depth);
        default:
            return "an unknown object type";
        }
    }

    std::string container(uint64_t at, bool isDictionary, int depth)
    {
        uint64_t length = 0;
        if (!count(at, length))
            return "bad container length";
        std::vector<uint64_t> refs;
        // The length is bounded before `2 * length` is formed, so the doubling cannot wrap.
        if (length > m_tableOffset || !references(at, isDictionary ? 2 * length : length, refs))
            return "container references out of range";
        for (uint64_t i = 0; i < length && isDictionary; ++i)
            if (std::string wrong = key(refs[i]); !wrong.empty())
                return wrong;
        // A dictionary stores all its keys before its values: with 3 pairs, references 0 to 2 are
        // keys and 3 to 5 values. An array has no keys, so its walk starts at 0.
        for (uint64_t i = isDictionary ? length : 0; i < refs.size(); ++i)
            if (std::string wrong = object(refs[i], depth + 1); !wrong.empty())
                return wrong;
        return {};
    }

    // Held by reference, so the bytes must outlive the checker.
    const std::string& m_bytes;
    uint64_t m_offsetSize = 0;
    uint64_t m_refSize = 0;
    uint64_t m_tableOffset = 0;
    uint64_t m_objectCount = 0;
    size_t m_nodes = 0;
};

} // namespace

namespace BinaryPropertyListCheck {

std::string problem(const std::string& bytes)
{
    return Checker(bytes).run();
}

} // namespace BinaryPropertyListCheck
