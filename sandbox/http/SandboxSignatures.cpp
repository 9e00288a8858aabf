/*
 * Checks a request's signature by rebuilding the text its sender hashed and comparing MD5 values,
 * which also tells which of the two cores signed it. verify() takes the signature and time from
 * the parameters, lets signingText() lay out the rest, and tries the configured secrets in turn.
 * The optional security header is checked last, over that same text, and can only turn an accepted
 * request into a refused one.
 */
#include "SandboxSignatures.h"

#include "Digest.h"
#include "TextUtils.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace {

// The signing text of the caller's parameters ("sign" and "requestTime" are not theirs): non-empty
// values, keys in UTF-16 order, "k=v" joined by "&".
std::string signingText(const nlohmann::json& parameters)
{
    using Pair = std::pair<const std::string*, const std::string*>;
    std::vector<Pair> pairs;
    const auto* object = parameters.get_ptr<const nlohmann::json::object_t*>();
    if (!object)
        return {};
    pairs.reserve(object->size());
    size_t size = 0;
    for (const auto& [key, value] : *object) {
        // get_ptr gives null for a number, boolean or nested value, so only strings enter the
        // text. The pairs point into `parameters` and copy nothing.
        const auto* text = value.get_ptr<const std::string*>();
        if (!text || text->empty() || key == "sign" || key == "requestTime")
            continue;
        pairs.emplace_back(&key, text);
        size += key.size() + text->size() + 2;
    }
    // The object's own order is by UTF-8 bytes, which differs beyond U+FFFF: U+1F600 starts with
    // the unit D83D and so sorts before U+FF01 here, but after it by bytes.
    std::sort(pairs.begin(), pairs.end(),
              [](const Pair& a, const Pair& b) { return TextUtils::utf16Compare(*a.first, *b.first) < 0; });
    std::string text;
    text.reserve(size);
    for (const auto& [key, value] : pairs) {
        if (!text.empty())
            text += '&';
        text.append(*key).append(1, '=').append(*value);
    }
    return text;
}

bool allDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

SandboxSignatures::SandboxSignatures(nlohmann::json secrets) : m_secrets(std::move(secrets)) {}

bool SandboxSignatures::hasSecrets() const
{
    return m_secrets.is_object() && !m_secrets.empty();
}

std::string SandboxSignatures::secret(const char* key) const
{
    auto it = m_secrets.find(key);
    return m_secrets.is_object() && it != m_secrets.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<SandboxRequest::Core> SandboxSignatures::verify(const nlohmann::json& parameters,
                                                              const httplib::Request& request) const
{
    auto textParam = [&parameters](const char* key) -> std::string {
        auto it = parameters.find(key);
        return it != parameters.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string sign = textParam("sign");
    const std::string time = textParam("requestTime");
    if (sign.size() != 32 || !allDigits(time))
        return std::nullopt;
    const std::string text = signingText(parameters);
    // With a=1, b=2, an empty c and time 1700, the hashed text is
    // "a=1&b=2&appsecret=S&ntime=1700"; with no parameters it starts at "appsecret=", without a
    // leading '&'.
    auto signatureWith = [&](const std::string& appSecret) {
        return md5Hex((text.empty() ? std::string() : text + "&") + "appsecret=" + appSecret + "&ntime=" + time);
    };

    std::optional<SandboxRequest::Core> core;
    const std::string newer = secret("NewerCoreAppSecret");
    const std::string older = secret("OlderCoreAppSecret");
    // A missing secret comes back empty from secret() and is skipped, not tried as an empty key.
    if (!newer.empty() && signatureWith(newer) == sign)
        core = SandboxRequest::Core::Newer;
    else if (!older.empty() && signatureWith(older) == sign)
        core = SandboxRequest::Core::Older;
    if (!core)
        return std::nullopt;

    // The security header, when sent: "0", a time T, and the MD5 of T, the security word and the text.
    if (request.has_header("x-travonix-sec")) {
        const std::string value = request.get_header_value("x-travonix-sec");
        const std::string word = secret("SecurityWord");
        // At least 34 characters: '0', one digit of T and 32 of digest. A ten-digit T makes 43, so
        // T is the 10 characters from index 1. The length is tested first because size() - 33 is
        // unsigned and would wrap.
        if (value.size() <= 33 || value[0] != '0' || word.empty())
            return std::nullopt;
        const std::string secTime = value.substr(1, value.size() - 33);
        const std::string digest = value.substr(value.size() - 32);
        if (!allDigits(secTime) || md5Hex(secTime + word + text) != digest)
            return std::nullopt;
    }
    return core;
}
