/*
 * Pins down the arithmetic of order prices: which fee tier and age rule apply, how days and ages
 * are counted, and when money is rounded or refused. Small builders make the JSON for tiers and
 * rules, plan() turns it into a model, and the tests pass that model with persons, copies and
 * dates to quote(). A quote answers two separate questions: whether a tier admits the period, and
 * what the price is. Either can fail without the other, so the tests check them apart.
 */
#include "PlatformTest.h"

#include "orderform/GuaranteeOrderPricing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using nlohmann::json;

class OrderFormPricingTest : public PlatformTest {
protected:
    void SetUp() override
    {
        // Set before the base set-up and removed after its tear-down, so that all dates in a test
        // are read in the same zone.
        setenv("TZ", "Asia/Shanghai", 1);
        PlatformTest::SetUp();
    }
    void TearDown() override
    {
        PlatformTest::TearDown();
        unsetenv("TZ");
    }

    // The lower age is always included, the upper one unless maxIncluded is "0". An empty maxAge
    // means no upper limit. A periodType of "1" multiplies the fee by the days, while "0" charges
    // it once for the period.
    static json rule(const char* minAge, const char* minUnit, const char* maxAge, const char* maxUnit,
                     const char* ratio, const char* periodType = "0", const char* maxIncluded = "1")
    {
        return {{"minAge", minAge}, {"minAgeUnitd", minUnit},  {"minAgeIncluded", "1"},
                {"maxAge", maxAge}, {"maxAgeUnit", maxUnit},   {"maxAgeIncluded", maxIncluded},
                {"ratio", ratio},   {"periodType", periodType}};
    }
    static InsuranceDetailPlanModel plan(const json& tiers, const json& rules)
    {
        // The rules are handed over as JSON text but the tiers as a JSON value, so fees reach the
        // model without passing through text.
        return InsuranceDetailPlanModel::modelWithDictionary(
            {{"id", "1"}, {"timecosts", tiers}, {"agerange", rules.dump()}});
    }
    // Both day limits belong to the tier.
    static json tier(int minDays, int maxDays, double fee)
    {
        return {{"insurancemindays", minDays}, {"insurancemaxdays", maxDays}, {"insurancefee", fee}};
    }
    static std::shared_ptr<InsuredModel> bornOn(const std::string& birth)
    {
        return std::make_shared<InsuredModel>(InsuredModel::modelWithDictionary({{"birthDate", birth}}));
    }
};

