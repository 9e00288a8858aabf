#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>

// The server configuration: the bundle file "serverConfig.plist", looked up on every call.
//
// A process may point the application at another server (the in-process sandbox of
// `travonix --sandbox` and of the tests) with setOverride(host, port): while an override is set,
// the address and port read from it instead of from the file. Only the shell's --sandbox switch and
// tests set it, and the shell's --server=http://HOST:PORT for a separately started server; the
// application's own code never does.
class NXServerConfig {
public:
    // The file's dictionary (with the override applied), or nothing when the file is missing.
    static std::optional<nlohmann::json> serverConfigInfo();

    // The value of each key; empty when the file or the key is missing.
    static std::string HTTPServerAddress();
    static std::string HTTPServerPort();
    static std::string OpenFireServerAddress();
    static std::string OpenFireServerPort();

    static void setOverride(const std::string& host, const std::string& port);
    // The host and port of "http://HOST:PORT" (a trailing "/" allowed), or nothing for any other text.
    static std::optional<std::pair<std::string, std::string>> hostAndPortOfURL(const std::string& url);
    static void clearOverride();
};
