#pragma once

#include "SandboxWholeNumber.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

// One page of a list: the rows [first, end) of page `page` (counted from 1) with `perPage` rows, of a
// list of `total`. A page number is decimal digits; a page past the end, however large its number, is
// the empty page at the end, never a page worked out by arithmetic that overflows. Nothing for a page
// number below 1 or not a whole number (`sandboxWholeNumberOf`).
struct SandboxPage {
    size_t first = 0;
    size_t end = 0;
};

inline std::optional<SandboxPage> sandboxPage(const std::string& page, size_t perPage, size_t total)
{
    const auto read = sandboxWholeNumberOf(page);
    if (!read || *read < 1 || perPage == 0)
        return std::nullopt;
    // Pages past the last one all read as the first page past it.
    const size_t number = static_cast<size_t>(std::min<uint64_t>(*read, total / perPage + 2));
    const size_t first = std::min(total, (number - 1) * perPage);
    return SandboxPage{first, std::min(total, first + perPage)};
}
