#pragma once

#include <string>

class SandboxState;

// The provider's notice that a payment went through: `trade` is the WeChat prepay id or the Alipay
// order text. Its orders move from unpaid to issued. False for an unknown or already settled payment.
bool settleSandboxPayment(SandboxState& state, const std::string& trade);
