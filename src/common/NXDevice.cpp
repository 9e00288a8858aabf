#include "common/NXDevice.h"

#include "JSONParsing.h"
#include "NSRunLoop.h"
#include "NSURLSession.h"
#include "common/ModelMapping.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// The address-lookup service; fixed, as its service is.
constexpr const char* kAddressLookupURL = "http://ip.travonix.example/cityjson?ie=utf-8";

// Runs a GET and waits for its body. The completion arrives on the main queue: on the main thread the
// loop keeps turning until it has run; any other thread waits for the main thread to run it.
std::optional<std::string> fetchBlocking(const std::string& url)
{
    struct Result {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
        std::optional<std::string> body;
    };
    auto result = std::make_shared<Result>();
    NSURLRequest request;
    request.url = url;
    const double limit = request.timeoutInterval + 5;
    auto task = NSURLSession::sharedSession().dataTaskWithRequest(
        request, [result](const std::string& body, const NSHTTPURLResponse*, const std::optional<NSError>& error) {
            std::lock_guard lock(result->mutex);
            if (!error)
                result->body = body;
            result->done = true;
            result->changed.notify_all();
        });
    task->resume();
    auto finished = [result] {
        std::lock_guard lock(result->mutex);
        return result->done;
    };
    if (NSRunLoop::mainRunLoop().isMainThread()) {
        NSRunLoop::mainRunLoop().runUntil(finished, limit);
    } else {
        std::unique_lock lock(result->mutex);
        result->changed.wait_for(lock, std::chrono::duration<double>(limit), [&result] { return result->done; });
    }
    std::lock_guard lock(result->mutex);
    return result->done ? result->body : std::nullopt;
}

} // namespace

std::optional<std::string> NXDevice::ipAddress()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return std::nullopt;
    std::optional<std::string> address;
    for (ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || std::string(entry->ifa_name) != "en0")
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text))
            address = std::string(text);
    }
    freeifaddrs(interfaces);
    return address;
}

std::optional<std::string> NXDevice::valueFromLookupPage(const std::string& page, const std::string& key)
{
    // The object runs from the first "{" to the last "}": a page may end in it, in ";" or in a line break.
    const size_t open = page.find('{');
    const size_t close = page.rfind('}');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    const nlohmann::json object = JSONParsing::parse(page.substr(open, close + 1 - open));
    if (object.is_discarded() || !object.is_object() || !object.contains(key))
        return std::nullopt;
    return ModelMapping::textOf(object.at(key));
}

std::string NXDevice::publicIpAddress()
{
    auto page = fetchBlocking(kAddressLookupURL);
    auto address = page ? valueFromLookupPage(*page, "cip") : std::nullopt;
    return address.value_or("127.0.0.1");
}

std::optional<std::string> NXDevice::locationCity()
{
    auto page = fetchBlocking(kAddressLookupURL);
    return page ? valueFromLookupPage(*page, "cname") : std::nullopt;
}
