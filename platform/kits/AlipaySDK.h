#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

// Stand-in for the Alipay client kit, from the application's side. It takes a server-signed order
// text and answers with a result dictionary ("resultStatus", "memo", "result") by the road the real
// kit takes: directly through the pay callback (the kit paid in its own page), or later through a
// returning URL "<scheme>://safepay/?<result as JSON>" that the application is handed and passes back
// to processOrderWithPaymentResult. Tests and the desktop shell choose the outcome of the next
// payment; every order is recorded. Main thread only.
class AlipaySDK {
public:
    using CompletionBlock = std::function<void(const nlohmann::json& resultDic)>;

    // How the next payment ends.
    struct Outcome {
        enum class Road { ReturningURL, Direct, NoAnswer };
        std::string resultStatus = "9000";
        Road road = Road::ReturningURL;
    };
    struct PaidOrder {
        std::string orderString;
        std::string fromScheme;
    };

    static AlipaySDK& defaultService();

    // Starts paying `orderString`; the answer comes on a later turn of the main loop.
    void payOrder(const std::string& orderString, const std::string& fromScheme, CompletionBlock completionBlock);
    // Reads the result dictionary out of a returning URL of host "safepay" and hands it to `standbyCallback`;
    // other URLs are ignored.
    void processOrderWithPaymentResult(const std::string& resultUrl, CompletionBlock standbyCallback);

    void setNextOutcome(Outcome outcome) { m_nextOutcome = std::move(outcome); }
    // Lets the desktop shell ask the person how a payment ends; answers the outcome to use.
    using OutcomeChooser = std::function<Outcome(const std::string& orderString)>;
    void setOutcomeChooser(OutcomeChooser chooser) { m_chooser = std::move(chooser); }
    // Stands for Alipay's own server telling the merchant's server how a payment ended; called before
    // the answer reaches the application.
    using PaymentObserver = std::function<void(const std::string& orderString, const std::string& resultStatus)>;
    void setPaymentObserver(PaymentObserver observer) { m_observer = std::move(observer); }
    const std::vector<PaidOrder>& paidOrders() const { return m_paidOrders; }
    // The returning URL the kit hands the application for a result.
    static std::string resultURL(const std::string& scheme, const nlohmann::json& resultDic);

    void reset();

private:
    AlipaySDK() = default;

    Outcome m_nextOutcome;
    OutcomeChooser m_chooser;
    PaymentObserver m_observer;
    std::vector<PaidOrder> m_paidOrders;
};
