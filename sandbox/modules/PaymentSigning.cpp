/*
 * Turns a notice's or payment request's fields into one text and digests it with the merchant's
 * key, for signer and checker alike.
 */
#include "PaymentSigning.h"

#include "Digest.h"
#include "SandboxText.h"

#include <cctype>

namespace PaymentSigning {

std::string pairText(const nlohmann::json& fields)
{
    std::string text;
    // A json object iterates in key order, so b=2 added before a=1 still gives "a=1&b=2".
    for (const auto& [key, value] : fields.items()) {
        if (!text.empty())
            text += "&";
        text += key + "=" + sandboxText(value);
    }
    return text;
}

std::string weChatSign(const nlohmann::json& fields, const std::string& key)
{
    std::string sign = md5Hex(pairText(fields) + "&key=" + key);
    for (auto& c : sign)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return sign;
}

std::string alipaySign(const std::string& text, const std::string& key)
{
    return md5Hex(text + key);
}

} // namespace PaymentSigning