TEST_F(OrderFormPricingTest, PriceFollowsTheAdmittingTierTheRatiosTheCopiesAndTheDays)
{
    const json everyone = rule("0", "y", "", "y", "1");
    const json everyonePerDay = rule("0", "y", "", "y", "1", "1");
    // Five days fit both tiers, and the later one wins with its fee of 8: 8 × 5 = 40.00 per day,
    // or 8.00 for the period.
    const json overlapping = json::array({tier(1, 7, 10), tier(1, 30, 8)});
    // These tiers meet without overlapping, so day 8 is the first at 25.50.
    const json split = json::array({tier(1, 7, 10), tier(8, 30, 25.5)});
    const json edges = json::array({tier(3, 10, 19.74)});
    struct Case {
        const char* what;
        json tiers;
        json rules;
        std::vector<std::string> births;
        long copies;
        const char* end; // the start is 2027-02-01
        bool admitted;
        const char* price;
    };
    // With no admitting tier a price is still quoted, from the first tier: 1 February to 12 March
    // is 28 + 12 = 40 days, which gives 10.00 and tierAdmits false. Among rules the first that
    // admits wins, unlike tiers: the adult pays 10 × 1.2 = 12 although the second rule fits too,
    // the child 10 × 0.8 = 8, together 20.00. Three shares of 0.1 × 0.7 = 0.07 must come to
    // exactly 0.21. The person born in 2020 is too young for the rule from 18 to 65 and adds
    // nothing.
    const Case cases[] = {
        {"later admitting tier wins, per day",
         overlapping,
         json::array({everyonePerDay}),
         {"1990-01-01"},
         1,
         "2027-02-05",
         true,
         "40.00"},
        {"later admitting tier wins, per period",
         overlapping,
         json::array({everyone}),
         {"1990-01-01"},
         1,
         "2027-02-05",
         true,
         "8.00"},
        {"no tier admits 40 days", split, json::array({everyone}), {"1990-01-01"}, 1, "2027-03-12", false, "10.00"},
        {"first day of the second tier",
         split,
         json::array({everyone}),
         {"1990-01-01"},
         1,
         "2027-02-08",
         true,
         "25.50"},
        {"lowest edge admitted", edges, json::array({everyone}), {"1990-01-01"}, 1, "2027-02-03", true, "19.74"},
        {"below the lowest edge", edges, json::array({everyone}), {"1990-01-01"}, 1, "2027-02-02", false, "19.74"},
        {"highest edge admitted", edges, json::array({everyone}), {"1990-01-01"}, 1, "2027-02-10", true, "19.74"},
        {"above the highest edge", edges, json::array({everyone}), {"1990-01-01"}, 1, "2027-02-11", false, "19.74"},
        {"first admitting rule's ratio for each person",
         json::array({tier(1, 30, 10)}),
         json::array({rule("18", "y", "", "y", "1.2"), rule("0", "y", "", "y", "0.8")}),
         {"1990-01-01", "2015-06-01"},
         1,
         "2027-02-05",
         true,
         "20.00"},
        {"twelve copies",
         json::array({tier(1, 30, 10)}),
         json::array({everyone}),
         {"1990-01-01"},
         12,
         "2027-02-05",
         true,
         "120.00"},
        {"shares to the cent, summed exactly",
         json::array({tier(1, 30, 0.1)}),
         json::array({rule("0", "y", "", "y", "0.7")}),
         {"1990-01-01", "1991-01-01", "1992-01-01"},
         1,
         "2027-02-05",
         true,
         "0.21"},
        {"a person no rule admits adds nothing",
         json::array({tier(1, 30, 10)}),
         json::array({rule("18", "y", "65", "y", "1")}),
         {"1990-01-01", "2020-01-01"},
         1,
         "2027-02-05",
         true,
         "10.00"},
    };
    for (const auto& c : cases) {
        auto p = plan(c.tiers, c.rules);
        std::vector<std::shared_ptr<InsuredModel>> persons;
        for (const auto& birth : c.births)
            persons.push_back(bornOn(birth));
        const auto quote = GuaranteeOrderPricing::quote(p, persons, c.copies, "2027-02-01", c.end);
        EXPECT_EQ(quote.tierAdmits, c.admitted) << c.what;
        // A price is expected in every case, even where no tier admits the period.
        ASSERT_TRUE(quote.price) << c.what;
        EXPECT_EQ(quote.price->text(), c.price) << c.what;
    }
}

TEST_F(OrderFormPricingTest, AgeRulesCountYearsFromBirthdaysAndDaysFromTheBirthDay)
{
    struct Case {
        json rule;
        const char* birth;
        bool admitted;
    };
    // The upper limit is excluded here, so a person stops being admitted on the 18th birthday
    // itself.
    const json underEighteen = rule("0", "y", "18", "y", "1", "0", "0");
    // Day ages count both the birth day and the start day. From 31 January to 1 March that is 1 +
    // 28 + 1 = 30, just enough; born a day later, the child is at 29.
    const json fromThirtyDays = rule("30", "d", "", "y", "1");
    const Case cases[] = {
        {underEighteen, "2009-03-01", false}, // 18 on the start date
        {underEighteen, "2009-03-02", true},  // 18 the day after
        {fromThirtyDays, "2027-01-31", true}, // 29 days before: day age 30
        {fromThirtyDays, "2027-02-01", false},
        {rule("", "y", "65", "y", "1"), "1990-01-01", false}, // no minimum admits nobody
    };
    for (const auto& c : cases) {
        auto r = InsuranceDetailPlanRuleModel::modelWithDictionary(c.rule);
        EXPECT_EQ(GuaranteeOrderPricing::ruleAdmits(r, c.birth, "2027-03-01"), c.admitted) << c.birth;
    }
    auto open = InsuranceDetailPlanRuleModel::modelWithDictionary(fromThirtyDays);
    // The missing maximum must not shut out anyone: a person aged 127 is still admitted, and the
    // model then holds "9999999" as the limit.
    EXPECT_TRUE(GuaranteeOrderPricing::ruleAdmits(open, "1900-01-01", "2027-03-01"));
    EXPECT_EQ(open.maxAge, "9999999");
    auto noBirth = InsuranceDetailPlanRuleModel::modelWithDictionary(rule("0", "y", "", "y", "1"));
    // Without a birth date there is no age, so even a rule from 0 without a maximum refuses.
    EXPECT_FALSE(GuaranteeOrderPricing::ruleAdmits(noBirth, "", "2027-03-01"));
}

