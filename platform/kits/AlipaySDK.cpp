/*
 * Answers a payment in a block on the main queue, either through the pay callback or through a
 * URL. On the URL road resultURL packs the result dictionary as escaped JSON, and
 * processOrderWithPaymentResult unpacks it again, so both must agree on the marker text.
 */
#include "AlipaySDK.h"

#include "Dispatch.h"
#include "JSONParsing.h"
#include "UIApplication.h"
#include "URLEncoding.h"

namespace {

constexpr const char* kAlipaySource = "com.alipay.iphoneclient";

nlohmann::json resultDictionary(const std::string& status)
{
    return {{"resultStatus", status}, {"memo", ""}, {"result", ""}};
}

} // namespace

AlipaySDK& AlipaySDK::defaultService()
{
    static AlipaySDK service;
    return service;
}

std::string AlipaySDK::resultURL(const std::string& scheme, const nlohmann::json& resultDic)
{
    return scheme + "://safepay/?" + URLEncoding::percentEscape(resultDic.dump());
}

void AlipaySDK::payOrder(const std::string& orderString, const std::string& fromScheme, CompletionBlock completionBlock)
{
    m_paidOrders.push_back({orderString, fromScheme});
    // Settled at the call, so later changes do not touch this payment. A chooser wins over
    // m_nextOutcome, which is not used up and serves further payments too.
    const Outcome outcome = m_chooser ? m_chooser(orderString) : m_nextOutcome;
    dispatch_async(
        dispatch_get_main_queue(), [outcome, orderString, fromScheme, completionBlock = std::move(completionBlock)] {
            if (auto& observer = defaultService().m_observer)
                observer(orderString, outcome.resultStatus);
            const nlohmann::json result = resultDictionary(outcome.resultStatus);
            switch (outcome.road) {
            case Outcome::Road::Direct:
                if (completionBlock)
                    completionBlock(result);
                break;
            case Outcome::Road::ReturningURL:
                UIApplication::sharedApplication().handleOpenURL(resultURL(fromScheme, result), kAlipaySource);
                break;
            case Outcome::Road::NoAnswer:
                break;
            }
        });
}

void AlipaySDK::processOrderWithPaymentResult(const std::string& resultUrl, CompletionBlock standbyCallback)
{
    const auto marker = resultUrl.find("://safepay/?");
    if (marker == std::string::npos || !standbyCallback)
        return;
    const nlohmann::json result = JSONParsing::parse(URLEncoding::percentUnescape(resultUrl.substr(marker + 12)));
    if (!result.is_object())
        return;
    standbyCallback(result);
}

void AlipaySDK::reset()
{
    // An answer already queued still arrives after a reset, but the observer is no longer told.
    m_nextOutcome = Outcome();
    m_chooser = nullptr;
    m_observer = nullptr;
    m_paidOrders.clear();
}
