#pragma once

#include <nlohmann/json.hpp>

#include <string>

// A failure travelling as a value: domain, code and a text for the user.
struct NSError {
    std::string domain;
    long code = 0;
    std::string localizedDescription;
    nlohmann::json userInfo = nlohmann::json::object();

    static NSError make(std::string domain, long code, std::string description)
    {
        return NSError{std::move(domain), code, std::move(description), nlohmann::json::object()};
    }
};

// Domain and codes of errors made by the HTTP session.
inline constexpr const char* NSURLErrorDomain = "NSURLErrorDomain";
enum NSURLErrorCode : long {
    NSURLErrorUnknown = -1,
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorNotConnectedToInternet = -1009,
    NSURLErrorBadServerResponse = -1011,
    NSURLErrorDataLengthExceedsMaximum = -1103,
};
