#include "net/RequestSigning.h"

#include "Clock.h"
#include "Digest.h"
#include "NSURLSession.h"
#include "TextUtils.h"
#include "net/AppSecrets.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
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

uint64_t load8(const char* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

uint32_t load4(const char* bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// Whether every byte of `text` is below 0x80: its bytes are read as a few words, the last ones
// overlapping the ones before, so a short key costs two reads.
[[gnu::always_inline]] inline bool isASCII(std::string_view text)
{
    const char* bytes = text.data();
    const size_t size = text.size();
    uint64_t seen = 0;
    if (size >= 8) {
        for (size_t at = 0; at + 8 < size; at += 8)
            seen |= load8(bytes + at);
        seen |= load8(bytes + size - 8);
    } else if (size >= 4) {
        seen = load4(bytes) | load4(bytes + size - 4);
    } else {
        for (size_t at = 0; at < size; ++at)
            seen |= static_cast<unsigned char>(bytes[at]);
    }
    return (seen & 0x8080808080808080ULL) == 0;
}

// Copies `size` bytes; the short texts of parameter names and values as a few overlapping words.
[[gnu::always_inline]] inline void copyBytes(char* out, const char* bytes, size_t size)
{
    if (size > 32) {
        std::memcpy(out, bytes, size);
    } else if (size > 16) {
        const uint64_t a = load8(bytes), b = load8(bytes + 8), c = load8(bytes + size - 16),
                       d = load8(bytes + size - 8);
        std::memcpy(out, &a, 8);
        std::memcpy(out + 8, &b, 8);
        std::memcpy(out + size - 16, &c, 8);
        std::memcpy(out + size - 8, &d, 8);
    } else if (size >= 8) {
        const uint64_t a = load8(bytes), b = load8(bytes + size - 8);
        std::memcpy(out, &a, 8);
        std::memcpy(out + size - 8, &b, 8);
    } else if (size >= 4) {
        const uint32_t a = load4(bytes), b = load4(bytes + size - 4);
        std::memcpy(out, &a, 4);
        std::memcpy(out + size - 4, &b, 4);
    } else {
        for (size_t at = 0; at < size; ++at)
            out[at] = bytes[at];
    }
}

// The room signing texts are written into: this thread's own, kept from one text to the next.
std::string& signingRoom()
{
    thread_local std::string bytes(1024, '\0');
    return bytes;
}

// The room grown to hold at least `size` bytes, the first `used` of them kept.
std::pair<char*, size_t> growSigningRoom(size_t size)
{
    std::string& room = signingRoom();
    room.resize(std::max(2 * room.size(), size));
    return {room.data(), room.size()};
}

// A signing text written into the thread's room; each pair makes room for itself once. One text is
// written at a time on a thread. The writing functions are inlined into the loops over the pairs,
// which work on a copy of the place held in locals: bytes written through a char pointer could
// alias a member, and the compiler would load the place again after every byte.
class SigningText {
public:
    SigningText()
    {
        std::string& room = signingRoom();
        m_base = m_out = room.data();
        m_end = m_base + room.size();
    }
    std::string_view text() const { return {m_base, static_cast<size_t>(m_out - m_base)}; }

    void append(std::string_view part)
    {
        makeRoom(part.size());
        put(part);
    }

    // The pairs of `parameters` whose value text is not empty, in the order of their keys' UTF-16
    // code units, "key=value" joined by "&".
    void appendPairs(const nlohmann::json& parameters)
    {
        if (!parameters.is_object())
            return;
        // The object keeps its keys in byte order, which is their UTF-16 order while every key is
        // ASCII (as parameter names are): only other keys need sorting.
        const auto& object = *parameters.get_ptr<const nlohmann::json::object_t*>();
        SigningText place = *this;
        bool ordered = true;
        for (const auto& [key, value] : object) {
            if (!isASCII(key)) {
                ordered = false;
                break;
            }
            place.appendPair(key, value);
        }
        if (ordered) {
            *this = place;
            return;
        }
        using Pair = std::pair<const std::string*, const nlohmann::json*>;
        std::vector<Pair> pairs;
        pairs.reserve(object.size());
        for (const auto& [key, value] : object)
            pairs.emplace_back(&key, &value);
        std::sort(pairs.begin(), pairs.end(),
                  [](const Pair& a, const Pair& b) { return TextUtils::utf16Compare(*a.first, *b.first) < 0; });
        place = *this;
        for (const auto& [key, value] : pairs)
            place.appendPair(*key, *value);
        *this = place;
    }

private:
    static constexpr size_t kMostDigits = 20; // of a 64-bit integer, its sign included

    // "key=value", after an "&" unless it is the first; nothing for an empty value. Texts are
    // copied as they are and integers written in place; other values by their value text.
    [[gnu::always_inline]] void appendPair(const std::string& key, const nlohmann::json& value)
    {
        switch (value.type()) {
        case nlohmann::json::value_t::string: {
            const std::string& text = *value.get_ptr<const std::string*>();
            if (text.empty())
                return;
            startPair(key, text.size());
            put(text);
            return;
        }
        case nlohmann::json::value_t::number_integer:
            startPair(key, kMostDigits);
            m_out = std::to_chars(m_out, m_end, *value.get_ptr<const int64_t*>()).ptr;
            return;
        case nlohmann::json::value_t::number_unsigned:
            startPair(key, kMostDigits);
            m_out = std::to_chars(m_out, m_end, *value.get_ptr<const uint64_t*>()).ptr;
            return;
        case nlohmann::json::value_t::null:
            return;
        default: {
            const std::string text = valueText(value);
            if (text.empty())
                return;
            startPair(key, text.size());
            put(text);
        }
        }
    }

    // "&key=" (no "&" first), with room for `valueSize` bytes after it.
    [[gnu::always_inline]] void startPair(const std::string& key, size_t valueSize)
    {
        makeRoom(1 + key.size() + 1 + valueSize);
        if (m_out != m_base)
            *m_out++ = '&';
        put(key);
        *m_out++ = '=';
    }

    [[gnu::always_inline]] void put(std::string_view part)
    {
        copyBytes(m_out, part.data(), part.size());
        m_out += part.size();
    }

    [[gnu::always_inline]] void makeRoom(size_t more)
    {
        if (static_cast<size_t>(m_end - m_out) >= more)
            return;
        const size_t used = static_cast<size_t>(m_out - m_base);
        const auto [data, size] = growSigningRoom(used + more);
        m_base = data;
        m_out = data + used;
        m_end = data + size;
    }

    char* m_base;
    char* m_out;
    char* m_end;
};

} // namespace

std::string paramString(const nlohmann::json& parameters)
{
    SigningText text;
    text.appendPairs(parameters);
    return std::string(text.text());
}

std::string timestamp()
{
    // The milliseconds written to six decimals, as printf's "%.6f" writes them, and cut at the point;
    // to_chars gives the same digits without printf's arbitrary-precision path.
    char buffer[400];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, RealClock().now() * 1000.0, std::chars_format::fixed, 6);
    const std::string_view text(buffer, static_cast<size_t>(written.ptr - buffer));
    return std::string(text.substr(0, text.find('.')));
}

std::string sign(const nlohmann::json& parameters, const std::string& time, const std::string& appSecret)
{
    SigningText text;
    text.appendPairs(parameters);
    text.append(text.text().empty() ? "appsecret=" : "&appsecret=");
    text.append(appSecret);
    text.append("&ntime=");
    text.append(time);
    return md5Hex(text.text());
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
