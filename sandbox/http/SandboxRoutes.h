#pragma once

#include <httplib.h>

#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

// The plain routes of the sandbox's HTTP server (web pages, pictures, documents, the push service's
// door), in the library's request and reply types: a handler for a method and a path pattern, or a
// folder of files under a path. The first route whose pattern matches the whole path answers.
class SandboxRoutes {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // `pattern` is a regular expression the whole path must match; its groups are the request's
    // `matches`.
    SandboxRoutes& Get(const std::string& pattern, Handler handler);
    SandboxRoutes& Post(const std::string& pattern, Handler handler);
    // Serves the files of `folder` (and its index.html for a path ending in "/") below `prefix` to
    // GET and HEAD; several folders under one prefix are tried in the order added.
    bool set_mount_point(const std::string& prefix, const std::string& folder);

    // Answers `request` from the first route that matches; false when none does.
    bool route(httplib::Request& request, httplib::Response& response) const;

private:
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handler;
    };
    bool serveFile(const httplib::Request& request, httplib::Response& response) const;

    std::vector<Route> m_routes;
    std::vector<std::pair<std::string, std::string>> m_mounts; // prefix, folder
};
