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

// The payment calls answer with their payload as it came: a signed request or the payment's state.
Expected<nlohmann::json> payloadAsItCame(nlohmann::json payload)
{
    return payload;
}

// The server reads one order's policy number as it is, several as a JSON array text, and the kind
// as "payType" "0" or "1".
std::string policyNoOf(const PaymentRequest& request)
{
    if (request.orders == PaidOrders::Several)
        return nlohmann::json(request.policyNumbers).dump(2);
    return request.policyNumbers.empty() ? std::string() : request.policyNumbers.front();
}

std::string payTypeOf(const PaymentRequest& request)
{
    return request.orders == PaidOrders::Several ? "1" : "0";
}

NSError paymentFailure(long code, std::string text)
{
    return NSError::make(PayManager::kPaymentDomain, code, std::move(text));
}

// A refusal other than the expired and the abnormal order, or no answer, reads as the one server text.
NSError signingFailure(const NSError& error)
{
    const bool told = error.domain == ServiceError::kServerDomain &&
                      (error.code == PayManager::kExpiredCode || error.code == PayManager::kAbnormalCode);
    return told ? error : paymentFailure(PayManager::kNotSignedCode, PayManager::kServerErrorText);
}

} // namespace

void PayManager::registerApp()
{
    WXPayManager::registerApp();
}

PayOutcome PayManager::outcomeOf(const Expected<Done>& paid)
{
    if (paid)
        return {PayResultKind::Paid, ""};
    const NSError& error = paid.error();
    if (error.domain == ServiceError::kServerDomain && error.code == kExpiredCode)
        return {PayResultKind::Expired, ""};
    if (error.domain == ServiceError::kServerDomain && error.code == kAbnormalCode)
        return {PayResultKind::Abnormal, error.localizedDescription};
    return {PayResultKind::Failed, error.localizedDescription};
}

bool PayManager::handleOpenURL(const std::string& url)
{
    offered().push_back(url);
    if (WXPayManager::handleOpenURL(url))
        return true;
    return AlipayManager::handleOpenURL(url);
}

void PayManager::confirmPaid(const PaymentRequest& request, std::function<void(bool paid)> done, int attempts)
{
    // Not paid yet, or no answer: ask again a little later while attempts are left.
    auto notYet = [request, done, attempts] {
        if (attempts > 1) {
            dispatch_after(kConfirmInterval, dispatch_get_main_queue(),
                           [request, done, attempts] { confirmPaid(request, done, attempts - 1); });
        } else if (done) {
            done(false);
        }
    };
    ServiceCall::callForPayload<nlohmann::json>(
        ServiceRequest::atKey("queryPayResult", {{"policyNo", policyNoOf(request)}, {"payType", payTypeOf(request)}}),
        payloadAsItCame, [done, notYet](Expected<nlohmann::json> reply) {
            // Only the boolean true confirms; "true", 1, null, a missing value or no answer do not, and
            // nothing here can throw.
            const nlohmann::json payload = reply ? std::move(*reply) : nlohmann::json();
            const auto it = payload.is_object() ? payload.find("paid") : payload.end();
            const bool paid = payload.is_object() && it != payload.end() && it->is_boolean() && it->get<bool>();
            if (!paid)
                notYet();
            else if (done)
                done(true);
        });
}

void PayManager::pay(const PaymentRequest& request, std::function<void()> channelOpened, ServiceAnswer<Done> done)
{
    auto complete = [done](Expected<Done> paid) {
        if (done)
            done(std::move(paid));
    };
    // A channel's "paid" counts once the server confirms it.
    auto channelDone = [complete, request](const std::string& result, bool success) {
        if (!success)
            return complete(paymentFailure(kChannelFailedCode, result));
        confirmPaid(request, [complete](bool paid) {
            complete(paid ? Expected<Done>(Done{}) : paymentFailure(kUnconfirmedCode, kUnconfirmedText));
        });
    };
    const PayChannel channel = request.channel;
    auto signedRequest = [channel, channelOpened, channelDone, complete](Expected<nlohmann::json> payload) {
        if (!payload)
            return complete(signingFailure(payload.error()));
        if (channelOpened)
            channelOpened();
        if (channel == PayChannel::WeChatPay)
            WXPayManager::sendWxpayWithParams(*payload, channelDone);
        else
            AlipayManager::payOrder(payload->is_string() ? payload->get<std::string>() : std::string(), channelDone);
    };
    const nlohmann::json parameters = {
        {"policyNo", policyNoOf(request)}, {"price", request.price}, {"payType", payTypeOf(request)}};
    ServiceCall::callForPayload<nlohmann::json>(
        ServiceRequest::atKey(channel == PayChannel::WeChatPay ? "doWeChatRequest" : "doalipayRequest", parameters),
        payloadAsItCame, signedRequest);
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
