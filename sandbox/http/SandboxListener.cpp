#include "SandboxListener.h"

#include "SandboxReply.h"
#include "SandboxServer.h"
#include "SandboxUploadRoutes.h"

#include "TextUtils.h"

#include <algorithm>
#include <string_view>

namespace {

// A path with a NUL or a byte sequence that is not UTF-8 names no file: such a path could be read
// by the file system and the type lookup as two different names.
bool isUsablePath(const std::string& path)
{
    return path.find('\0') == std::string::npos && TextUtils::isValidUTF8(path);
}

} // namespace

SandboxListener::SandboxListener(SandboxHTTP::Settings settings, const std::string& uploadPath,
                                 SandboxHTTP::Handler serve)
    : m_uploadPath(uploadPath)
{
    settings.largeBodyPath = m_uploadPath;
    settings.mostLargeBody = SandboxUploadRoutes::kMaxBodyBytes;
    settings.mostBufferedBody = std::min(settings.mostBufferedBody, SandboxUploadRoutes::kMaxBodyBytes);
    m_connections = std::make_unique<SandboxHTTP>(
        settings, std::move(serve),
        [this](const httplib::Request& request, httplib::Response& response) { return refuse(request, response); });
}

int SandboxListener::bind(const std::string& host, int port, int listeningSocket)
{
    return listeningSocket >= 0 ? m_connections->adopt(listeningSocket) : m_connections->bind(host, port);
}

void SandboxListener::start()
{
    m_connections->start();
}

void SandboxListener::stop()
{
    m_connections->stop();
}

size_t SandboxListener::expiredConnections() const
{
    return m_connections->expiredConnections();
}

bool SandboxListener::refuse(const httplib::Request& request, httplib::Response& response) const
{
    // A body over its path's limit, or of no stated length, is refused from the headers, before any
    // of it is read or waited for. The path as sent, as the limits are for paths as sent.
    const std::string_view target(request.target);
    const std::string_view path = target.substr(0, target.find('?'));
    const bool chunked = request.has_header("Transfer-Encoding");
    const auto length = request.get_header_value<uint64_t>("Content-Length");
    const bool form = request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
    // An upload longer than a file at its limit with its form holds a file over the limit: the
    // person is told so.
    if (!chunked && !form && path == m_uploadPath && length > m_connections->mostBodyFor(path)) {
        SandboxUploadRoutes::refuseTooLarge(response);
        response.set_header("Connection", "close");
        return true;
    }
    if (chunked || length > m_connections->mostBodyFor(path) || (form && length > SandboxServer::kMaxFormBytes)) {
        response.status = chunked ? 411 : 413;
        const std::string code = std::to_string(response.status);
        response.set_header("Connection", "close");
        response.set_header("x-travonix-res", code + "/0///1");
        response.set_content(
            SandboxReply::envelopeText({{"resultCode", code}, {"resultMsg", SandboxServer::kBodyTooLongText}}),
            "application/json;charset=UTF-8");
        return true;
    }
    if (isUsablePath(request.path))
        return false;
    response.status = 400;
    response.set_content("bad request: the path holds a NUL or is not UTF-8", "text/plain; charset=utf-8");
    return true;
}
