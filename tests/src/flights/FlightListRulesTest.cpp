// The flight list's filters, sorts and airline options, as tables over small flight lists.
#include "flights/FlightListRules.h"

#include <gtest/gtest.h>

namespace {

using namespace FlightListRules;

// Runs the filter, sort and airline-option rules over small hand-made flights, with no screen or
// server. ruleFlight builds a record with clock times written as hour-and-minute numbers (530 is
// 05:30) and has the model parse it; ruleNumbers then reduces a result to flight numbers, so one
// comparison covers both membership and order. A filter maps a category title to an option index,
// where 0 is 不限. For airlines that index points into the option list passed along with it, so the
// two must belong together.
std::shared_ptr<BookFlightModel> ruleFlight(const std::string& number, long dep, long arr, long fare,
                                            const std::string& airline, std::vector<std::string> cabins = {"经济舱"})
{
    nlohmann::json seats = nlohmann::json::array();
    // Every cabin gets the same fare, so the number of cabins has no influence on the price order.
    for (const auto& cabin : cabins)
        seats.push_back({{"seatCode", "Y"},
                         {"seatStatus", "A"},
                         {"discount", "1"},
                         {"parPrice", fare},
                         {"seatMsg", cabin},
                         {"seatType", "1"},
                         {"policyData", nlohmann::json::array()}});
    const nlohmann::json record = {{"flightNo", number}, {"depTime", dep}, {"arriTime", arr}, {"seatItems", seats}};
    // The airline name is looked up by the first two characters of the flight number, so "MU2"
    // needs an entry under "MU".
    return BookFlightModel::initModelWithDictionary(record, nlohmann::json{{number.substr(0, 2), airline}},
                                                    std::nullopt);
}

std::vector<std::string> ruleNumbers(const Flights& flights)
{
    std::vector<std::string> numbers;
    for (const auto& flight : flights)
        numbers.push_back(flight->flightNo);
    return numbers;
}

const Flights& ruleDay()
{
    // Built once and shared by the tests, so a rule that changed a flight would spoil later cases.
    // MU5 lands at 00:30 the next day, which makes its arrival number smaller than its departure,
    // and it carries 头等舱 twice.
    static const Flights flights = {
        ruleFlight("CA1", 530, 800, 900, "国航"),                         // before 06:00
        ruleFlight("MU2", 600, 1200, 700, "东航"),                        // on the bounds
        ruleFlight("CA3", 1130, 1930, 700, "国航", {"经济舱", "头等舱"}), // 8 hours
        ruleFlight("CZ4", 1800, 2355, 1200, "南航", {"明珠经济舱"}),
        ruleFlight("MU5", 2230, 30, 500, "东航", {"商务舱", "头等舱", "头等舱"}),
    };
    return flights;
}

TEST(FlightListRulesTest, FiltersAsATable)
{
    // Index 4, 川航, is a valid option that no flight of the day has; index 9 in the cases lies
    // outside the list. Both must give an empty result.
    const std::vector<std::string> airlines = {"不限", "国航", "东航", "南航", "川航"};
    struct Case {
        const char* name;
        std::optional<FilterDic> filter;
        std::vector<std::string> numbers;
    };
    // Categories combine with "and": morning departures are MU2 and CA3, and of these only CA3,
    // landing at 19:30, also arrives in the evening. Lower bounds are included, so MU2 counts as a
    // 06:00 departure and as a 12:00 arrival.
    const std::vector<Case> cases = {
        {"nothing confirmed keeps the reply", std::nullopt, {"CA1", "MU2", "CA3", "CZ4", "MU5"}},
        {"all 不限", FilterDic{{kDepartureTitle, 0}, {kCabinTitle, 0}}, {"CA1", "MU2", "CA3", "CZ4", "MU5"}},
        {"morning departures: 06:00 in, 12:00 out", FilterDic{{kDepartureTitle, 1}}, {"MU2", "CA3"}},
        {"evening departures", FilterDic{{kDepartureTitle, 3}}, {"CZ4", "MU5"}},
        {"afternoon arrivals: 12:00 in", FilterDic{{kArrivalTitle, 2}}, {"MU2"}},
        {"morning departure and evening arrival", FilterDic{{kDepartureTitle, 1}, {kArrivalTitle, 3}}, {"CA3"}},
        {"an airline", FilterDic{{kAirlineTitle, 2}}, {"MU2", "MU5"}},
        {"an airline with no flight today", FilterDic{{kAirlineTitle, 4}}, {}},
        {"an airline index beyond the options", FilterDic{{kAirlineTitle, 9}}, {}},
        {"first class lists a flight once", FilterDic{{kCabinTitle, 3}}, {"CA3", "MU5"}},
        {"明珠经济舱", FilterDic{{kCabinTitle, 4}}, {"CZ4"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ruleNumbers(filterAllFlightArr(ruleDay(), c.filter, airlines, SortKey::None, false)), c.numbers)
            << c.name;
}

TEST(FlightListRulesTest, SortsAsATableWithStableTies)
{
    struct Case {
        SortKey key;
        bool descending;
        std::vector<std::string> numbers;
    };
    // MU2 and CA3 both cost 700 and keep their list order in both directions, so descending is not
    // the ascending result reversed. MU5 runs past midnight, from 22:30 to 24:30, and counts as 2
    // hours. Without a key the descending flag has no effect.
    const std::vector<Case> cases = {
        {SortKey::None, true, {"CA1", "MU2", "CA3", "CZ4", "MU5"}},
        {SortKey::DepartureTime, false, {"CA1", "MU2", "CA3", "CZ4", "MU5"}},
        {SortKey::DepartureTime, true, {"MU5", "CZ4", "CA3", "MU2", "CA1"}},
        // 2h30, 6h00, 8h00, 5h55, 2h00
        {SortKey::Duration, false, {"MU5", "CA1", "CZ4", "MU2", "CA3"}},
        {SortKey::Duration, true, {"CA3", "MU2", "CZ4", "CA1", "MU5"}},
        {SortKey::Price, false, {"MU5", "MU2", "CA3", "CA1", "CZ4"}},
        {SortKey::Price, true, {"CZ4", "CA1", "MU2", "CA3", "MU5"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ruleNumbers(filterAllFlightArr(ruleDay(), std::nullopt, {}, c.key, c.descending)), c.numbers)
            << static_cast<long>(c.key) << " " << c.descending;

    // A sort applies after the filter.
    EXPECT_EQ(ruleNumbers(filterAllFlightArr(ruleDay(), FilterDic{{kDepartureTitle, 1}}, {}, SortKey::Price, true)),
              (std::vector<std::string>{"MU2", "CA3"}));
}

TEST(FlightListRulesTest, DurationsOrderByTheirLength)
{
    // The flights last 2h, 10h, 55min, 2h30 and 2h05. Compared as text, "10" would come before
    // "2"; the order must follow the minutes.
    const Flights flights = {ruleFlight("AA1", 800, 1000, 1, "x"), ruleFlight("AA2", 800, 1800, 1, "x"),
                             ruleFlight("AA3", 800, 855, 1, "x"), ruleFlight("AA4", 800, 1030, 1, "x"),
                             ruleFlight("AA5", 800, 1005, 1, "x")};
    EXPECT_EQ(ruleNumbers(sortFlights(flights, SortKey::Duration, false)),
              (std::vector<std::string>{"AA3", "AA1", "AA5", "AA4", "AA2"}));
}

TEST(FlightListRulesTest, AirlineOptionsOnlyGrowOverReplies)
{
    std::vector<std::string> options;
    // Each call gets the previous result back, so options add up in the order they were first
    // seen. 不限 leads even when the list starts empty.
    options = getAllAirLines(options, {ruleFlight("AA1", 800, 900, 1, "A"), ruleFlight("BB1", 800, 900, 1, "B")});
    options = getAllAirLines(options, {ruleFlight("BB2", 800, 900, 1, "B"), ruleFlight("CC1", 800, 900, 1, "C")});
    // ZZ9 has no airline dictionary to take a name from and must not add a blank option.
    const Flights third = {ruleFlight("CC2", 800, 900, 1, "C"),
                           BookFlightModel::initModelWithDictionary({{"flightNo", "ZZ9"}}, std::nullopt, std::nullopt)};
    options = getAllAirLines(options, third);
    EXPECT_EQ(options, (std::vector<std::string>{"不限", "A", "B", "C"}));
    // A stays at index 1 although this reply has no flight of A. Choosing it therefore finds
    // nothing, rather than picking another airline that moved into its place.
    EXPECT_TRUE(filterAllFlightArr(third, FilterDic{{kAirlineTitle, 1}}, options, SortKey::None, false).empty());
}

} // namespace
