#pragma once

#include <string>

// The payment providers' servers around the sandbox. Once a person has paid in a payment kit's
// stand-in, the provider tells the merchant's server, as a real channel does: a notification over
// HTTP with the trade number (and, for Alipay, the amount), signed with the merchant's key from the
// sandbox's merchant settings ("payment/merchant" of its data folder). Calls block until the server
// answered; run them off the main queue.
class PaymentProvider {
public:
    // dataDir: the sandbox data folder holding the merchant settings; empty: the sandbox's own.
    explicit PaymentProvider(std::string dataDir = {});

    // Alipay notifies the order text's "notify_url" of its "out_trade_no" and "total_fee".
    bool notifyAlipayPayment(const std::string& orderText) const;
    // WeChat Pay notifies "<serverBaseURL>/travonix/pay/wxnotify" of the prepay id.
    bool notifyWeChatPayment(const std::string& serverBaseURL, const std::string& prepayId) const;

    // The paths the notifications reach, below the server's "/travonix".
    static constexpr const char* kAlipayNotifyPath = "/pay/notify";
    static constexpr const char* kWeChatNotifyPath = "/pay/wxnotify";

private:
    std::string m_dataDir;
};
