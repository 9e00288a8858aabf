/*
 * Turns a signed payload into a WeChat payment request and brings WeChat's answer back to the
 * caller. The completion and a payment counter live in the shared manager; a response from a
 * returning URL reaches finish through onResp, while a request that could not be sent reaches it
 * through the main queue. Both ways use the completion up, so a second answer to the same payment
 * calls nothing.
 */
#include "orders/payment/WXPayManager.h"

#include "Dispatch.h"
#include "WeChatKit.h"
#include "common/AppKitSettings.h"
#include "common/ModelMapping.h"

#include <cstdlib>
#include <utility>

namespace {

// Integers are turned into text as well, so a payload may carry an id in either form. A missing
// key, null, boolean, fraction or nested value gives an empty text.
std::string paramText(const nlohmann::json& params, const char* key)
{
    auto it = params.find(key);
    if (it == params.end())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_number_integer())
        return ModelMapping::textOf(*it).value_or("");
    return {};
}

// The integer value of a text or a number, kept to 32 bits.
uint32_t timeStampOf(const nlohmann::json& params)
{
    auto it = params.find("timestamp");
    if (it == params.end())
        return 0;
    if (it->is_number())
        return static_cast<uint32_t>(ModelMapping::integerOf(*it).value_or(0));
    // Parsing stops at the first character that is no digit, and a text without a number gives 0.
    // The cast keeps the low 32 bits: "1700000000" stays as it is, "4294967297" becomes 1.
    if (it->is_string())
        return static_cast<uint32_t>(std::strtoll(it->get_ref<const std::string&>().c_str(), nullptr, 10));
    return 0;
}

} // namespace

WXPayManager& WXPayManager::sharedManager()
{
    static WXPayManager manager;
    return manager;
}

void WXPayManager::registerApp()
{
    WeChatKit::registerApp(AppKitSettings::weChatAppId());
}

bool WXPayManager::handleOpenURL(const std::string& url)
{
    return WeChatKit::handleOpenURL(url, [](int code) { sharedManager().onResp(code); });
}

void WXPayManager::sendWxpayWithParams(const nlohmann::json& params, PayCompleteBlock block)
{
    WeChatKit::PayReq request;
    if (params.is_object()) {
        request.partnerId = paramText(params, "partnerid");
        request.prepayId = paramText(params, "prepayid");
        request.package = paramText(params, "package");
        request.nonceStr = paramText(params, "noncestr");
        request.timeStamp = timeStampOf(params);
        request.sign = paramText(params, "sign");
    }
    auto& manager = sharedManager();
    manager.m_payCompleteBlock = std::move(block);
    // The number is taken after the new completion is stored, so it identifies that completion in
    // the queued check below.
    const unsigned payment = ++manager.m_payment;
    // The failure is reported through the queue, so the completion does not run before this method
    // has returned.
    if (!WeChatKit::sendPayReq(request))
        dispatch_async(dispatch_get_main_queue(), [payment] {
            // If payment 1 could not be sent and payment 2 starts before this block runs, the
            // counter is 2, and payment 2 keeps its completion.
            if (sharedManager().m_payment == payment)
                sharedManager().finish(kNotSentText, false);
        });
}

std::optional<std::string> WXPayManager::resultMessageWithErrorCode(int code) const
{
    switch (code) {
    case 0:
        return "支付成功";
    case -1:
        return "普通错误类型";
    case -2:
        return "您取消了支付";
    case -3:
        return "发送请求失败";
    case -4:
        return "授权失败";
    case -5:
        return "微信不支持";
    default:
        return std::nullopt;
    }
}

void WXPayManager::onResp(int errCode)
{
    // Code 0 alone counts as paid; a code without a text still completes, as failed with an empty
    // text.
    finish(resultMessageWithErrorCode(errCode).value_or(""), errCode == 0);
}

void WXPayManager::finish(const std::string& result, bool success)
{
    auto completion = std::exchange(m_payCompleteBlock, nullptr);
    if (completion)
        completion(result, success);
}
