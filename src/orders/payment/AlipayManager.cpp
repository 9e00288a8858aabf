/*
 * Starts an Alipay payment and turns the kit's answer into a text and a paid flag. The caller's
 * completion waits in the one shared manager; the direct callback and the one for a returning URL
 * both reduce the answer to a status text and end in finish, so whichever comes first uses the
 * completion up. One payment can be pending at a time, as a new one replaces the stored
 * completion.
 */
#include "orders/payment/AlipayManager.h"

#include "AlipaySDK.h"
#include "NSBundle.h"

#include <cstdlib>
#include <utility>

namespace {

// An integer 9000 becomes "9000", so finish can compare texts whichever form arrives. A missing
// status or another type gives an empty text, which counts as not paid.
std::string statusOf(const nlohmann::json& resultDic)
{
    auto it = resultDic.find("resultStatus");
    if (it == resultDic.end())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    return it->is_number_integer() ? std::to_string(it->get<int64_t>()) : std::string();
}

std::string hostOf(const std::string& url)
{
    const auto start = url.find("://");
    if (start == std::string::npos)
        return {};
    const auto end = url.find_first_of("/?#", start + 3);
    return url.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}

} // namespace

AlipayManager& AlipayManager::sharedManager()
{
    static AlipayManager manager;
    return manager;
}

std::string AlipayManager::applicationScheme()
{
    const nlohmann::json types = NSBundle::mainBundle().infoDictionary().value("CFBundleURLTypes", nlohmann::json());
    if (types.is_array())
        for (const auto& type : types)
            if (type.is_object() && type.value("CFBundleURLName", "") == "alipay") {
                const auto schemes = type.value("CFBundleURLSchemes", nlohmann::json::array());
                if (schemes.is_array() && !schemes.empty() && schemes[0].is_string())
                    return schemes[0].get<std::string>();
            }
    return {};
}

void AlipayManager::payOrder(const std::string& order, PayCompleteBlock callback)
{
    auto& manager = sharedManager();
    // Stored before the kit is called, so that an answer arriving at once finds it.
    manager.m_payCompleteBlock = std::move(callback);
    AlipaySDK::defaultService().payOrder(order, applicationScheme(), [](const nlohmann::json& resultDic) {
        sharedManager().finish(statusOf(resultDic));
    });
}

bool AlipayManager::handleOpenURL(const std::string& url)
{
    if (hostOf(url) != "safepay")
        return false;
    AlipaySDK::defaultService().processOrderWithPaymentResult(
        url, [](const nlohmann::json& resultDic) { sharedManager().finish(statusOf(resultDic)); });
    return true;
}

std::optional<std::string> AlipayManager::getResultStatusWith(const std::string& resultStatus)
{
    // A text without a leading number reads as 0 and lands in the default case.
    switch (std::atoi(resultStatus.c_str())) {
    case 9000:
        return "订单支付成功";
    case 8000:
    case 6004:
        return "网络异常";
    case 6002:
        return "网络连接出错";
    case 6001:
        return "您取消了支付";
    case 4000:
        return "订单支付失败";
    default:
        return std::nullopt;
    }
}

void AlipayManager::finish(const std::string& resultStatus)
{
    // Emptied before the call, so a completion that starts another payment does not lose the new
    // one's completion.
    auto completion = std::exchange(m_payCompleteBlock, nullptr);
    if (completion)
        completion(getResultStatusWith(resultStatus).value_or(""), resultStatus == "9000");
}
