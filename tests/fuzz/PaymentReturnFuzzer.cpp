// Addresses the payment channels open the application with ("wx<app id>://pay/?…",
// "<scheme>://safepay/?…"): any address is taken or refused, and no payment is waiting for it.
#include "WeChatKit.h"
#include "orders/payment/AlipayManager.h"
#include "orders/payment/WXPayManager.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = WeChatKit::registerApp("wxfuzz");
    (void)registered;
    const std::string url(reinterpret_cast<const char*>(data), size);
    WXPayManager::handleOpenURL(url);
    AlipayManager::handleOpenURL(url);
    AlipayManager::getResultStatusWith(url);
    return 0;
}
