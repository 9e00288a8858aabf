#pragma once

#include "AlipaySDK.h"
#include "SandboxServer.h"
#include "UIApplication.h"
#include "WeChatKit.h"
#include "app/AppDelegate.h"
#include "orders/payment/PayManager.h"

#include "OrderStore.h"
#include "PaymentProvider.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// The payment side of the world around a test: the application delegate taking returning URLs,
// WeChat installed and registered, and the providers' servers sending the sandbox their signed notice
// over HTTP when a payment went through in a kit (at once, before the application asks the server).
struct PaymentWorld {
    static void setUp(SandboxServer& sandbox)
    {
        tearDown();
        auto& application = UIApplication::sharedApplication();
        application.setDelegate(std::make_shared<AppDelegate>());
        application.setURLSchemeAvailable("weixin", true);
        PayManager::registerApp();
        WeChatKit::setPaymentObserver([server = sandbox.baseURL()](const WeChatKit::PayReq& request, int code) {
            if (code == 0)
                PaymentProvider().notifyWeChatPayment(server, request.prepayId);
        });
        AlipaySDK::defaultService().setPaymentObserver([](const std::string& order, const std::string& status) {
            if (status == "9000")
                PaymentProvider().notifyAlipayPayment(order);
        });
    }
    static void tearDown()
    {
        WeChatKit::reset();
        AlipaySDK::defaultService().reset();
        PayManager::reset();
        UIApplication::sharedApplication().setDelegate(nullptr);
    }

    // An unpaid order of user 1 (policy number, price), the `skip`-th one.
    static std::pair<std::string, std::string> unpaidOrder(SandboxServer& sandbox, size_t skip = 0)
    {
        return sandbox.withState([&](SandboxState& state) {
            for (auto& order : state.store<OrderStore>().all())
                if (order.value("userId", "") == "1" && order.value("state", "") == "0" && skip-- == 0)
                    return std::make_pair(order.value("policyNo", ""), order.value("price", ""));
            return std::make_pair(std::string(), std::string());
        });
    }
    static std::string stateOf(SandboxServer& sandbox, const std::string& policyNo)
    {
        return sandbox.withState([&](SandboxState& state) {
            const auto* order = state.store<OrderStore>().find(policyNo);
            return order ? order->value("state", std::string("0")) : std::string("gone");
        });
    }
    static void setStartDate(SandboxServer& sandbox, const std::string& policyNo, const std::string& date)
    {
        sandbox.withState([&](SandboxState& state) {
            if (auto* order = state.store<OrderStore>().find(policyNo))
                (*order)["startDate"] = date;
        });
    }
};
