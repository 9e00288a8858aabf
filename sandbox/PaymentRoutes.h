#pragma once

#include <string>

class SandboxServer;
class SandboxState;

// The payment endpoints of the newer core: "doWeChatRequest" and "doalipayRequest" sign a payment
// request for unpaid orders of the table "insuranceOrders" ("701" for an expired order, "702" with a
// text for one that cannot be paid), and "queryPayResult" tells whether orders are paid. Payments
// wait in the table "payments" until the payment provider settles them (settleSandboxPayment).
void registerPaymentRoutes(SandboxServer& server);

// The provider's notice that a payment went through: `trade` is the WeChat prepay id or the Alipay
// order text. Its orders move from unpaid to issued. False for an unknown or already settled payment.
bool settleSandboxPayment(SandboxState& state, const std::string& trade);
