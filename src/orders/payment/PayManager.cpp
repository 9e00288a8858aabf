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

// Posts a signed payment request: the "msg" payload of a "0" reply, or the reply's failure (a bad
// reply when no envelope came) or the transport's error.
void postPaymentRequest(const std::string& urlKey, const nlohmann::json& parameters, PayManager::ParamsAnswer answer)
{
    auto request = ServiceRequest::atKey(urlKey, parameters);
    ServiceCall::callForPayload<nlohmann::json>(
        request, [](nlohmann::json payload) -> Expected<nlohmann::json> { return payload; }, std::move(answer));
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
                                               const std::string& payType, ParamsAnswer answer)
{
    postPaymentRequest("doWeChatRequest", paymentParameters(orderId, totalPrice, payType), std::move(answer));
}

void PayManager::getAlipayParamsWithOrderId(const std::string& orderId, const std::string& totalPrice,
                                            const std::string& payType, ParamsAnswer answer)
{
    postPaymentRequest("doalipayRequest", paymentParameters(orderId, totalPrice, payType), std::move(answer));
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
    postPaymentRequest("queryPayResult", {{"policyNo", orderId}, {"payType", payType}},
                       [done, notYet](Expected<nlohmann::json> reply) {
                           // Only the boolean true confirms; "true", 1, null, a missing value or no answer do not, and
                           // nothing here can throw.
                           const nlohmann::json payload = reply ? std::move(*reply) : nlohmann::json();
                           const auto it = payload.is_object() ? payload.find("paid") : payload.end();
                           const bool paid =
                               payload.is_object() && it != payload.end() && it->is_boolean() && it->get<bool>();
                           if (!paid)
                               notYet();
                           else if (done)
                               done(true);
                       });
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
    auto signedRequest = [payType, hidden, channelDone, complete](Expected<nlohmann::json> payload) {
        if (!payload) {
            const NSError& error = payload.error();
            const bool refusal = error.domain == ServiceError::kServerDomain;
            if (refusal && error.code == kExpiredCode)
                complete(std::string(kExpiredResult), "", false);
            else if (refusal && error.code == kAbnormalCode)
                complete(std::string(kAbnormalResult), error.localizedDescription, false);
            else
                complete(std::string(kServerErrorText), "", false);
            return;
        }
        if (hidden)
            hidden();
        if (payType == 0)
            WXPayManager::sendWxpayWithParams(*payload, channelDone);
        else
            AlipayManager::payOrder(payload->is_string() ? payload->get<std::string>() : std::string(), channelDone);
    };
    if (payType == 0)
        getWeixinPayParamsWithOrderId(orderId, totalPrice, newPayType, signedRequest);
    else
        getAlipayParamsWithOrderId(orderId, totalPrice, newPayType, signedRequest);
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
