/*
 * Cuts an address apart at its delimiters, without decoding or checking the pieces, and compares
 * the outcome with the configured server. Text without "://" leaves all four parts empty, so
 * isOwnServer answers false for it.
 */
#include "net/ServerAddress.h"

#include "net/NXServerConfig.h"

#include <algorithm>
#include <cctype>

ServerAddress ServerAddress::parse(const std::string& url)
{
    ServerAddress address;
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return address;
    address.scheme = url.substr(0, schemeEnd);
    std::transform(address.scheme.begin(), address.scheme.end(), address.scheme.begin(), ::tolower);
    const size_t authorityStart = schemeEnd + 3;
    const size_t pathStart = url.find_first_of("/?#", authorityStart);
    std::string authority =
        url.substr(authorityStart, pathStart == std::string::npos ? std::string::npos : pathStart - authorityStart);
    // This must precede the port search: in "a:b@host" the last colon belongs to the user part and
    // would give host "a".
    if (const size_t at = authority.rfind('@'); at != std::string::npos)
        authority = authority.substr(at + 1);
    const size_t colon = authority.rfind(':');
    address.host = colon == std::string::npos ? authority : authority.substr(0, colon);
    // The scheme is already in lower case here, so "HTTPS" also gets 443; every other scheme gets
    // 80.
    address.port =
        colon == std::string::npos ? (address.scheme == "https" ? "443" : "80") : authority.substr(colon + 1);
    // The path stays empty when "?" or "#" directly follows the host.
    if (pathStart != std::string::npos && url[pathStart] == '/') {
        const size_t pathEnd = url.find_first_of("?#", pathStart);
        address.path = url.substr(pathStart, pathEnd == std::string::npos ? std::string::npos : pathEnd - pathStart);
    }
    return address;
}

bool ServerAddress::isOwnServer(const std::string& url)
{
    const ServerAddress address = parse(url);
    return (address.scheme == "http" || address.scheme == "https") &&
           address.host == NXServerConfig::HTTPServerAddress() && address.port == NXServerConfig::HTTPServerPort();
}
