// Flights made from the route table: a route's flights on a day follow from the route, the day and a
// fixed hash, so every run (and every query) shows the same flights.
#include "FlightSchedule.h"

#include "SandboxClock.h"
#include "SandboxSampleData.h"
#include "SandboxText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// FNV-1a over the text: stable across runs and machines.
uint64_t scheduleHash(const std::string& text)
{
    // Unsigned arithmetic wraps modulo 2^64, which keeps the result the same on each platform.
    // Reading the bytes as unsigned char does the same for the non-ASCII bytes of city names. A
    // change to either constant gives every route other flights and flight numbers.
    uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

// One seat class on offer. The price comes from tenthsOfFull alone; discount is only a text passed
// on to the reply, so the two have to be kept in step by hand.
struct ScheduleFare {
    const char* code;
    const char* cabin;
    int tenthsOfFull; // the fare as tenths of the full economy fare
    const char* discount;
};

// Seat classes in the order the server lists them: full economy first, then dearer and cheaper ones.
const ScheduleFare kScheduleFares[] = {
    {"Y", "经济舱", 10, "1"}, {"C", "商务舱", 25, "1"},  {"B", "经济舱", 8, "0.8"},
    {"F", "头等舱", 40, "1"}, {"H", "经济舱", 6, "0.6"}, {"L", "经济舱", 45, "0.45"},
};

// The fare, rounded to tens of yuan.
long scheduleFare(long fullFare, int tenths)
{
    // The value 45 is read as hundredths, since 4.5 tenths does not fit an int: a full fare of
    // 1000 gives 450. Others are tenths: 1234 at 8 gives 987, which rounds to 990.
    const long yuan = tenths == 45 ? fullFare * 45 / 100 : fullFare * tenths / 10;
    return (yuan + 5) / 10 * 10;
}

// The fare goes out as a JSON string or a number depending on fareAsText, so readers of parPrice
// must accept both.
json scheduleSeat(const char* code, const char* cabin, const char* discount, long fare, const std::string& status,
                  bool fareAsText, const std::string& policyId)
{
    return json{{"seatCode", code},
                {"seatStatus", status},
                {"discount", discount},
                {"parPrice", fareAsText ? json(std::to_string(fare)) : json(fare)},
                {"seatMsg", cabin},
                {"seatType", "1"},
                {"policyData", json::array({json{{"policyId", policyId}}})}};
}

// One table row serves both directions, and the first match wins. The result points at the table's
// record rather than a copy; without a match it is null and reversed keeps its earlier value.
const json* routeBetween(const SandboxSampleData& data, const std::string& fromCity, const std::string& toCity,
                         bool& reversed)
{
    for (const auto& route : data.data("flights/routes")) {
        const std::string from = sandboxText(route, "from");
        const std::string to = sandboxText(route, "to");
        if (from == fromCity && to == toCity) {
            reversed = false;
            return &route;
        }
        if (from == toCity && to == fromCity) {
            reversed = true;
            return &route;
        }
    }
    return nullptr;
}

// Today is day 0, so the last day is kDaysAhead - 1. The length check comes first because
// comparing texts orders days only when they have the same width.
bool dayInScheduleWindow(const SandboxClock& clock, const std::string& date)
{
    // "yyyy-MM-dd" texts order as their days.
    return date.size() == 10 && date >= clock.today() && date <= clock.date(FlightSchedule::kDaysAhead - 1);
}

} // namespace

