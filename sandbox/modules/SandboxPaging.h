#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

// One page of a list: the rows [first, end) of page `page` (counted from 1) with `perPage` rows, of a
// list of `total`. A page number is decimal digits; a page past the end, however large its number, is
// the empty page at the end, never a page worked out by arithmetic that overflows. Nothing for a page
// number below 1 or not a number.
struct SandboxPage {
    size_t first = 0;
    size_t end = 0;
};

inline std::optional<SandboxPage> sandboxPage(const std::string& page, size_t perPage, size_t total)
{
    if (page.empty() || perPage == 0 || page.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    // Pages past the last one all read as the first page past it.
    const size_t pastTheEnd = total / perPage + 2;
    size_t number = 0;
    for (const char digit : page)
        if ((number = number * 10 + static_cast<size_t>(digit - '0')) >= pastTheEnd) {
            number = pastTheEnd;
            break;
        }
    if (number < 1)
        return std::nullopt;
    const size_t first = std::min(total, (number - 1) * perPage);
    return SandboxPage{first, std::min(total, first + perPage)};
}
