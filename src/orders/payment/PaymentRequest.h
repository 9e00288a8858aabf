#pragma once

#include <string>
#include <vector>

// The channel a person pays with.
enum class PayChannel { WeChatPay, Alipay };

// Whether one payment settles one order or several chosen together.
enum class PaidOrders { One, Several };

// What a payment settles: the policy numbers of its orders (one for a single order), the price as the
// server reads it, and the channel. PayManager writes the server's parameters from it.
struct PaymentRequest {
    PayChannel channel = PayChannel::WeChatPay;
    PaidOrders orders = PaidOrders::One;
    std::vector<std::string> policyNumbers{};
    std::string price{};
};
