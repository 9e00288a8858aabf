/*
 * Finds headers by linear search over the ordered list, so a replaced header keeps its position
 * and the spelling it was first added with.
 */
#include "NSURLRequest.h"

#include <strings.h>

namespace {
bool sameHeaderName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}
} // namespace

void NSURLRequest::setValue(const std::string& value, const std::string& header)
{
    for (auto& [name, existing] : headers) {
        if (sameHeaderName(name, header)) {
            existing = value;
            return;
        }
    }
    headers.emplace_back(header, value);
}

std::optional<std::string> NSURLRequest::valueForHTTPHeaderField(const std::string& header) const
{
    for (const auto& [name, value] : headers) {
        if (sameHeaderName(name, header))
            return value;
    }
    // Absent differs from empty: a header set to "" returns an empty string.
    return std::nullopt;
}
