/*
 * Looks up a reply's header and turns a status code into words. The header lookup scans the
 * reply's own list and leaves it unchanged. The phrase lookup needs no reply: it tries a fixed
 * table of exact codes, then a name for the code's hundred, then a catch-all, so there is some
 * text for every number.
 */
#include "NSHTTPURLResponse.h"

#include <map>
#include <strings.h>

std::optional<std::string> NSHTTPURLResponse::valueForHTTPHeaderField(const std::string& header) const
{
    for (const auto& [name, value] : headers) {
        // Lengths are compared first because strncasecmp stops after the given count: without
        // that, a stored "Content" would match a request for "Content-Type". When a header is
        // repeated, the first one wins.
        if (name.size() == header.size() && strncasecmp(name.c_str(), header.c_str(), name.size()) == 0)
            return value;
    }
    return std::nullopt;
}

std::string NSHTTPURLResponse::localizedStringForStatusCode(long statusCode)
{
    static const std::map<long, const char*> phrases = {
        {100, "continue"},
        {101, "switching protocols"},
        {200, "no error"},
        {201, "created"},
        {202, "accepted"},
        {203, "non-authoritative information"},
        {204, "no content"},
        {205, "reset content"},
        {206, "partial content"},
        {300, "multiple choices"},
        {301, "moved permanently"},
        {302, "found"},
        {303, "see other"},
        {304, "not modified"},
        {305, "needs proxy"},
        {307, "temporarily redirected"},
        {308, "permanent redirect"},
        {400, "bad request"},
        {401, "unauthorized"},
        {402, "payment required"},
        {403, "forbidden"},
        {404, "not found"},
        {405, "method not allowed"},
        {406, "unacceptable"},
        {407, "proxy authentication required"},
        {408, "request timed out"},
        {409, "conflict"},
        {410, "no longer exists"},
        {411, "length required"},
        {412, "precondition failed"},
        {413, "request too large"},
        {414, "requested URL too long"},
        {415, "unsupported media type"},
        {416, "requested range not satisfiable"},
        {417, "expectation failed"},
        {429, "too many requests"},
        {500, "internal server error"},
        {501, "unimplemented"},
        {502, "bad gateway"},
        {503, "service unavailable"},
        {504, "gateway timed out"},
        {505, "unsupported version"},
    };
    if (auto it = phrases.find(statusCode); it != phrases.end())
        return it->second;
    static const char* const classes[] = {"informational", "success", "redirected", "client error", "server error"};
    // The range check keeps the index within the five entries: 418 is not in the table, so 418 /
    // 100 - 1 = 3 gives "client error", while 0 or 600 falls through.
    if (statusCode >= 100 && statusCode < 600)
        return classes[statusCode / 100 - 1];
    return "unknown";
}
