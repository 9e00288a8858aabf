// The texts a bookable flight derives from its record, as a table.
#include "flights/BookFlightModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// The fare is passed as JSON so that a case can give it as a number or as text. The policy list is
// empty but present, because a seat that lacks a key makes the flight lose its seats.
nlohmann::json flightSeat(const std::string& code, const nlohmann::json& fare, const std::string& discount)
{
    return {{"seatCode", code},
            {"seatStatus", "A"},
            {"discount", discount},
            {"parPrice", fare},
            {"seatMsg", "经济舱"},
            {"seatType", "1"},
            {"policyData", nlohmann::json::array()}};
}

// Lookup tables from code to name, for airlines and for airports.
const nlohmann::json kFlightAirlines = {{"CA", "中国国航"}, {"MU", "东方航空"}};
const nlohmann::json kFlightAirports = {{"PEK", "北京首都"}, {"SHA", "上海虹桥"}};

TEST(BookFlightModelTest, TimesAndDurations)
{
    struct Case {
        nlohmann::json dep, arr;
        const char *depText, *arrText, *duration;
    };
    // Times are hours and minutes written as one number, so 5 is 00:05 and 150 is 01:50, which
    // makes 105 minutes or 1小时45分. An arrival before the departure is on the next day: 2330 to 105
    // is 65 minus 1410 plus 1440, so 95 minutes. Equal times give 0 minutes and not a whole day,
    // and the hours are left out when there are none.
    const std::vector<Case> cases = {
        {5, 150, "00:05", "01:50", "1小时45分"},         {2330, 105, "23:30", "01:05", "1小时35分"},
        {850, 1010, "08:50", "10:10", "1小时20分"},      {859, 900, "08:59", "09:00", "1分"},
        {1000, 1000, "10:00", "10:00", "0分"},           {1000, 1045, "10:00", "10:45", "45分"},
        {"0830", "1205", "08:30", "12:05", "3小时35分"}, {nullptr, 45, "00:00", "00:45", "45分"},
    };
    for (const auto& c : cases) {
        nlohmann::json record = {{"flightNo", "CA1"}, {"depTime", c.dep}, {"arriTime", c.arr}};
        // Null in the table stands for a record without the key, which then reads as midnight.
        if (c.dep.is_null())
            record.erase("depTime");
        const auto flight = BookFlightModel::initModelWithDictionary(record, std::nullopt, std::nullopt);
        EXPECT_EQ(flight->depTimeStr, c.depText) << c.dep;
        EXPECT_EQ(flight->arriTimeStr, c.arrText) << c.arr;
        EXPECT_EQ(flight->duration, c.duration) << c.dep << " " << c.arr;
    }
}

TEST(BookFlightModelTest, NamesTaxesAndWeekday)
{
    // The two taxes are added up for each kind of passenger: 50 and 0 give 50 for adults, while 0
    // and 12.8 give 12 for children because the fraction is cut. Numbers and texts are mixed on
    // purpose, as both must be read.
    const nlohmann::json record = {{"flightNo", "CA1831"},   {"orgCity", "PEK"},   {"dstCity", "SHA"},
                                   {"orgJetquay", "T3"},     {"dstJetquay", "T2"}, {"airportTax", 50},
                                   {"fuelTax", "0"},         {"param2", 0},        {"param3", "12.8"},
                                   {"param1", "2027-01-15"}, {"meal", "true"},     {"planeType", 738}};
    const auto named = BookFlightModel::initModelWithDictionary(record, kFlightAirlines, kFlightAirports);
    EXPECT_EQ(named->flightLzm, "中国国航");
    EXPECT_EQ(named->flightNoStr, "中国国航CA1831");
    EXPECT_EQ(named->orgCity, "北京首都T3");
    EXPECT_EQ(named->dstCity, "上海虹桥T2");
    // The code is kept apart because orgCity now holds the name and the terminal.
    EXPECT_EQ(named->depCode, "PEK");
    EXPECT_EQ(named->airportTaxstr, "50");
    EXPECT_EQ(named->chdAirportTaxstr, "12");
    EXPECT_EQ(named->dateStr, "2027-01-15 周五");
    EXPECT_EQ(named->planeType, "738");
    EXPECT_TRUE(named->meal);

    const auto unnamed = BookFlightModel::initModelWithDictionary(record, std::nullopt, std::nullopt);
    EXPECT_FALSE(unnamed->flightLzm);
    EXPECT_EQ(unnamed->flightNoStr, "CA1831");
    // Without a name table the code is not shown in its place; only the terminal is left.
    EXPECT_EQ(unnamed->orgCity, "T3");

    nlohmann::json shortNumber = record;
    // The table passed below does have an entry for C, so only the length rule can keep the name
    // away.
    shortNumber["flightNo"] = "C";
    const auto short1 =
        BookFlightModel::initModelWithDictionary(shortNumber, nlohmann::json{{"C", "x"}}, kFlightAirports);
    EXPECT_FALSE(short1->flightLzm) << "a number under two characters names no airline";
    EXPECT_EQ(short1->flightNoStr, "C");
}

