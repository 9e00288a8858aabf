/*
 * Keeps the route tables and answers requests from them. route() asks find() for a handler and
 * turns to serveFile() only for a GET or HEAD that no handler takes, so a fallback covering a
 * mounted prefix hides its files. One shared mutex guards the tables, held alone to add and shared
 * to look up. It is let go before a handler runs or a file is read, so a slow handler holds up no
 * one and a handler may itself add routes.
 */
#include "SandboxRoutes.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The type of a served file from its name; the sample data holds pages and pictures.
std::string contentTypeOf(const std::string& path)
{
    // The last dot of the whole path counts, and case matters: "a.PNG" or a name without a dot
    // gets application/octet-stream.
    const auto dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    static const std::pair<const char*, const char*> types[] = {
        {"html", "text/html"},    {"htm", "text/html"},         {"css", "text/css"},        {"js", "text/javascript"},
        {"png", "image/png"},     {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},     {"gif", "image/gif"},
        {"svg", "image/svg+xml"}, {"json", "application/json"}, {"pdf", "application/pdf"}, {"txt", "text/plain"},
    };
    for (const auto& [name, type] : types)
        if (extension == name)
            return type;
    return "application/octet-stream";
}

// Whether a path below a mount point stays inside its folder: no ".." part and no NUL.
bool staysInside(const std::string& subPath)
{
    if (subPath.find('\0') != std::string::npos || subPath.find('\\') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= subPath.size()) {
        // After the last slash `end` is the length, and `start` then passes it, which ends the
        // loop. "/a/.." has the parts "", "a" and "..", and is refused; "a..b" passes, since a
        // part is compared whole.
        const size_t end = std::min(subPath.find('/', start), subPath.size());
        if (subPath.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

void SandboxRoutes::add(const std::string& method, const std::string& path, Handler handler)
{
    std::unique_lock lock(m_mutex);
    // A request still running a replaced handler holds its own shared pointer, which keeps that
    // handler alive until it returns.
    m_exact[{method, path}] = std::make_shared<const Handler>(std::move(handler));
}

SandboxRoutes& SandboxRoutes::Get(const std::string& pattern, Handler handler)
{
    std::unique_lock lock(m_mutex);
    // A malformed pattern throws std::regex_error here, before the table changes.
    m_patterns.push_back({"GET", std::regex(pattern), std::make_shared<const Handler>(std::move(handler))});
    return *this;
}

SandboxRoutes& SandboxRoutes::Post(const std::string& pattern, Handler handler)
{
    std::unique_lock lock(m_mutex);
    m_patterns.push_back({"POST", std::regex(pattern), std::make_shared<const Handler>(std::move(handler))});
    return *this;
}

void SandboxRoutes::addFallback(const std::string& prefix, Handler handler)
{
    std::unique_lock lock(m_mutex);
    m_fallbacks.emplace_back(prefix, std::make_shared<const Handler>(std::move(handler)));
}

bool SandboxRoutes::set_mount_point(const std::string& prefix, const std::string& folder)
{
    if (!std::filesystem::is_directory(folder))
        return false;
    std::unique_lock lock(m_mutex);
    m_mounts.emplace_back(prefix, folder);
    return true;
}

SandboxRoutes::Shared SandboxRoutes::find(httplib::Request& request) const
{
    const bool head = request.method == "HEAD";
    std::shared_lock lock(m_mutex);
    if (auto exact = m_exact.find({head ? "GET" : request.method, request.path}); exact != m_exact.end())
        return exact->second;
    // A match leaves iterators into request.path in `matches`, so the path must not change while
    // the handler reads them.
    for (const auto& route : m_patterns)
        if ((route.method == request.method || (head && route.method == "GET")) &&
            std::regex_match(request.path, request.matches, route.pattern))
            return route.handler;
    // With "/a/" and "/a/b/", the path "/a/b/c" goes to the second in whatever order they were
    // added; of two equal prefixes the first added wins. The pointer reaches into the table, so it
    // is used only under the lock.
    const std::pair<std::string, Shared>* longest = nullptr;
    for (const auto& fallback : m_fallbacks)
        if (request.path.compare(0, fallback.first.size(), fallback.first) == 0 &&
            (!longest || fallback.first.size() > longest->first.size()))
            longest = &fallback;
    return longest ? longest->second : nullptr;
}

bool SandboxRoutes::route(httplib::Request& request, httplib::Response& response, SandboxRequestContext& context) const
{
    if (const Shared handler = find(request)) {
        (*handler)(request, response, context);
        return true;
    }
    return (request.method == "GET" || request.method == "HEAD") && serveFile(request, response);
}

bool SandboxRoutes::serveFile(const httplib::Request& request, httplib::Response& response) const
{
    std::vector<std::pair<std::string, std::string>> mounts;
    {
        std::shared_lock lock(m_mutex);
        mounts = m_mounts;
    }
    for (const auto& [prefix, folder] : mounts) {
        if (request.path.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string subPath = request.path.substr(prefix.size());
        // The prefix must end where a part of the path ends: under "/web", "/website/x" leaves
        // "site/x" and is passed over.
        if (!subPath.empty() && subPath.front() != '/')
            continue;
        if (subPath.empty() || subPath.back() == '/')
            subPath += "index.html";
        if (!staysInside(subPath))
            continue;
        const std::string path = folder + subPath;
        // With an error code, a path that cannot be examined counts as no file instead of
        // throwing.
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        std::ifstream file(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A file that could not be opened has failed without reaching its end; a later mount may
        // still have it.
        if (!file.good() && !file.eof())
            continue;
        response.set_content(std::move(bytes), contentTypeOf(path));
        return true;
    }
    return false;
}