TEST_F(OrderFormPricingTest, DayCountsAndMoneyTexts)
{
    // Both ends count, so the same day is 1 and the day before is 0.
    EXPECT_EQ(GuaranteeOrderPricing::compareDays("2027-03-10", "2027-03-10"), 1);
    EXPECT_EQ(GuaranteeOrderPricing::compareDays("2027-03-10", "2027-03-09"), 0);
    EXPECT_EQ(GuaranteeOrderPricing::compareDays("2027-03-10", "2027-03-11"), 2);
    // 2028 is a leap year: 1 + 31 + 29 + 1 = 62.
    EXPECT_EQ(GuaranteeOrderPricing::compareDays("2027-12-31", "2028-03-01"), 62);
    // Someone born on 29 February turns a year older on 1 March in a common year, not on 28
    // February.
    EXPECT_EQ(GuaranteeOrderPricing::compareYears("2000-02-29", "2027-02-28"), 26);
    EXPECT_EQ(GuaranteeOrderPricing::compareYears("2000-02-29", "2027-03-01"), 27);
    // Ratios are held as whole millionths, which keeps products exact. A text is read as far as it
    // is a number, so "1.25x" counts as 1.25 and "abc" as 0.
    EXPECT_EQ(GuaranteeOrderPricing::millionths("0.8"), 800'000);
    EXPECT_EQ(GuaranteeOrderPricing::millionths("1.25x"), 1'250'000);
    EXPECT_EQ(GuaranteeOrderPricing::millionths("abc"), 0);
    // The time of day is ignored: the 16th to the 22nd is seven days, whatever the clock says.
    EXPECT_EQ(GuaranteeOrderPricing::compareDays("2027-01-16 00:00:00", "2027-01-22 23:59:59"), 7);
    EXPECT_EQ(GuaranteeOrderPricing::datePart("2027-01-16 00:00:00"), "2027-01-16");
    EXPECT_EQ(GuaranteeOrderPricing::datePart("2027-01-16"), "2027-01-16");
    // Half a cent is rounded up, less than half is dropped.
    EXPECT_EQ(Money::parseRounded("40.005"), Money::fromCents(4001));
    EXPECT_EQ(Money::parseRounded("40.004"), Money::fromCents(4000));
    // Text that is no amount gives no value at all, which is not the same as zero.
    EXPECT_EQ(Money::parseRounded("(null)"), std::nullopt);
}

// The sum over the persons of fee times ratio, times copies and days, rounded once at the end.
TEST_F(OrderFormPricingTest, AChildsPremiumIsRoundedOnceAtTheEnd)
{
    struct Case {
        double fee;
        const char* periodType;
        const char* end; // the start is 2027-02-01
        int children;
        const char* price;
    };
    // Each price would differ if shares were rounded first. 1.88 × 0.8 = 1.504, times 5 is 7.52,
    // while 1.50 × 5 would be 7.50. For three children, 11.84 × 0.8 × 3 = 28.416 becomes 28.42,
    // while 9.47 × 3 would be 28.41.
    const Case cases[] = {
        {1.88, "1", "2027-02-05", 1, "7.52"},   // 5 days
        {1.64, "1", "2027-03-02", 1, "39.36"},  // 30 days
        {1.52, "1", "2027-05-01", 1, "109.44"}, // 90 days
        {11.84, "0", "2027-02-05", 3, "28.42"}, // per period, three children
    };
    for (const auto& c : cases) {
        auto p =
            plan(json::array({tier(1, 365, c.fee)}), json::array({rule("0", "y", "17", "y", "0.8", c.periodType)}));
        std::vector<std::shared_ptr<InsuredModel>> persons;
        for (int i = 0; i < c.children; ++i)
            persons.push_back(bornOn("2020-06-01"));
        const auto quote = GuaranteeOrderPricing::quote(p, persons, 1, "2027-02-01", c.end);
        ASSERT_TRUE(quote.price) << c.price;
        EXPECT_EQ(quote.price->text(), c.price);
    }
}

// A fee or ratio that money cannot be makes a bad plan: no price, and nothing computed with it.
TEST_F(OrderFormPricingTest, AFeeOrRatioMoneyCannotBeGivesNoPrice)
{
    struct Case {
        const char* what;
        double fee;
        const char* ratio;
        long copies;
    };
    // The last case has a fee and a ratio that are refused for their product only: 99,999,999 ×
    // 1000 × 1000 copies × 30 days goes past the limit, so the total needs its own check.
    const Case cases[] = {
        {"huge fee", 1e300, "1", 1},
        {"fee beyond the money limit", 1e9, "1", 1},
        {"negative fee", -10, "1", 1},
        {"NaN fee", std::nan(""), "1", 1},
        {"infinite fee", INFINITY, "1", 1},
        {"negative ratio", 10, "-0.5", 1},
        {"huge ratio", 10, "99999999999999999999", 1},
        {"a total beyond the money limit", 99'999'999, "1000", 1000},
    };
    for (const auto& c : cases) {
        // The tiers are not dumped to text, because JSON has no way to write NaN or infinity and
        // they would turn into null.
        auto p = plan(json::array({tier(1, 30, c.fee)}), json::array({rule("0", "y", "", "y", c.ratio, "1")}));
        EXPECT_FALSE(
            GuaranteeOrderPricing::quote(p, {bornOn("1990-01-01")}, c.copies, "2027-02-01", "2027-03-02").price)
            << c.what;
    }
    // The counterpart to the refusals: 99,999,999.99 is still accepted, while 1e9 above is not.
    // The result, 9,999,999,999 cents, no longer fits in 32 bits.
    auto sound = plan(json::array({tier(1, 30, 99'999'999.99)}), json::array({rule("0", "y", "", "y", "1")}));
    EXPECT_TRUE(GuaranteeOrderPricing::feesAndRatiosSound(sound));
    EXPECT_EQ(GuaranteeOrderPricing::quote(sound, {bornOn("1990-01-01")}, 1, "2027-02-01", "2027-02-01").price,
              Money::fromCents(9'999'999'999));
}

// A fee is money as the server writes it, a decimal text or a number; a tier whose fee is missing or
// is not wholly an amount prices nothing, rather than a price made from part of it or from nothing.
TEST_F(OrderFormPricingTest, AFeeIsReadAsMoneyOrTheTierPricesNothing)
{
    struct Case {
        const char* what;
        json fee;
        const char* price; // nullptr: no price
    };
    // Fees are read more strictly than ratios: "12abc" gives no price, where millionths() would
    // take the leading digits. In the row for null, the first nullptr is the JSON null given as
    // the fee and the second says that no price is expected.
    const Case cases[] = {
        {"a decimal text", "19.74", "19.74"},   {"a number", 26.32, "26.32"},         {"a whole text", "504", "504.00"},
        {"a text with more", "12abc", nullptr}, {"a text of words", "一百", nullptr}, {"null", nullptr, nullptr},
        {"a list", json::array({10}), nullptr},
    };
    for (const auto& c : cases) {
        // Built by hand, since the tier() helper takes only a double and this fee may be text,
        // null or a list.
        json tier = {{"insurancemindays", 1}, {"insurancemaxdays", 30}};
        tier["insurancefee"] = c.fee;
        auto p = plan(json::array({tier}), json::array({rule("0", "y", "", "y", "1")}));
        const auto quote = GuaranteeOrderPricing::quote(p, {bornOn("1990-01-01")}, 1, "2027-02-01", "2027-02-01");
        // A missing price is turned into "none" on both sides, so the comparison never reads an
        // empty optional or a null text.
        EXPECT_EQ(quote.price ? quote.price->text() : "none", c.price ? c.price : "none") << c.what;
    }
    // Here the fee key is absent altogether, which must give the same outcome as a null fee.
    auto feeless = plan(json::array({{{"insurancemindays", 1}, {"insurancemaxdays", 30}}}),
                        json::array({rule("0", "y", "", "y", "1")}));
    EXPECT_FALSE(GuaranteeOrderPricing::quote(feeless, {bornOn("1990-01-01")}, 1, "2027-02-01", "2027-02-01").price);
}

} // namespace
