// A payment keeps, for each order it is signed for, the MD5 of the order's JSON text as dump() writes
// it: the payments signed before stay payable only while that text is made the same way.
#include "TripOrderSandboxTest.h"

#include "Digest.h"
#include "OrderStore.h"
#include "PaymentProvider.h"
#include "PaymentStore.h"
#include "SandboxText.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using nlohmann::json;

class SandboxPaymentDigestTest : public TripOrderSandboxTest {};

TEST_F(SandboxPaymentDigestTest, APaymentKeepsTheDigestOfItsOrdersDumpedTextAndSettlesByIt)
{
    const Caller owner = signedInAs("1");
    const auto [policyNo, price] = sandbox->withState([](SandboxState& state) {
        for (const auto& order : state.store<OrderStore>().all())
            if (order["userId"] == "1" && order["state"] == "0")
                return std::make_pair(sandboxText(order, "policyNo"), sandboxText(order, "price"));
        return std::make_pair(std::string(), std::string());
    });
    ASSERT_FALSE(policyNo.empty());

    const auto signedPayment =
        postAs(owner, path("doalipayRequest"), {{"policyNo", policyNo}, {"payType", "0"}, {"price", price}});
    ASSERT_TRUE(succeeded(signedPayment)) << answerOf(signedPayment);
    const std::string orderText = sandboxText(envelope(signedPayment), "msg");
    std::smatch trade;
    ASSERT_TRUE(std::regex_search(orderText, trade, std::regex("out_trade_no=\"([^\"]+)\""))) << orderText;
    const std::string tradeNo = trade[1];
    const auto [kept, expected] = sandbox->withState([&](SandboxState& state) {
        const json* payment = state.store<PaymentStore>().unsettled(tradeNo);
        const json* order = state.store<OrderStore>().order(policyNo);
        return std::make_pair(payment ? sandboxText((*payment)["orders"], policyNo.c_str()) : std::string(),
                              order ? md5Hex(order->dump()) : std::string());
    });
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(kept.size(), 32u);

    // The provider's notice settles it: the order's text is the one it was signed for.
    EXPECT_TRUE(PaymentProvider().notifyAlipayPayment(orderText));
    const auto [settled, state] = sandbox->withState([&](SandboxState& held) {
        return std::make_pair(held.store<PaymentStore>().unsettled(tradeNo) == nullptr,
                              sandboxText(*held.store<OrderStore>().order(policyNo), "state"));
    });
    EXPECT_TRUE(settled);
    EXPECT_NE(state, "0") << "still unpaid";
}

} // namespace
