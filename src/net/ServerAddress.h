#pragma once

#include <string>

// The parts of an address that tell where it leads: scheme://host[:port]/path (the port defaulted by
// scheme, the path without query or fragment).
struct ServerAddress {
    std::string scheme;
    std::string host;
    std::string port;
    std::string path;

    static ServerAddress parse(const std::string& url);
    // Whether an http(s) address is on the application's own server.
    static bool isOwnServer(const std::string& url);
};
