#include "net/RequestSigning.h"

#include "Clock.h"
#include "Digest.h"
#include "NSURLSession.h"
#include "TextUtils.h"
#include "net/AppSecrets.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace RequestSigning {

std::string valueText(const nlohmann::json& value)
{
    return URLEncoding::valueText(value);
}

namespace {

bool isASCII(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::string paramString(const nlohmann::json& parameters)
{
    if (!parameters.is_object())
        return {};
    // The object keeps its keys in byte order, which is their UTF-16 order while every key is ASCII
    // (as parameter names are): only other keys need sorting.
    using Pair = std::pair<const std::string*, const nlohmann::json*>;
    std::vector<Pair> pairs;
    pairs.reserve(parameters.size());
    bool ordered = true;
    size_t length = 0;
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        pairs.emplace_back(&it.key(), &it.value());
        ordered = ordered && isASCII(it.key());
        length += it.key().size() + 2 + (it.value().is_string() ? it.value().get_ref<const std::string&>().size() : 20);
    }
    if (!ordered)
        std::sort(pairs.begin(), pairs.end(),
                  [](const Pair& a, const Pair& b) { return TextUtils::utf16Compare(*a.first, *b.first) < 0; });
    std::string text;
    text.reserve(length);
    for (const auto& [key, value] : pairs) {
        if (value->is_null())
            continue;
        const bool isText = value->is_string();
        const std::string converted = isText ? std::string() : valueText(*value);
        const std::string& valueString = isText ? value->get_ref<const std::string&>() : converted;
        if (valueString.empty())
            continue;
        if (!text.empty())
            text += '&';
        text += *key;
        text += '=';
        text += valueString;
    }
    return text;
}

std::string timestamp()
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", RealClock().now() * 1000.0);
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

// The request time to sign with: the wall clock's milliseconds, but always later than the last one
// this process handed out, so that no two requests carry one signature (the server refuses a
// signature it has seen) however quickly they follow each other.
std::string nextRequestTime()
{
    static std::atomic<long long> last{0};
    const long long now = std::atoll(timestamp().c_str());
    long long previous = last.load();
    long long time = 0;
    do
        time = std::max(now, previous + 1);
    while (!last.compare_exchange_weak(previous, time));
    return std::to_string(time);
}

} // namespace

nlohmann::json handleParamsForSign(const nlohmann::json& parameters, const std::string& appSecret)
{
    const std::string time = nextRequestTime();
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
