/*
 * Checks how amounts become whole cents and how cents become text again. Parsing accepts a narrow
 * form of text and refuses the rest, while doubles are rounded to a cent. The formatting test
 * starts from cent counts, so it does not depend on parsing.
 */
#include "common/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(MoneyTest, ReadsServerAmountsAndRefusesEverythingElse)
{
    // Empty braces mean no amount. The upper limit is inclusive: 100000000 is accepted as
    // 10'000'000'000 cents, and one cent more is refused.
    const struct {
        const char* text;
        std::optional<int64_t> cents;
    } cases[] = {
        {"12", 1200},
        {"12.3", 1230},
        {"12.30", 1230},
        {" 7.00 ", 700},
        {"-1.5", -150},
        {"+0.05", 5},
        {"0", 0},
        {"", {}},
        {".5", {}},
        {"1.", {}},
        {"1.234", {}},
        {"1,5", {}},
        {"1e3", {}},
        {"abc", {}},
        {"--1", {}},
        {"100000000", 10'000'000'000},
        {"100000000.01", {}},
        {"99999999999999999999", {}},
    };
    for (const auto& c : cases) {
        const auto money = Money::parse(c.text);
        ASSERT_EQ(money.has_value(), c.cents.has_value()) << c.text;
        if (money) {
            EXPECT_EQ(money->cents(), *c.cents) << c.text;
        }
    }
}

TEST(MoneyTest, RoundsNumbersHalfAwayFromZeroAndRefusesNonFinite)
{
    EXPECT_EQ(Money::fromDouble(7.525)->cents(), 753);
    EXPECT_EQ(Money::fromDouble(-0.005)->cents(), -1);
    // In binary 19.99 times 100 falls just below 1999, so cutting instead of rounding would give
    // 1998.
    EXPECT_EQ(Money::fromDouble(19.99)->cents(), 1999);
    EXPECT_FALSE(Money::fromDouble(std::nan("")));
    EXPECT_FALSE(Money::fromDouble(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Money::fromDouble(1e300));
}

TEST(MoneyTest, FormatsWithTwoPlacesOrShort)
{
    EXPECT_EQ(Money::fromCents(1230).text(), "12.30");
    EXPECT_EQ(Money::fromCents(5).text(), "0.05");
    EXPECT_EQ(Money::fromCents(-150).text(), "-1.50");
    EXPECT_EQ(Money::fromCents(0).text(), "0.00");
    EXPECT_EQ(Money::fromCents(1230).shortText(), "12.3");
    EXPECT_EQ(Money::fromCents(1000).shortText(), "10");
    EXPECT_EQ(Money::fromCents(5).shortText(), "0.05");
    // 250 times 3 plus 1 is 751 cents.
    EXPECT_EQ((Money::fromCents(250) * 3 + Money::fromCents(1)).text(), "7.51");
}
