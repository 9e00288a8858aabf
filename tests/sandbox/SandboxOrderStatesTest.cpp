// The sandbox's order states are types; the records it answers keep the server's texts and numbers.
#include "OrderStates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using S = PolicyState;

// Takes each state through OrderStates in both directions: out to its text, its number and a
// record's field, and back to the same state. Insurance states are written to records as texts and
// trip states as integers, while reading accepts either form. A value that names no state gives an
// empty optional, not a default.
TEST(SandboxOrderStatesTest, InsuranceStatesAreTheServersTextsAndNothingElse)
{
    struct Case {
        S state;
        const char* text;
        bool issued;
        bool surrendered;
    };
    // Issued covers 2 to 5 and 7, so a surrendered policy, 4 or 7, counts as issued too; 0, 1 and
    // 6 are neither.
    const Case cases[] = {
        {S::Unpaid, "0", false, false},    {S::BeingIssued, "1", false, false},       {S::Issued, "2", true, false},
        {S::InForce, "3", true, false},    {S::Surrendered, "4", true, true},         {S::Ended, "5", true, false},
        {S::Cancelled, "6", false, false}, {S::EndedAfterSurrender, "7", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OrderStates::text(c.state), c.text);
        EXPECT_EQ(OrderStates::number(c.state), std::stol(c.text));
        EXPECT_EQ(OrderStates::policyState(std::string_view(c.text)), c.state) << c.text;
        EXPECT_EQ(OrderStates::isIssued(c.state), c.issued) << c.text;
        EXPECT_EQ(OrderStates::isSurrendered(c.state), c.surrendered) << c.text;
        // The field starts with a text that names no state, so the check passes only if set
        // overwrites it.
        nlohmann::json record = {{"state", "x"}};
        OrderStates::set(record, "state", c.state);
        EXPECT_EQ(record["state"], c.text) << "a record keeps the server's text";
        EXPECT_EQ(OrderStates::policyState(record, "state"), c.state);
    }
    // Only the exact single digit counts: a loose number parse would take 01 and a leading space
    // as state 1.
    for (const char* text : {"", "8", "01", " 1", "-1", "一"})
        EXPECT_FALSE(OrderStates::policyState(std::string_view(text))) << text;
    EXPECT_FALSE(OrderStates::policyState(nlohmann::json::object(), "state"));
    // A number in the field is read as well, though set writes a text: 3 is InForce.
    EXPECT_EQ(OrderStates::policyState(nlohmann::json{{"state", 3}}, "state"), S::InForce);
}

TEST(SandboxOrderStatesTest, TripStatesAreNumbersInRecordsAndTextsInRequests)
{
    nlohmann::json order = nlohmann::json::object();
    EXPECT_FALSE(OrderStates::tripOrderState(order));
    for (const auto state : {TripOrderState::Unpaid, TripOrderState::Paid, TripOrderState::Refund}) {
        OrderStates::set(order, state);
        EXPECT_TRUE(order["orderstatus"].is_number_integer());
        EXPECT_EQ(OrderStates::tripOrderState(order), state);
        // The way a request goes: the number is written as decimal text, and that text must lead
        // back to the same state.
        EXPECT_EQ(OrderStates::tripOrderStateOfText(std::to_string(OrderStates::number(state))), state);
    }
    // A record holding the text 2 is read like the number 2, but 3 is past the last trip state and
    // gives none.
    EXPECT_EQ(OrderStates::tripOrderState(nlohmann::json{{"orderstatus", "2"}}), TripOrderState::Refund);
    EXPECT_FALSE(OrderStates::tripOrderState(nlohmann::json{{"orderstatus", 3}}));
    for (const char* text : {"", "3", "01", "a", "-1"})
        EXPECT_FALSE(OrderStates::tripOrderStateOfText(text)) << text;
    EXPECT_EQ(OrderStates::walletKind("0"), WalletKind::Payment);
    EXPECT_EQ(OrderStates::walletKind("1"), WalletKind::Refund);
    EXPECT_FALSE(OrderStates::walletKind("2"));
}

} // namespace
