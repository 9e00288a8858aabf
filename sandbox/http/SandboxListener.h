#pragma once

#include "SandboxHTTP.h"

#include <httplib.h>

#include <cstddef>
#include <memory>
#include <string>

// Binding and listening: the server's address (a port bound, or a listening socket taken over) and
// its connections (SandboxHTTP), with the requests refused from their headers alone, before any of
// their body is read: a body over its path's limit (only uploads carry long ones) or of no stated
// length, a form over SandboxServer::kMaxFormBytes, a path with a NUL or bytes that are not UTF-8.
// An upload over its limit is answered with the reason a person is shown (SandboxUploadRoutes).
class SandboxListener {
public:
    // `uploadPath`: the one path whose bodies may hold up to SandboxUploadRoutes::kMaxBodyBytes.
    SandboxListener(SandboxHTTP::Settings settings, const std::string& uploadPath, SandboxHTTP::Handler serve);
    SandboxListener(const SandboxListener&) = delete;
    SandboxListener& operator=(const SandboxListener&) = delete;

    // Binds `host`:`port` (0: a free port), or takes over `listeningSocket` when it is one (>= 0);
    // answers the port, or -1.
    int bind(const std::string& host, int port, int listeningSocket);
    // Serves on the connections' threads until stop().
    void start();
    void stop();
    size_t expiredConnections() const;

private:
    bool refuse(const httplib::Request& request, httplib::Response& response) const;

    std::string m_uploadPath;
    std::unique_ptr<SandboxHTTP> m_connections;
};
