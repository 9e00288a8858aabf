#pragma once

#include "NSError.h"
#include "net/ServiceAnswer.h"
#include "orders/payment/PaymentRequest.h"

#include <functional>
#include <string>
#include <vector>

// What a payment's failure means to the screen that started it: refused because the order has
// expired or is abnormal, or failed otherwise (cancelled, refused by the channel, no answer).
enum class PayResultKind { Paid, Expired, Abnormal, Failed };

// A payment's outcome as a result page tells it: its kind and the text to show (the server's text
// of an abnormal order, the channel's or the application's text of any other failure).
struct PayOutcome {
    PayResultKind kind = PayResultKind::Failed;
    std::string text;
};

// The one entry point for paying an order: asks the server to sign a payment request for the chosen
// channel, hands it to the channel, and answers once. A channel that reports the order paid is not
// taken at its word: the server is asked for the order's state first, because any application can
// open the returning URL scheme.
class PayManager {
public:
    static void registerApp();
    // The outcome of a payment's answer.
    static PayOutcome outcomeOf(const Expected<Done>& paid);
    // WeChat first, then Alipay; whether one of them took the URL.
    static bool handleOpenURL(const std::string& url);

    // Pays `request`. `channelOpened` is called once, only when the server signed the request, before
    // the channel starts; `done` once per payment, with Done when the server confirmed the payment,
    // or a failure: the server's refusal (kExpiredCode, kAbnormalCode with its text) or a failure of
    // kPaymentDomain whose text is what the person reads.
    static void pay(const PaymentRequest& request, std::function<void()> channelOpened, ServiceAnswer<Done> done);

    // Asks the server whether every order of `request` is paid. A channel's notice can reach the
    // server after the person is back, so an order not paid yet (or no answer) is asked again every
    // kConfirmInterval seconds, `attempts` times in all; then `done` gets false.
    static void confirmPaid(const PaymentRequest& request, std::function<void(bool paid)> done,
                            int attempts = kConfirmAttempts);

    // The returning URLs offered so far (tests of the application delegate).
    static const std::vector<std::string>& offeredURLs();
    // Forgets the offered URLs and the channels' pending completions.
    static void reset();

    static constexpr int kConfirmAttempts = 5;
    static constexpr double kConfirmInterval = 1.0;
    static constexpr const char* kServerErrorText = "服务器异常,请稍后再试";
    // The server's refusals of a payment request: the order has expired, the order is abnormal.
    static constexpr long kExpiredCode = 701;
    static constexpr long kAbnormalCode = 702;
    // Failures of the payment itself: the server could not sign it, the channel did not pay, or the
    // server does not know of the payment (yet).
    static constexpr const char* kPaymentDomain = "com.travonix.payment";
    static constexpr long kNotSignedCode = 1;
    static constexpr long kChannelFailedCode = 2;
    static constexpr long kUnconfirmedCode = 3;
    // A channel said "paid" but the server does not know of the payment (yet).
    static constexpr const char* kUnconfirmedText = "未能确认支付结果,请稍后在订单中查看";
};
