/*
 * Answers where the servers are from the bundle's "serverConfig" resource, with one process-wide
 * override laid over the HTTP address and port. The four getters go through valueForKey, while
 * serverConfigInfo returns the whole dictionary; both consult the same mutex-guarded pair, so a
 * changed override shows in the next call. hostAndPortOfURL touches no state and turns a URL text
 * into the pair that setOverride takes.
 */
#include "net/NXServerConfig.h"

#include "NSBundle.h"

#include <mutex>

namespace {

struct ServerOverride {
    std::mutex mutex;
    std::optional<std::pair<std::string, std::string>> hostAndPort;
};

ServerOverride& serverOverride()
{
    static ServerOverride instance;
    return instance;
}

constexpr const char* kAddressKey = "HTTPServerAddress_PRODUCT";
constexpr const char* kPortKey = "HTTPServerPort_PRODUCT";

// Read for every request: the override, then the bundle's copy of the file, without copying it.
std::string valueForKey(const std::string& key)
{
    {
        // The lock covers only the override and is released with this block, before the bundle is
        // asked.
        auto& state = serverOverride();
        std::lock_guard lock(state.mutex);
        if (state.hostAndPort && key == kAddressKey)
            return state.hostAndPort->first;
        if (state.hostAndPort && key == kPortKey)
            return state.hostAndPort->second;
    }
    auto info = NSBundle::mainBundle().sharedPlistResource("serverConfig");
    if (!info || !info->is_object())
        return {};
    auto it = info->find(key);
    if (it == info->end() || !it->is_string())
        return {};
    return it->get<std::string>();
}

} // namespace

std::optional<nlohmann::json> NXServerConfig::serverConfigInfo()
{
    auto info = NSBundle::mainBundle().plistResource("serverConfig");
    auto& state = serverOverride();
    std::lock_guard lock(state.mutex);
    // The values are written into this call's own dictionary. Without a usable file the override
    // still yields an object, holding just these two keys.
    if (state.hostAndPort) {
        if (!info || !info->is_object())
            info = nlohmann::json::object();
        (*info)[kAddressKey] = state.hostAndPort->first;
        (*info)[kPortKey] = state.hostAndPort->second;
    }
    return info;
}

std::string NXServerConfig::HTTPServerAddress()
{
    return valueForKey(kAddressKey);
}
std::string NXServerConfig::HTTPServerPort()
{
    return valueForKey(kPortKey);
}
std::string NXServerConfig::OpenFireServerAddress()
{
    return valueForKey("OpenFireServerAddress");
}
std::string NXServerConfig::OpenFireServerPort()
{
    return valueForKey("OpenFireServerPort");
}

void NXServerConfig::setOverride(const std::string& host, const std::string& port)
{
    auto& state = serverOverride();
    std::lock_guard lock(state.mutex);
    state.hostAndPort = std::make_pair(host, port);
}

void NXServerConfig::clearOverride()
{
    auto& state = serverOverride();
    std::lock_guard lock(state.mutex);
    state.hostAndPort.reset();
}

std::optional<std::pair<std::string, std::string>> NXServerConfig::hostAndPortOfURL(const std::string& url)
{
    const std::string scheme = "http://";
    if (url.rfind(scheme, 0) != 0)
        return std::nullopt;
    std::string address = url.substr(scheme.size());
    if (!address.empty() && address.back() == '/')
        address.pop_back();
    // The last colon divides the text: "box:8080" gives "box" and "8080". A colon at 0 would mean
    // an empty host.
    const auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return std::nullopt;
    const std::string host = address.substr(0, colon);
    const std::string port = address.substr(colon + 1);
    const bool hostIsPlain = host.find_first_of("/?#@: ") == std::string::npos;
    // The order of the tests matters: std::stoi sees only one to five digits, so it can neither
    // throw nor overflow. "80/x" fails the digit test, "0" and "70000" the range.
    const bool portIsNumber = !port.empty() && port.size() <= 5 &&
                              port.find_first_not_of("0123456789") == std::string::npos && std::stoi(port) > 0 &&
                              std::stoi(port) <= 65535;
    if (!hostIsPlain || !portIsNumber)
        return std::nullopt;
    return std::make_pair(host, port);
}
