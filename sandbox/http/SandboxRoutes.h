#pragma once

#include "SandboxRequestContext.h"

#include <httplib.h>

#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

// The one routing table of the sandbox's HTTP server: every route, the signed endpoints of the
// application's interface as the plain ones (web pages, pictures, documents, the push service's
// door), is a handler in the library's request and reply types, found once for each request. A
// request is answered by the route of its method and exact path, else by the first route whose
// pattern matches its whole path, else by the fallback of the longest prefix it starts with, else
// from a folder of files mounted under a prefix. A GET route answers HEAD too. Routes may be added
// while requests are answered. Each handler is given the request's context (SandboxRequestContext).
class SandboxRoutes {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&, SandboxRequestContext&)>;

    // The route of a method and an exact path; one added later at the same method and path replaces it.
    void add(const std::string& method, const std::string& path, Handler handler);
    // `pattern` is a regular expression the whole path must match; its groups are the request's
    // `matches`.
    SandboxRoutes& Get(const std::string& pattern, Handler handler);
    SandboxRoutes& Post(const std::string& pattern, Handler handler);
    // Answers every request below `prefix` that no route answers.
    void addFallback(const std::string& prefix, Handler handler);
    // Serves the files of `folder` (and its index.html for a path ending in "/") below `prefix` to
    // GET and HEAD; several folders under one prefix are tried in the order added.
    bool set_mount_point(const std::string& prefix, const std::string& folder);

    // Answers `request` from its route; false when none answers it.
    bool route(httplib::Request& request, httplib::Response& response, SandboxRequestContext& context) const;

private:
    using Shared = std::shared_ptr<const Handler>;
    struct Pattern {
        std::string method;
        std::regex pattern;
        Shared handler;
    };
    // The handler that answers a request, found with the table held shared; null for none.
    Shared find(httplib::Request& request) const;
    bool serveFile(const httplib::Request& request, httplib::Response& response) const;

    mutable std::shared_mutex m_mutex;
    std::map<std::pair<std::string, std::string>, Shared> m_exact; // method and path
    std::vector<Pattern> m_patterns;
    std::vector<std::pair<std::string, Shared>> m_fallbacks;   // prefix, handler
    std::vector<std::pair<std::string, std::string>> m_mounts; // prefix, folder
};
