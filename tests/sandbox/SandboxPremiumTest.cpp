// The sandbox prices an order as the application does: one rounding to the cent, at the end.
#include "OrderPremium.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using nlohmann::json;

json childPlan(double fee, const char* periodType)
{
    const json rule = {{"minAge", "0"},  {"minAgeUnitd", "y"},       {"minAgeIncluded", "1"},
                       {"maxAge", "17"}, {"maxAgeUnit", "y"},        {"maxAgeIncluded", "1"},
                       {"ratio", "0.8"}, {"periodType", periodType}, {"purchaseAmount", "3"}};
    return {{"timecosts", json::array({{{"insurancemindays", 1}, {"insurancemaxdays", 365}, {"insurancefee", fee}}})},
            {"agerange", rule.dump()}};
}

TEST(SandboxPremiumTest, AChildsPremiumIsRoundedOnceAtTheEnd)
{
    struct Case {
        double fee;
        const char* periodType;
        const char* end; // the start is 2027-02-01
        int children;
        const char* premium;
    };
    const Case cases[] = {
        {1.88, "1", "2027-02-05", 1, "7.52"},
        {1.64, "1", "2027-03-02", 1, "39.36"},
        {1.52, "1", "2027-05-01", 1, "109.44"},
        {11.84, "0", "2027-02-05", 3, "28.42"},
    };
    for (const auto& c : cases) {
        const std::vector<json> persons(static_cast<size_t>(c.children), json{{"birthDate", "2020-06-01"}});
        const json plan = childPlan(c.fee, c.periodType);
        EXPECT_EQ(
            orderPremiumProblem(plan, persons, "1", "2027-02-01 00:00:00", std::string(c.end) + " 23:59:59", c.premium),
            "")
            << c.premium;
        EXPECT_NE(orderPremiumProblem(plan, persons, "1", "2027-02-01", c.end, "7.50"), "") << c.premium;
        // The right amount written with more places than money has is no amount.
        EXPECT_NE(orderPremiumProblem(plan, persons, "1", "2027-02-01", c.end, std::string(c.premium) + "0"), "")
            << c.premium;
    }
}

TEST(SandboxPremiumTest, AFeeMoneyCannotBeIsNoPrice)
{
    const std::vector<json> child = {json{{"birthDate", "2020-06-01"}}};
    for (const double fee : {1e300, -1.0, std::nan("")})
        EXPECT_EQ(orderPremiumProblem(childPlan(fee, "0"), child, "1", "2027-02-01", "2027-02-05", "0.00"),
                  "该保障方案暂无价格")
            << fee;
}

// Each plan is priced by its own age rules, given as text or as JSON, however many plans were
// priced before it on the same thread.
TEST(SandboxPremiumTest, EachPlanIsPricedByItsOwnAgeRules)
{
    const std::vector<json> child = {json{{"birthDate", "2020-06-01"}}};
    constexpr int kPlans = 300;
    for (int round = 0; round < 2; ++round)
        for (int p = 0; p < kPlans; ++p) {
            // A ratio of (100 + p) / 100 on a fee of 1.88: the premium in cents, rounded half up.
            json rule = {
                {"minAge", "0"},
                {"minAgeUnitd", "y"},
                {"minAgeIncluded", "1"},
                {"maxAge", "17"},
                {"maxAgeUnit", "y"},
                {"maxAgeIncluded", "1"},
                {"periodType", "0"},
                {"purchaseAmount", "3"},
                {"ratio", std::to_string(1 + p / 100) + "." + (p % 100 < 10 ? "0" : "") + std::to_string(p % 100)}};
            json plan = {{"timecosts",
                          json::array({{{"insurancemindays", 1}, {"insurancemaxdays", 365}, {"insurancefee", 1.88}}})}};
            plan["agerange"] = p % 2 == 0 ? json(json::array({rule}).dump()) : json::array({rule});
            const int cents = (188 * (100 + p) + 50) / 100;
            const std::string premium =
                std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
            EXPECT_EQ(orderPremiumProblem(plan, child, "1", "2027-02-01", "2027-02-05", premium), "")
                << "plan " << p << " round " << round;
        }
}

} // namespace
