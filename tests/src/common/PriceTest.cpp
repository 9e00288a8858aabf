// Prices read back exactly as the reply wrote them, and anything that is no price is refused.
#include "common/Price.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(PriceTest, ReadsBackAsWrittenWithExactCents)
{
    struct Case {
        const char* sent;
        const char* shown;
        int64_t cents;
    };
    // The shown text keeps the decimals as sent, so 9.00 does not become 9, and only outer blanks
    // go. The last row needs 64 bits: 100000000 is 10,000,000,000 cents.
    const Case cases[] = {
        {"99", "99", 9900},       {"35.8", "35.8", 3580},
        {"9.00", "9.00", 900},    {"12.5", "12.5", 1250},
        {"12.50", "12.50", 1250}, {"0", "0", 0},
        {"0.05", "0.05", 5},      {" 7.00 ", "7.00", 700},
        {"12.0", "12.0", 1200},   {"100000000", "100000000", 10'000'000'000},
    };
    for (const auto& c : cases) {
        const auto price = Price::parse(c.sent);
        ASSERT_TRUE(price) << c.sent;
        EXPECT_EQ(price->text(), c.shown) << c.sent;
        EXPECT_EQ(price->amount(), Money::fromCents(c.cents)) << c.sent;
    }
    EXPECT_EQ(Price::text(Price::parse("35.8")), "35.8");
    // A missing price shows as empty text, not as zero.
    EXPECT_EQ(Price::text(std::nullopt), "");
}

TEST(PriceTest, RefusesWhatIsNoPrice)
{
    // Signs, exponents, a third decimal and a bare point on either side all fail. 100000000.01 is
    // one cent above the largest amount accepted in the other test.
    for (const char* sent : {"", "abc", "-5", "-0.5", "12.345", "12.", ".5", "1e3", "12,5", "100000000.01", "¥12"})
        EXPECT_FALSE(Price::parse(sent)) << sent;
}

} // namespace
