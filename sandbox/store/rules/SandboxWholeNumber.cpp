/*
 * Reads decimal text into 64 bits, stopping at the largest value instead of wrapping; the bounded
 * form checks that result against both ends.
 */
#include "SandboxWholeNumber.h"

#include <limits>

std::optional<uint64_t> sandboxWholeNumberOf(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    constexpr uint64_t kLargest = std::numeric_limits<uint64_t>::max();
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Compares before multiplying, as the product itself could wrap. Once at kLargest, value
        // stays there for every further digit.
        value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
    }
    return value;
}

std::optional<uint64_t> sandboxWholeNumberOf(const std::string& text, uint64_t least, uint64_t most)
{
    const auto value = sandboxWholeNumberOf(text);
    if (!value || *value < least || *value > most)
        return std::nullopt;
    return value;
}
