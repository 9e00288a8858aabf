#include "net/RequestSigning.h"

#include "Clock.h"
#include "Digest.h"
#include "NSURLSession.h"
#include "TextUtils.h"
#include "net/AppSecrets.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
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

// Appends "key=value" to `text`, after an "&" when `text` is not empty; nothing for an empty value.
// Texts are appended as they are and integers written in place; other values by their value text.
void appendPair(std::string& text, const std::string& key, const nlohmann::json& value)
{
    char digits[24];
    std::string_view valueString;
    std::string converted;
    if (value.is_string()) {
        valueString = value.get_ref<const std::string&>();
    } else if (value.is_number_integer() || value.is_number_unsigned()) {
        const auto written = value.is_number_unsigned()
                                 ? std::to_chars(digits, digits + sizeof digits, value.get<uint64_t>())
                                 : std::to_chars(digits, digits + sizeof digits, value.get<int64_t>());
        valueString = std::string_view(digits, static_cast<size_t>(written.ptr - digits));
    } else if (!value.is_null()) {
        converted = valueText(value);
        valueString = converted;
    }
    if (valueString.empty())
        return;
    // One growth check and plain copies for the whole pair.
    const size_t at = text.size();
    const size_t separator = at == 0 ? 0 : 1;
    text.resize(at + separator + key.size() + 1 + valueString.size());
    char* out = text.data() + at;
    if (separator)
        *out++ = '&';
    std::memcpy(out, key.data(), key.size());
    out += key.size();
    *out++ = '=';
    std::memcpy(out, valueString.data(), valueString.size());
}

// The signing text of `parameters`, appended to `text` (empty when called).
void appendParamString(std::string& text, const nlohmann::json& parameters)
{
    if (!parameters.is_object())
        return;
    // The object keeps its keys in byte order, which is their UTF-16 order while every key is ASCII
    // (as parameter names are): only other keys need sorting.
    const auto& object = parameters.get_ref<const nlohmann::json::object_t&>();
    const size_t start = text.size();
    bool ordered = true;
    for (const auto& [key, value] : object) {
        if (!isASCII(key)) {
            ordered = false;
            break;
        }
        appendPair(text, key, value);
    }
    if (ordered)
        return;
    text.resize(start);
    using Pair = std::pair<const std::string*, const nlohmann::json*>;
    std::vector<Pair> pairs;
    pairs.reserve(object.size());
    for (const auto& [key, value] : object)
        pairs.emplace_back(&key, &value);
    std::sort(pairs.begin(), pairs.end(),
              [](const Pair& a, const Pair& b) { return TextUtils::utf16Compare(*a.first, *b.first) < 0; });
    for (const auto& [key, value] : pairs)
        appendPair(text, *key, *value);
}

} // namespace

std::string paramString(const nlohmann::json& parameters)
{
    std::string text;
    appendParamString(text, parameters);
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
    // The text is written into a buffer of this thread's own, kept for the next signature.
    thread_local std::string text;
    text.clear();
    appendParamString(text, parameters);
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
