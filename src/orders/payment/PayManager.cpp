#include "orders/payment/PayManager.h"

#include "orders/payment/AlipayManager.h"
#include "orders/payment/WXPayManager.h"

#include "net/ServiceCall.h"

#include "Dispatch.h"

#include <utility>

namespace {

std::vector<std::string>& offered()
{
    static std::vector<std::string> urls;
    return urls;
}

// Posts a signed payment request; success gets the "msg" payload of a "0" reply, failed the reply's
// failure (a bad reply when no envelope came) or the transport's error.
void postPaymentRequest(const std::string& urlKey, const nlohmann::json& parameters, PayManager::ParamsSuccess success,
                        PayManager::ParamsFailed failed)
{
    auto request = ServiceRequest::atKey(urlKey, parameters);
    request.badCodeKeepsServerText = true;
    ServiceCall::call<nlohmann::json>(
        request, [](ReplyEnvelope& envelope) -> Expected<nlohmann::json> { return ServiceCall::payloadOf(envelope); },
        ServiceCall::answer<nlohmann::json>(std::move(success), std::move(failed)));
}

nlohmann::json paymentParameters(const std::string& orderId, const std::string& totalPrice, const std::string& payType)
{
    return {{"policyNo", orderId}, {"price", totalPrice}, {"payType", payType}};
}

} // namespace

void PayManager::registerApp()
{
    WXPayManager::registerApp();
}

PayResultKind PayManager::kindOf(const std::optional<std::string>& result, bool success)
{
    if (success)
        return PayResultKind::Paid;
    const std::string code = result.value_or("");
    if (code == kExpiredResult)
        return PayResultKind::Expired;
    if (code == kAbnormalResult)
        return PayResultKind::Abnormal;
    return PayResultKind::Failed;
}

bool PayManager::handleOpenURL(const std::string& url)
{
    offered().push_back(url);
    if (WXPayManager::handleOpenURL(url))
        return true;
    return AlipayManager::handleOpenURL(url);
}

void PayManager::getWeixinPayParamsWithOrderId(const std::string& orderId, const std::string& totalPrice,
                                               const std::string& payType, ParamsSuccess success, ParamsFailed failed)
{
    postPaymentRequest("doWeChatRequest", paymentParameters(orderId, totalPrice, payType), std::move(success),
                       std::move(failed));
}

void PayManager::getAlipayParamsWithOrderId(const std::string& orderId, const std::string& totalPrice,
                                            const std::string& payType, ParamsSuccess success, ParamsFailed failed)
{
    postPaymentRequest("doalipayRequest", paymentParameters(orderId, totalPrice, payType), std::move(success),
                       std::move(failed));
}

void PayManager::confirmPaidWithOrderId(const std::string& orderId, const std::string& payType,
                                        std::function<void(bool paid)> done, int attempts)
{
    // Not paid yet, or no answer: ask again a little later while attempts are left.
    auto notYet = [orderId, payType, done, attempts] {
        if (attempts > 1) {
            dispatch_after(kConfirmInterval, dispatch_get_main_queue(), [orderId, payType, done, attempts] {
                confirmPaidWithOrderId(orderId, payType, done, attempts - 1);
            });
        } else if (done) {
            done(false);
        }
    };
    postPaymentRequest(
        "queryPayResult", {{"policyNo", orderId}, {"payType", payType}},
        [done, notYet](const nlohmann::json& payload) {
            // Only the boolean true confirms; "true", 1, null or a missing value do not, and nothing
            // here can throw.
            const auto it = payload.is_object() ? payload.find("paid") : payload.end();
            const bool paid = payload.is_object() && it != payload.end() && it->is_boolean() && it->get<bool>();
            if (!paid)
                notYet();
            else if (done)
                done(true);
        },
        [notYet](const NSError&) { notYet(); });
}

void PayManager::doPayWithOrderId(const std::string& orderId, const std::string& totalPrice, int payType,
                                  const std::string& newPayType, std::function<void()> hidden,
                                  PayCompletion completeCallBlack)
{
    if (payType != 0 && payType != 1)
        return;
    auto complete = [completeCallBlack](const std::optional<std::string>& result, const std::string& message,
                                        bool success) {
        if (completeCallBlack)
            completeCallBlack(result, message, success);
    };
    // A channel's "paid" counts once the server confirms it.
    auto channelDone = [complete, orderId, newPayType](const std::optional<std::string>& result, bool success) {
        if (!success) {
            complete(result, "", false);
            return;
        }
        confirmPaidWithOrderId(orderId, newPayType, [complete, result](bool paid) {
            if (paid)
                complete(result, "", true);
            else
                complete(std::string(kUnconfirmedText), "", false);
        });
    };
    auto signedRequest = [payType, hidden, channelDone](const nlohmann::json& payload) {
        if (hidden)
            hidden();
        if (payType == 0)
            WXPayManager::sendWxpayWithParams(payload, channelDone);
        else
            AlipayManager::payOrder(payload.is_string() ? payload.get<std::string>() : std::string(), channelDone);
    };
    auto refused = [complete](const NSError& error) {
        const bool refusal = error.domain == ServiceError::kServerDomain;
        if (refusal && error.code == kExpiredCode)
            complete(std::string(kExpiredResult), "", false);
        else if (refusal && error.code == kAbnormalCode)
            complete(std::string(kAbnormalResult), error.localizedDescription, false);
        else
            complete(std::string(kServerErrorText), "", false);
    };
    if (payType == 0)
        getWeixinPayParamsWithOrderId(orderId, totalPrice, newPayType, signedRequest, refused);
    else
        getAlipayParamsWithOrderId(orderId, totalPrice, newPayType, signedRequest, refused);
}

const std::vector<std::string>& PayManager::offeredURLs()
{
    return offered();
}

void PayManager::reset()
{
    offered().clear();
    WXPayManager::sharedManager().reset();
    AlipayManager::sharedManager().reset();
}