TEST(BookFlightModelTest, NegativeOrHugeTimesAndTaxesReadAsMissing)
{
    constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
    constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();
    struct Case {
        nlohmann::json dep, arr, airportTax, fuelTax;
        const char *depText, *arrText, *duration, *tax;
    };
    // A value out of range counts as 0 before anything is added, so the largest number plus 1
    // gives a tax of 1 and does not overflow, and -50 with 10 gives 10. A departure of -1 becomes
    // midnight, which puts 130 at 90 minutes. The last row is an ordinary record for comparison,
    // with 50 and 12 making 62.
    const std::vector<Case> cases = {
        {kLeast, kMost, kMost, 1, "00:00", "00:00", "0分", "1"},
        {-1, 130, -50, 10, "00:00", "01:30", "1小时30分", "10"},
        {"9223372036854775807", 45, "-9223372036854775808", "-1", "00:00", "00:45", "45分", "0"},
        {1000, 1045, 50, 12, "10:00", "10:45", "45分", "62"},
    };
    for (const auto& c : cases) {
        const nlohmann::json record = {
            {"depTime", c.dep}, {"arriTime", c.arr}, {"airportTax", c.airportTax}, {"fuelTax", c.fuelTax}};
        const auto flight = BookFlightModel::initModelWithDictionary(record, std::nullopt, std::nullopt);
        EXPECT_EQ(flight->depTimeStr, c.depText) << c.dep;
        EXPECT_EQ(flight->arriTimeStr, c.arrText) << c.arr;
        EXPECT_EQ(flight->duration, c.duration) << c.dep << " " << c.arr;
        EXPECT_EQ(flight->airportTaxstr, c.tax) << c.airportTax << " " << c.fuelTax;
    }
}

TEST(BookFlightModelTest, LowestFareOverTheSeatClasses)
{
    struct Case {
        const char* name;
        nlohmann::json seats;
        const char *basePrice, *discount;
        size_t seatCount;
    };
    // The fare decides and the discount comes from the same seat. With two fares of 500 the first
    // seat stays, so 0.5 is shown although the other has 0.45. Fractions are cut, so 980.7 shows
    // as 980. One incomplete seat empties the whole list, even beside a good one, and the fare
    // falls back to 0 with no discount.
    const std::vector<Case> cases = {
        {"the smaller of two", {flightSeat("Y", 980, "1"), flightSeat("B", 650, "0.66")}, "650", "0.66", 2},
        {"the first of equal fares", {flightSeat("H", 500, "0.5"), flightSeat("L", 500, "0.45")}, "500", "0.5", 2},
        {"a fare as text with fractions", {flightSeat("Y", "980.7", "1"), flightSeat("C", 2100, "1")}, "980", "1", 2},
        {"nested seat lists read as one",
         {{flightSeat("Y", 980, "1")}, {flightSeat("B", 700, "0.7")}},
         "700",
         "0.7",
         2},
        {"a seat lacking a key leaves none", {flightSeat("Y", 980, "1"), {{"seatCode", "B"}}}, "0", "", 0},
    };
    for (const auto& c : cases) {
        const nlohmann::json record = {{"flightNo", "MU5101"}, {"seatItems", c.seats}};
        const auto flight = BookFlightModel::initModelWithDictionary(record, kFlightAirlines, kFlightAirports);
        EXPECT_EQ(flight->seatWithPriceItem.size(), c.seatCount) << c.name;
        EXPECT_EQ(flight->basePrice, c.basePrice) << c.name;
        // The display text is built from the same lowest fare, so a flight without seats shows 0
        // here too.
        EXPECT_EQ(flight->basePriceStr, std::string("￥") + c.basePrice + "起") << c.name;
        EXPECT_EQ(flight->discount, c.discount) << c.name;
    }
}

} // namespace
