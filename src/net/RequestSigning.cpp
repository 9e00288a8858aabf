#include "net/RequestSigning.h"

#include "Digest.h"
#include "NSRunLoop.h"
#include "NSURLSession.h"
#include "TextUtils.h"
#include "net/AppSecrets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace RequestSigning {

std::string valueText(const nlohmann::json& value)
{
    return URLEncoding::valueText(value);
}

std::string paramString(const nlohmann::json& parameters)
{
    if (!parameters.is_object())
        return {};
    std::vector<std::string> keys;
    keys.reserve(parameters.size());
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        keys.push_back(it.key());
    std::sort(keys.begin(), keys.end(),
              [](const std::string& a, const std::string& b) { return TextUtils::utf16Compare(a, b) < 0; });
    std::string text;
    for (const auto& key : keys) {
        const nlohmann::json& value = parameters.at(key);
        if (value.is_null())
            continue;
        const std::string valueString = valueText(value);
        if (valueString.empty())
            continue;
        if (!text.empty())
            text += '&';
        text += key;
        text += '=';
        text += valueString;
    }
    return text;
}

std::string timestamp()
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", NSRunLoop::mainRunLoop().now() * 1000.0);
    std::string text = buffer;
    return text.substr(0, text.find('.'));
}

std::string sign(const nlohmann::json& parameters, const std::string& time, const std::string& appSecret)
{
    std::string text = paramString(parameters);
    if (!text.empty())
        text += '&';
    text += "appsecret=";
    text += appSecret;
    text += "&ntime=";
    text += time;
    return md5Hex(text);
}

namespace {

// The request time to sign with: the clock's milliseconds, moved on by one for each earlier request
// of the same parameters signed at that same time, so that no two requests carry one signature (the
// server refuses a signature it has seen).
std::string distinctRequestTime(const std::string& signedText)
{
    static std::mutex mutex;
    static std::deque<std::pair<std::string, long long>> recent; // latest last
    constexpr size_t kRemembered = 256;
    long long time = std::atoll(timestamp().c_str());
    std::lock_guard lock(mutex);
    auto used = [&] {
        return std::any_of(recent.begin(), recent.end(),
                           [&](const auto& entry) { return entry.second == time && entry.first == signedText; });
    };
    while (used())
        ++time;
    recent.emplace_back(signedText, time);
    if (recent.size() > kRemembered)
        recent.pop_front();
    return std::to_string(time);
}

} // namespace

nlohmann::json handleParamsForSign(const nlohmann::json& parameters, const std::string& appSecret)
{
    const std::string time = distinctRequestTime(appSecret + "&" + paramString(parameters));
    nlohmann::json signedParameters = parameters.is_object() ? parameters : nlohmann::json::object();
    signedParameters["sign"] = sign(parameters, time, appSecret);
    signedParameters["requestTime"] = time;
    return signedParameters;
}

NSURLRequest signedRequest(const std::string& method, const std::string& urlString, const nlohmann::json& parameters,
                           const std::string& appSecret)
{
    NSURLRequest request;
    request.method = method;
    request.url = urlString;
    const std::string form = URLEncoding::formEncode(handleParamsForSign(parameters, appSecret));
    if (method == "GET" || method == "HEAD" || method == "DELETE") {
        request.url += (urlString.find('?') == std::string::npos ? "?" : "&") + form;
    } else {
        request.setValue("application/x-www-form-urlencoded", "Content-Type");
        request.body = form;
    }
    return request;
}

std::string securityCode(const nlohmann::json& parameters)
{
    const std::string time = timestamp();
    return "0" + time + md5Hex(time + AppSecrets::securityWord() + paramString(parameters));
}

std::string parameterStringFromDictionary(const nlohmann::json& parameters)
{
    std::string text;
    if (!parameters.is_object())
        return text;
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        if (!text.empty())
            text += '&';
        text += it.key() + "=" + valueText(it.value());
    }
    return text;
}

} // namespace RequestSigning
