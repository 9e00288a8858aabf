// The server keeps the application's purchase rules for every caller, over real HTTP with a client
// that signs as the application does: a personal traveller buys no group product, a company no
// individual product, and a company not yet approved nothing, tickets included; an order made before
// is not paid either. The refusals are the application's own texts.
#include "TripOrderSandboxTest.h"

#include "FlightOrderStore.h"
#include "OrderStore.h"
#include "SandboxText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;

// The sample accounts: "1" a personal traveller, "2" a tour guide, "3" an approved company and "4"
// (pending@travonix.test) a company waiting for approval. Plan 11 is of an individual product (1),
// plan 231 of a group product (23).
constexpr const char* kNoRight = "您没有购买权限";
constexpr const char* kNotApproved = "未通过审核";

class SandboxPurchaseRulesTest : public TripOrderSandboxTest {
protected:
    httplib::Params insuranceOrder(const std::string& userId, const std::string& planId)
    {
        const auto [start, end] = sandbox->withState(
            [](SandboxState& state) { return std::make_pair(state.clock().date(1), state.clock().date(7)); });
        return {{"userId", userId},
                {"productPlanId", planId},
                {"startDate", start + " 00:00:00"},
                {"endDate", end + " 23:59:59"},
                {"premium", "1.00"},
                {"policyUserIdJson", "[301]"},
                {"count", "1"}};
    }
};

TEST_F(SandboxPurchaseRulesTest, OrdersAndPaymentsFollowWhoMayBuyWhat)
{
    struct Case {
        const char* userId;
        const char* planId;
        const char* productId;
        std::string refusal; // "" when the rules let it go on
    };
    const Case cases[] = {
        {"1", "231", "23", kNoRight},     {"1", "11", "1", ""},
        {"2", "231", "23", ""},           {"2", "11", "1", ""},
        {"3", "11", "1", kNoRight},       {"3", "231", "23", ""},
        {"4", "231", "23", kNotApproved}, {"4", "11", "1", kNoRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("user ") + c.userId + ", plan " + c.planId);
        const Caller caller = signedInAs(c.userId);
        const std::string created =
            answerOf(postAs(caller, path("createLocalOrder"), insuranceOrder(c.userId, c.planId)));
        if (c.refusal.empty()) {
            EXPECT_NE(created, kNoRight);
            EXPECT_NE(created, kNotApproved);
        } else {
            EXPECT_EQ(created, c.refusal);
        }
        // An unpaid order of that product the user holds from before is paid only as the rules allow.
        const std::string number = std::string("TRXRULE") + c.userId + c.planId;
        sandbox->withState([&](SandboxState& state) {
            state.store<OrderStore>().add({{"policyNo", number},
                                           {"userId", c.userId},
                                           {"price", "10.00"},
                                           {"productId", c.productId},
                                           {"productPlanId", c.planId},
                                           {"startDate", state.clock().date(1)},
                                           {"endDate", state.clock().date(3)}});
        });
        const auto paid =
            postAs(caller, path("doWeChatRequest"), {{"policyNo", number}, {"payType", "0"}, {"price", "10.00"}});
        expectAnswer(paid, c.refusal, "its payment");
    }
}

TEST_F(SandboxPurchaseRulesTest, ACompanyNotYetApprovedNeitherBooksNorPaysATicket)
{
    const json flight = scheduledFlight();
    const long total = seatFare(flight, "Y") + whole(flight["airportTax"]) + whole(flight["fuelTax"]);
    const Caller pending = signedInAs("4");
    auto booking = tripOrder(flight, "Y", "101", total);
    booking.erase("userId");
    booking.emplace("userId", "4");
    EXPECT_EQ(orderRefusal(postAs(pending, "/flightMessage/addorder", booking)), kNotApproved);

    // A ticket it holds from before is not paid; the approved company pays its own.
    const auto ticketOf = [&](const std::string& userId) {
        return sandbox->withState([&](SandboxState& state) {
            return state.store<FlightOrderStore>().add({{"userid", userId},
                                                        {"orderstatus", 0},
                                                        {"date", date},
                                                        {"dettime", "23:59"},
                                                        {"flightnumber", flight["flightNo"]},
                                                        {"totalprice", std::to_string(total)},
                                                        {"creattime", state.clock().now() * 1000.0},
                                                        {"flightuser", json::array()}});
        });
    };
    for (const auto& [userId, refusal] : {std::pair<std::string, std::string>{"4", kNotApproved}, {"3", ""}}) {
        const auto paid = postAs(signedInAs(userId), path("doWeChatRequest"),
                                 {{"policyNo", ticketOf(userId)}, {"payType", "0"}, {"price", std::to_string(total)}});
        expectAnswer(paid, refusal, "user " + userId);
    }
}

} // namespace
