/*
 * Plays the paying side of a trade: it builds a provider's notice, signs it with the merchant's
 * key and posts it as form parameters to the server. The Alipay path takes the trade number,
 * amount and target address from the order text, while the WeChat path uses the prepay id as the
 * trade number. In both, the signature covers the fields present at that moment, so it is computed
 * before "sign" is added.
 */
#include "PaymentProvider.h"

#include "Digest.h"
#include "JSONParsing.h"
#include "PaymentSigning.h"
#include "SandboxText.h"

#include <httplib.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace {

using nlohmann::json;

// Reads the file again on each call, so an edited key applies from the next notice on.
std::string merchantSetting(const std::string& dataDir, const char* key)
{
    std::ifstream file(dataDir + "/payment/merchant.json");
    std::stringstream text;
    text << file.rdbuf();
    return sandboxText(JSONParsing::parse(text.str()), key);
}

// The quoted fields of an Alipay order text: key="value" pairs joined by "&".
std::map<std::string, std::string> alipayFields(const std::string& order)
{
    std::map<std::string, std::string> fields;
    size_t at = 0;
    while (at < order.size()) {
        // For a="b"&c="d" the first pass finds equals at 1 and close at 4, stores a as b, then
        // steps over the "&" to 6. A cut-off pair ends the loop and keeps the fields already read.
        const size_t equals = order.find("=\"", at);
        if (equals == std::string::npos)
            break;
        const size_t close = order.find('"', equals + 2);
        if (close == std::string::npos)
            break;
        fields[order.substr(at, equals - at)] = order.substr(equals + 2, close - equals - 2);
        at = close + 1;
        if (at < order.size() && order[at] == '&')
            ++at;
    }
    return fields;
}

// "http://host:port" and the path of an address; nothing for any other scheme.
std::optional<std::pair<std::string, std::string>> splitAddress(const std::string& url)
{
    const std::string scheme = "http://";
    if (url.rfind(scheme, 0) != 0)
        return std::nullopt;
    const size_t slash = url.find('/', scheme.size());
    if (slash == std::string::npos)
        return std::make_pair(url, std::string("/"));
    return std::make_pair(url.substr(0, slash), url.substr(slash));
}

bool post(const std::string& url, const json& fields)
{
    const auto address = splitAddress(url);
    if (!address)
        return false;
    httplib::Client client(address->first);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    httplib::Params params;
    for (const auto& [key, value] : fields.items())
        params.emplace(key, sandboxText(value));
    const auto reply = client.Post(address->second, params);
    // The notice endpoints answer 400 and "fail" when they settle nothing, so false means refused
    // as well as unreachable.
    return reply && reply->status == 200 && reply->body == "success";
}

} // namespace

PaymentProvider::PaymentProvider(std::string dataDir)
    : m_dataDir(dataDir.empty() ? std::string(TRAVONIX_SANDBOX_DATA) : std::move(dataDir))
{
}

bool PaymentProvider::notifyAlipayPayment(const std::string& orderText) const
{
    // Not const, because operator[] adds an empty text for a missing field; an empty "notify_url"
    // then fails in splitAddress and nothing is sent.
    auto fields = alipayFields(orderText);
    json notice = {{"out_trade_no", fields["out_trade_no"]},
                   {"total_fee", fields["total_fee"]},
                   {"trade_status", "TRADE_SUCCESS"},
                   {"notify_id", md5Hex(fields["out_trade_no"] + "notice")}};
    notice["sign"] =
        PaymentSigning::alipaySign(PaymentSigning::pairText(notice), merchantSetting(m_dataDir, "alipayKey"));
    // Added after signing, since the receiver leaves "sign_type" out when it recomputes the
    // signature.
    notice["sign_type"] = "MD5";
    return post(fields["notify_url"], notice);
}

bool PaymentProvider::notifyWeChatPayment(const std::string& serverBaseURL, const std::string& prepayId) const
{
    json notice = {{"out_trade_no", prepayId},
                   {"result_code", "SUCCESS"},
                   {"nonce_str", md5Hex(prepayId + "notice").substr(0, 16)}};
    notice["sign"] = PaymentSigning::weChatSign(notice, merchantSetting(m_dataDir, "wechatKey"));
    return post(serverBaseURL + "/travonix" + kWeChatNotifyPath, notice);
}
