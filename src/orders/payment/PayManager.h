#pragma once

#include "net/ServiceAnswer.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What a payment's completion means to the screen that started it: paid, refused because the order
// has expired or is abnormal, or failed otherwise (cancelled, refused by the channel, no answer).
enum class PayResultKind { Paid, Expired, Abnormal, Failed };

// The one entry point for paying an order: asks the server to sign a payment request for the chosen
// channel (0 WeChat Pay, 1 Alipay), hands it to the channel, and reports the outcome once. A channel
// that reports the order paid is not taken at its word: the server is asked for the order's state
// first, because any application can open the returning URL scheme.
class PayManager {
public:
    // result: the channel's result text (none for a code the channel does not know), kExpiredResult,
    // kAbnormalResult (`message` holds the server's text), or kServerErrorText.
    using PayCompletion =
        std::function<void(const std::optional<std::string>& result, const std::string& message, bool success)>;
    // The signed payment request (the reply's "msg"); a refusal carries the reply's result code
    // (kExpiredCode, kAbnormalCode) and the server's text.
    using ParamsAnswer = ServiceAnswer<nlohmann::json>;

    static void registerApp();
    // The kind of a completion's outcome.
    static PayResultKind kindOf(const std::optional<std::string>& result, bool success);
    // WeChat first, then Alipay; whether one of them took the URL.
    static bool handleOpenURL(const std::string& url);

    // orderId is sent as "policyNo", totalPrice as "price", newPayType as "payType" ("0" one order,
    // "1" several orders as a JSON array text). `hidden` is called once, only when the server signed
    // the request, before the channel starts; `complete` once per payment. Other channels do nothing.
    static void doPayWithOrderId(const std::string& orderId, const std::string& totalPrice, int payType,
                                 const std::string& newPayType, std::function<void()> hidden,
                                 PayCompletion completeCallBlack);

    static void getWeixinPayParamsWithOrderId(const std::string& orderId, const std::string& totalPrice,
                                              const std::string& payType, ParamsAnswer answer);
    static void getAlipayParamsWithOrderId(const std::string& orderId, const std::string& totalPrice,
                                           const std::string& payType, ParamsAnswer answer);
    // Asks the server whether every order of `orderId` is paid. A channel's notice can reach the
    // server after the person is back, so an order not paid yet (or no answer) is asked again every
    // kConfirmInterval seconds, `attempts` times in all; then `done` gets false.
    static void confirmPaidWithOrderId(const std::string& orderId, const std::string& payType,
                                       std::function<void(bool paid)> done, int attempts = kConfirmAttempts);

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
    static constexpr const char* kExpiredResult = "701";
    static constexpr const char* kAbnormalResult = "702";
    // A channel said "paid" but the server does not know of the payment (yet).
    static constexpr const char* kUnconfirmedText = "未能确认支付结果,请稍后在订单中查看";
};
