/*
 * Builds full URLs by joining a caller's path to one of two bases: host and port from the server
 * configuration, or the request core's base address. Nothing is cached here, so each call asks for
 * its base again. The image download and share addresses also pass through escapeForURL as whole
 * URLs, which is why that function must keep delimiters.
 */
#include "net/NXServerPaths.h"

#include "net/AFNetworkCore.h"
#include "net/NXServerConfig.h"

#include <cctype>
#include <cstdio>

namespace {

// Escapes what may not stand in a URL, leaving its delimiters (and existing escapes) in place.
std::string escapeForURL(const std::string& text)
{
    static const std::string kept = "-._~:/?#[]@!$&'()*+,;=%";
    std::string escaped;
    for (unsigned char c : text) {
        if (std::isalnum(c) || kept.find(static_cast<char>(c)) != std::string::npos) {
            escaped += static_cast<char>(c);
        } else {
            char buffer[4];
            // Works byte by byte, so a UTF-8 "é" becomes "%C3%A9"; the buffer holds the three
            // characters and the terminating null.
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            escaped += buffer;
        }
    }
    return escaped;
}

} // namespace

std::string NXServerPaths::getImageFullPath(const std::string& path)
{
    return "http://" + NXServerConfig::HTTPServerAddress() + ":" + NXServerConfig::HTTPServerPort() + "/travonixweb/" +
           path;
}

std::string NXServerPaths::getImageFullPathWithoutWeb(const std::string& path)
{
    return "http://" + NXServerConfig::HTTPServerAddress() + ":" + NXServerConfig::HTTPServerPort() + "/travonix/" +
           path;
}

std::string NXServerPaths::fileUploadPath()
{
    return AFNetworkCore::baseURLString() + "/UploadServlet";
}

std::string NXServerPaths::imageDownloadPath(const std::string& path, long width)
{
    std::string url = AFNetworkCore::baseURLString() + "/fileDownload?path=" + path + "&fileType=image";
    // The requested width is doubled, so 100 asks for 200; 0 leaves the parameter out.
    if (width != 0)
        url += "&width=" + std::to_string(width * 2);
    return escapeForURL(url);
}

std::string NXServerPaths::imageSharePath(const std::string& path)
{
    // No slash is inserted here, so the path has to bring its own.
    return escapeForURL(AFNetworkCore::baseURLString() + path);
}

std::string NXServerPaths::audioDownloadPath(const std::string& path)
{
    return AFNetworkCore::baseURLString() + "/fileDownload?path=" + path;
}