namespace FlightSchedule {

bool departed(const SandboxClock& clock, const std::string& date, const std::string& time)
{
    const std::string today = clock.today();
    // Only today needs the time of day; for other days the date alone decides.
    if (date != today)
        return date < today;
    std::string digits;
    for (char c : time)
        if (c >= '0' && c <= '9')
            digits += c;
    // Both "08:05" and "0805" become "0805" and compare as text with the clock's time. A flight
    // leaving in the current minute counts as gone, and so does a time without exactly four
    // digits.
    return digits.size() != 4 || digits <= clock.date(0, "%H%M");
}

// Codes keep the table's order, and flightsBetween picks from them by index, so reordering a
// city's airports moves its flights to other airports.
std::vector<std::string> airportsOfCity(const SandboxSampleData& data, const std::string& city)
{
    std::vector<std::string> codes;
    for (const auto& record : data.data("flights/cities"))
        if (sandboxText(record, "city") == city)
            codes.push_back(sandboxText(record, "szm"));
    return codes;
}

json flightsBetween(const SandboxSampleData& data, const SandboxClock& clock, const std::string& fromCity,
                    const std::string& toCity, const std::string& date)
{
    // Null means the day cannot be asked for, while the empty arrays below mean no flights;
    // queryFlights answers the two differently.
    if (!dayInScheduleWindow(clock, date))
        return nullptr;
    bool reversed = false;
    const json* route = routeBetween(data, fromCity, toCity, reversed);
    const auto fromAirports = airportsOfCity(data, fromCity);
    const auto toAirports = airportsOfCity(data, toCity);
    json flights = json::array();
    if (!route || fromAirports.empty() || toAirports.empty())
        return flights;
    const json& airlines = sandboxField(*route, "airlines");
    if (!airlines.is_array() || airlines.empty())
        return flights;
    const long minutes = static_cast<long>(sandboxWholeNumber(sandboxField(*route, "minutes")));
    const long fullFare = static_cast<long>(sandboxWholeNumber(sandboxField(*route, "fare")));
    // The direction is part of the text, so the outward and return flights of one day differ.
    const uint64_t dayHash = scheduleHash(fromCity + ">" + toCity + "@" + date);
    const int count = 5 + static_cast<int>(dayHash % 16);
    // From 05:30 to about 23:40, spread over the day with a few minutes of jitter.
    const long span = 23 * 60 + 40 - (5 * 60 + 30);
    for (int i = 0; i < count; ++i) {
        const uint64_t hash = scheduleHash(std::to_string(dayHash) + "#" + std::to_string(i));
        const std::string airline = sandboxText(airlines[hash % airlines.size()]);
        // Each flight gets an equal slot plus 0 to 15 minutes, rounded down to five. With count 8,
        // i 2 and a jitter of 10: 330 + 272 + 10 = 612, then 610, or 10:10. Slots are at least 54
        // minutes, so flights stay in order of departure.
        long departure = 5 * 60 + 30 + span * i / count + static_cast<long>(hash % 4) * 5;
        departure -= departure % 5;
        const long travel = minutes - 10 + static_cast<long>((hash >> 8) % 5) * 5;
        // Wraps past midnight: leaving at 1380 (23:00) for 120 minutes arrives at 60 (01:00). No
        // day is recorded, so a reader must take an arrival earlier than the departure as the next
        // day.
        const long arrival = (departure + travel) % (24 * 60);
        // Adding 100 and dropping the first digit pads to two digits: 5 becomes 105, then "05".
        const std::string departureText =
            std::to_string(100 + departure / 60).substr(1) + std::to_string(100 + departure % 60).substr(1);
        // Each flight's hash depends on its index, so skipping those that have left does not
        // change the rest.
        if (departed(clock, date, departureText))
            continue;
        const bool fareAsText = airline == "HO";
        const std::string policyId = "P" + std::to_string(hash % 100000);
        // Each flight's full fare lies within a few tenths of the route's.
        const long flightFare = fullFare * (88 + static_cast<long>((hash >> 40) % 25)) / 100;
        json seats = json::array();
        int seatIndex = 0;
        for (const auto& fare : kScheduleFares) {
            // Each flight sells the full cabins and some of the cheaper economy codes.
            const bool cheaper = fare.tenthsOfFull < 10;
            // The index picks the hash bits and so advances for skipped classes too. "B", at index
            // 2, is always sold; "H", at index 4, depends on bit 16.
            if (cheaper && ((hash >> (12 + seatIndex)) & 1) == 0 && seatIndex != 2) {
                ++seatIndex;
                continue;
            }
            // Gives 1 to 11 seats, with 0 turned into "A", which seatsLeft in the routes treats as
            // no count to run out.
            const uint64_t left = (hash >> (20 + seatIndex * 3)) % 12;
            const std::string status = left == 0 ? "A" : std::to_string(left);
            seats.push_back(scheduleSeat(fare.code, fare.cabin, fare.discount,
                                         scheduleFare(flightFare, fare.tenthsOfFull), status, fareAsText, policyId));
            ++seatIndex;
        }
        if (airline == "CZ")
            seats.push_back(scheduleSeat("W", "明珠经济舱", "0.9", scheduleFare(flightFare, 9), "A", false, policyId));
        const std::string from = fromAirports[(hash >> 4) % fromAirports.size()];
        const std::string to = toAirports[(hash >> 6) % toAirports.size()];
        const char* planes[] = {"320", "738", "333", "789"};
        // Times are numbers with the hour in the hundreds: 610 minutes becomes 1010, and 05:30
        // becomes 530 without a leading zero.
        flights.push_back(json{{"flightNo", airline + std::to_string(1000 + (hash >> 16) % 9000)},
                               {"depTime", (departure / 60) * 100 + departure % 60},
                               {"arriTime", (arrival / 60) * 100 + arrival % 60},
                               {"orgCity", from},
                               {"dstCity", to},
                               {"planeType", planes[(hash >> 24) % 4]},
                               {"airportTax", 50},
                               {"fuelTax", "0"},
                               {"param1", date},
                               {"param2", 0},
                               {"param3", 0},
                               {"orgJetquay", (hash >> 28) % 2 ? "T2" : "T3"},
                               {"dstJetquay", (hash >> 30) % 2 ? "T1" : "T2"},
                               {"meal", travel >= 120},
                               {"seatItems", seats}});
    }
    return flights;
}

} // namespace FlightSchedule
