// The flight list's work on a reply of 500 flights: turning the reply into flight models, then
// filtering and sorting them as the list does after a panel confirmation or a sort tap. Each should
// stay well inside one frame (16.7 ms).
#include <benchmark/benchmark.h>

#include "flights/AirTicketNetCore.h"
#include "flights/FlightListRules.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

constexpr int kFlights = 500;

nlohmann::json benchSeat(const char* code, const char* cabin, long fare)
{
    // nlohmann reads a braced list of pairs that each start with a string as an object. The extra
    // brace level around policyId therefore makes policyData an array holding one object.
    return {{"seatCode", code},
            {"seatStatus", "A"},
            {"discount", "0.8"},
            {"parPrice", fare},
            {"seatMsg", cabin},
            {"seatType", "1"},
            {"policyData", {{{"policyId", "P1"}}}}};
}

// The "msg" text of a query reply with 500 flights of six seat classes each.
std::string benchQueryPayload()
{
    // The loop below picks from this table with i % 8, so the 8 must change with the number of
    // entries.
    static const char* airlines[] = {"CA", "MU", "CZ", "HU", "ZH", "3U", "MF", "FM"};
    nlohmann::json flights = nlohmann::json::array();
    for (int i = 0; i < kFlights; ++i) {
        // Hour and minute packed as one number: % and * run left to right, so the hour is reduced
        // to 0–23 before it is multiplied by 100. For i = 4, 148 % 24 = 4 and 52 % 60 = 52 give
        // 452, which is 04:52.
        const long dep = (i * 37) % 24 * 100 + (i * 13) % 60;
        const long arr = (dep + 215) % 2400;
        // The B and H fares move with i, so the cheapest seat differs between flights: H at 740
        // for i = 0, but B at 691 against H at 789 for i = 299.
        flights.push_back({{"flightNo", std::string(airlines[i % 8]) + std::to_string(1000 + i)},
                           {"depTime", dep},
                           {"arriTime", arr % 100 >= 60 ? arr + 40 : arr},
                           {"orgCity", "PEK"},
                           {"dstCity", "SHA"},
                           {"planeType", "738"},
                           {"airportTax", 50},
                           {"fuelTax", "0"},
                           {"param1", "2027-01-20"},
                           {"param2", 0},
                           {"param3", 0},
                           {"orgJetquay", "T3"},
                           {"dstJetquay", "T2"},
                           {"meal", true},
                           {"seatItems",
                            {benchSeat("Y", "经济舱", 1240), benchSeat("C", "商务舱", 3100 + i),
                             benchSeat("B", "经济舱", 990 - i % 300), benchSeat("F", "头等舱", 4960),
                             benchSeat("H", "经济舱", 740 + i % 50), benchSeat("W", "明珠经济舱", 1110)}}});
    }
    const nlohmann::json inner = {{"availableFlightWithPriceAndCommisionReply",
                                   {{"returnCode", "S"}, {"flightItems", {{{"flights", flights}}}}}}};
    // dump() throws on text that is not valid UTF-8, so the Chinese cabin names need this source
    // saved as UTF-8.
    return inner.dump();
}

void BM_FlightReplyToModels(benchmark::State& state)
{
    // A JSON string value, not a parsed tree. It is built before the loop, so producing the text
    // is not timed.
    const nlohmann::json msg = benchQueryPayload();
    for (auto _ : state) {
        auto flights = AirTicketNetCore::flightsOfQueryPayload(msg);
        benchmark::DoNotOptimize(flights);
    }
    state.counters["flights"] = kFlights;
}
BENCHMARK(BM_FlightReplyToModels)->Unit(benchmark::kMillisecond);

void BM_FlightFilterAndSort(benchmark::State& state)
{
    // Const and shared by the iterations, so each one starts from the same unsorted order.
    const auto flights = AirTicketNetCore::flightsOfQueryPayload(benchQueryPayload());
    const auto airlines = FlightListRules::getAllAirLines({}, flights);
    const FlightListRules::FilterDic filter = {{FlightListRules::kDepartureTitle, 1},
                                               {FlightListRules::kCabinTitle, 3}};
    // One iteration covers both calls, so the reported time is their sum; a sum inside the frame
    // means each call is too.
    for (auto _ : state) {
        auto byPrice =
            FlightListRules::filterAllFlightArr(flights, filter, airlines, FlightListRules::SortKey::Price, false);
        auto byDuration = FlightListRules::filterAllFlightArr(flights, std::nullopt, airlines,
                                                              FlightListRules::SortKey::Duration, true);
        benchmark::DoNotOptimize(byPrice);
        benchmark::DoNotOptimize(byDuration);
    }
}
BENCHMARK(BM_FlightFilterAndSort)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
