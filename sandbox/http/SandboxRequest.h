#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// One signed request as a handler sees it, after its signature was checked.
struct SandboxRequest {
    enum class Core { Newer, Older };

    std::string method;
    std::string path;          // below "/travonix", e.g. "/application/retrieveVersion"
    nlohmann::json parameters; // the caller's parameters as texts, without "sign" and "requestTime"
    httplib::Headers headers;
    Core core = Core::Newer; // whose secret signed it
    // The user of the identity header when its session is that user's; "0" otherwise.
    std::string userId = "0";
    std::string baseURL;       // "http://<host>:<port>" as the client addressed the server
    std::string remoteAddress; // the caller's IP address, for limits per address

    // A text of the sample data with "{base}" replaced by the base URL (web page addresses).
    std::string withBaseURL(const std::string& text) const;

    // A parameter's text, or `fallback` when it was not sent.
    std::string param(const std::string& key, const std::string& fallback = {}) const;
    bool hasParam(const std::string& key) const;
    std::optional<std::string> header(const std::string& name) const;
};

// Whether a user id parameter names a user ("0" and empty name nobody).
inline bool isSignedIn(const std::string& userId)
{
    return !userId.empty() && userId != "0";
}
