#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

// The WeChat Pay channel of the payment manager: fills the WeChat client kit's payment request from a
// server-signed payload, sends it, and reports the answer that WeChat gives through its returning URL.
class WXPayManager {
public:
    // The result text (empty for a code the table lacks) and whether the order was paid.
    using PayCompleteBlock = std::function<void(const std::string& result, bool success)>;

    static WXPayManager& sharedManager();

    static void registerApp();
    // True when the URL came from WeChat (the kit took it).
    static bool handleOpenURL(const std::string& url);
    // Sends the payment request made of the payload's six keys and keeps `block` for its answer. A
    // request that cannot be sent (WeChat missing) completes as failed with kNotSentText.
    static void sendWxpayWithParams(const nlohmann::json& params, PayCompleteBlock block);

    std::optional<std::string> resultMessageWithErrorCode(int code) const;
    // The kit's payment response: calls the kept completion once and forgets it.
    void onResp(int errCode);

    // Forgets the pending completion without calling it (between tests).
    void reset() { m_payCompleteBlock = nullptr; }

    static constexpr const char* kNotSentText = "无法打开微信,请确认已安装微信后重试";

private:
    WXPayManager() = default;
    void finish(const std::string& result, bool success);

    PayCompleteBlock m_payCompleteBlock;
    unsigned m_payment = 0; // counts payments, so a late "not sent" answer cannot end a newer one
};
