/*
 * Checks the two JSON region lists that the main bundle serves, "city" and "area". The first wraps
 * its provinces in a "citylist" key and is checked for names and for how many counties it holds.
 * The second is a bare array whose codes nest by prefix, from province through city to county or
 * town.
 */
#include <gtest/gtest.h>

#include "NSBundle.h"

#include <regex>
#include <string>

namespace {

// The bundle's region lists, as written by scripts/make-regions.sh.
TEST(RegionLists, CityListNamesEveryProvinceWithItsCitiesAndCounties)
{
    auto city = NSBundle::mainBundle().jsonResource("city");
    ASSERT_TRUE(city.has_value());
    const auto& provinces = (*city)["citylist"];
    ASSERT_EQ(provinces.size(), 34u) << "31 provinces, Hong Kong, Macao and Taiwan";
    size_t counties = 0;
    for (const auto& province : provinces) {
        // at() throws on a missing key and so fails the test before the const operator[] below
        // meets that key.
        EXPECT_FALSE(province.at("p").get<std::string>().empty());
        // An empty city list would let the inner loop pass without checking anything.
        ASSERT_FALSE(province.at("c").empty()) << province["p"];
        for (const auto& c : province["c"]) {
            EXPECT_NE(c.at("n"), "市辖区") << "a municipality's city carries its name";
            counties += c.at("a").size();
        }
    }
    EXPECT_GT(counties, 2800u);
}

TEST(RegionLists, AreaListCarriesNestedStandardCodes)
{
    auto area = NSBundle::mainBundle().jsonResource("area");
    ASSERT_TRUE(area.has_value());
    ASSERT_EQ(area->size(), 31u);
    const std::regex sixDigits("[1-8][0-9]{5}");
    // Cities without counties list their towns, whose standard codes have nine digits.
    const std::regex countyOrTown("[1-8][0-9]{5}([0-9]{3})?");
    for (const auto& province : *area) {
        const std::string p = province.at("code");
        EXPECT_TRUE(std::regex_match(p, sixDigits)) << p;
        // A province's own number is its first two digits: 110000 passes, 110100 does not.
        EXPECT_EQ(p.substr(2), "0000");
        for (const auto& city : province.at("c")) {
            const std::string c = city.at("code");
            EXPECT_EQ(c.substr(0, 2), p.substr(0, 2)) << c;
            for (const auto& county : city.at("a")) {
                const std::string code = county.at("code");
                EXPECT_TRUE(std::regex_match(code, countyOrTown)) << code;
                // Four shared digits tie a county to its city: 110101 belongs under 110100, while
                // 110201 would fail there.
                EXPECT_EQ(code.substr(0, 4), c.substr(0, 4)) << code;
            }
        }
    }
}

} // namespace
