#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The reply's status line and headers (header names compare without regard to case).
struct NSHTTPURLResponse {
    long statusCode = 0;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> valueForHTTPHeaderField(const std::string& header) const;

    // The status code's reason phrase in lower case ("internal server error" for 500).
    static std::string localizedStringForStatusCode(long statusCode);
};
