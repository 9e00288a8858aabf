#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

// UTF-16 positions in UTF-8 texts: the phone's text APIs count code units of UTF-16, Pango and
// std::string count bytes of UTF-8.
namespace UTF16 {

// Length in UTF-16 code units of the UTF-8 sequence that starts with `lead`.
inline size_t unitsForLead(unsigned char lead)
{
    return lead >= 0xF0 ? 2 : 1;
}
inline size_t bytesForLead(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1; // a stray continuation byte counts alone
}

inline size_t length(const std::string& text)
{
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        units += unitsForLead(lead);
        i += bytesForLead(lead);
    }
    return units;
}

// The byte offset of UTF-16 position `units` (clamped to the end; a position inside a surrogate
// pair moves to the character's start).
inline size_t byteOffset(const std::string& text, size_t units)
{
    size_t i = 0, count = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t u = unitsForLead(lead);
        if (count + u > units)
            break;
        count += u;
        i += bytesForLead(lead);
    }
    return std::min(i, text.size());
}

inline size_t unitOffset(const std::string& text, size_t bytes)
{
    size_t i = 0, count = 0;
    while (i < text.size() && i < bytes) {
        const auto lead = static_cast<unsigned char>(text[i]);
        count += unitsForLead(lead);
        i += bytesForLead(lead);
    }
    return count;
}

inline std::string substring(const std::string& text, size_t location, size_t length)
{
    const size_t start = byteOffset(text, location);
    const size_t end = byteOffset(text, location + length);
    return text.substr(start, end - start);
}

inline std::string replace(const std::string& text, size_t location, size_t length, const std::string& replacement)
{
    const size_t start = byteOffset(text, location);
    const size_t end = byteOffset(text, location + length);
    return text.substr(0, start) + replacement + text.substr(end);
}

// UTF-16 length of the last character before unit position `units` (1, or 2 for a pair).
inline size_t unitsOfCharacterBefore(const std::string& text, size_t units)
{
    const size_t end = byteOffset(text, units);
    if (end == 0)
        return 0;
    size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    return unitsForLead(static_cast<unsigned char>(text[start]));
}

// The length of the longest start of UTF-8 `text`, at most `limit` bytes, that ends between characters.
inline size_t wholeCharactersWithin(const char* text, size_t size, size_t limit)
{
    if (size <= limit)
        return size;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

} // namespace UTF16
