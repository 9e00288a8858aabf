/*
 * Derives the rows of the flight list from a reply without changing the reply itself.
 * filterAllFlightArr narrows a copy of the list by one category after another and hands the rest
 * to sortFlights. The lists hold shared pointers, so the rows and the reply refer to the same
 * flight objects. Chosen options travel as indexes, which makes the order of the option lists part
 * of the contract.
 */
#include "flights/FlightListRules.h"

#include <algorithm>

namespace FlightListRules {

// The position matters: filterAllFlightArr computes the window from the index and does not read
// these texts, so both must change together.
const std::vector<std::string>& timeOptions()
{
    static const std::vector<std::string> options = {kNoLimit, "06:00-12:00", "12:00-18:00", "18:00-24:00"};
    return options;
}

// The chosen index picks the text that is compared with a fare's seatMsg, so each name must match
// that text exactly.
const std::vector<std::string>& cabinOptions()
{
    static const std::vector<std::string> options = {kNoLimit, "经济舱", "商务舱", "头等舱", "明珠经济舱"};
    return options;
}

Flights filtetDataWithArr(const Flights& flights, long lower, long upper, bool isStart)
{
    Flights kept;
    for (const auto& flight : flights) {
        const long time = isStart ? flight->depTimeValue : flight->arriTimeValue;
        if (time >= lower && time < upper)
            kept.push_back(flight);
    }
    return kept;
}

Flights filtetDataWithAirName(const Flights& flights, const std::string& name)
{
    Flights kept;
    // A flight with no flightLzm set matches no name and drops out.
    for (const auto& flight : flights)
        if (flight->flightLzm && *flight->flightLzm == name)
            kept.push_back(flight);
    return kept;
}

Flights filtetDataWithSeatName(const Flights& flights, const std::string& name)
{
    Flights kept;
    for (const auto& flight : flights) {
        const auto& seats = flight->seatWithPriceItem;
        if (std::any_of(seats.begin(), seats.end(),
                        [&](const BookSeatWithPriceItem& seat) { return seat.seatMsg == name; }))
            kept.push_back(flight);
    }
    return kept;
}

Flights sortFlights(Flights flights, SortKey key, bool isAscend)
{
    auto value = [key](const BookFlightModel& flight) -> long {
        switch (key) {
        case SortKey::DepartureTime:
            return flight.depTimeValue;
        case SortKey::Duration:
            return flight.durationMinutes;
        case SortKey::Price:
            // An empty price counts as 0 and so comes first in ascending order.
            return std::stol(flight.basePrice.empty() ? std::string("0") : flight.basePrice);
        case SortKey::None:
            break;
        }
        return 0;
    };
    if (key == SortKey::None)
        return flights;
    std::stable_sort(flights.begin(), flights.end(), [&](const auto& a, const auto& b) {
        // Both directions compare strictly, as the sort requires, and equal values stay in place
        // either way. With isAscend set, 900 goes before 500.
        return isAscend ? value(*a) > value(*b) : value(*a) < value(*b);
    });
    return flights;
}

Flights filterAllFlightArr(const Flights& allDataArr, const std::optional<FilterDic>& filterDic,
                           const std::vector<std::string>& allAirlines, SortKey filter, bool isAscend)
{
    // Each step below filters the result of the one before, so a flight must satisfy every chosen
    // category.
    Flights rows = allDataArr;
    if (filterDic) {
        auto chosen = [&](const char* title) {
            auto it = filterDic->find(title);
            return it == filterDic->end() ? 0L : it->second;
        };
        // Index 1 gives 600 up to 1200, so 11:59 (1159) is kept and 12:00 (1200) belongs to index
        // 2. Index 3 ends at 2400.
        if (const long window = chosen(kDepartureTitle); window > 0)
            rows = filtetDataWithArr(rows, 600 * window, 600 * window + 600, true);
        if (const long window = chosen(kArrivalTitle); window > 0)
            rows = filtetDataWithArr(rows, 600 * window, 600 * window + 600, false);
        // An index past the end of the names gives no rows rather than an unfiltered list.
        if (const long airline = chosen(kAirlineTitle); airline > 0)
            rows = airline < static_cast<long>(allAirlines.size()) ? filtetDataWithAirName(rows, allAirlines[airline])
                                                                   : Flights{};
        if (const long cabin = chosen(kCabinTitle); cabin > 0)
            rows = cabin < static_cast<long>(cabinOptions().size())
                       ? filtetDataWithSeatName(rows, cabinOptions()[cabin])
                       : Flights{};
    }
    return sortFlights(std::move(rows), filter, isAscend);
}

// Names are appended and not reordered, so an airline index chosen earlier still means the same
// name. From "不限", A and flights of B and A comes "不限", A, B, where index 1 is still A. The "不限"
// of the earlier list is dropped as a duplicate.
std::vector<std::string> getAllAirLines(const std::vector<std::string>& allAirlines, const Flights& allDataArr)
{
    std::vector<std::string> options = {kNoLimit};
    auto add = [&options](const std::string& name) {
        if (std::find(options.begin(), options.end(), name) == options.end())
            options.push_back(name);
    };
    for (const auto& name : allAirlines)
        add(name);
    for (const auto& flight : allDataArr)
        if (flight->flightLzm && !flight->flightLzm->empty())
            add(*flight->flightLzm);
    return options;
}

} // namespace FlightListRules
