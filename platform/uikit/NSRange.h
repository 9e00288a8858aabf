#pragma once

#include <cstddef>

// A range of UTF-16 code units in a text (location and length), as the phone's text APIs count.
struct NSRange {
    size_t location = 0;
    size_t length = 0;
    bool operator==(const NSRange&) const = default;
};

inline NSRange NSMakeRange(size_t location, size_t length)
{
    return {location, length};
}
inline size_t NSMaxRange(NSRange r)
{
    return r.location + r.length;
}
