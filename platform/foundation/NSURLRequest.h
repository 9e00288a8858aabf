#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One HTTP request as the application builds it.
struct NSURLRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers; // sent in this order
    std::string body;
    double timeoutInterval = 60.0;
    // The most bytes of reply body taken, counted after decompression; a longer reply fails with
    // NSURLErrorDataLengthExceedsMaximum. The default suits JSON replies; downloads state their own.
    int64_t maximumResponseSize = kDefaultMaximumResponseSize;

    static constexpr int64_t kDefaultMaximumResponseSize = 8 << 20;

    // Replaces the header's value (names compare without regard to case), or appends the header.
    void setValue(const std::string& value, const std::string& header);
    std::optional<std::string> valueForHTTPHeaderField(const std::string& header) const;
};
