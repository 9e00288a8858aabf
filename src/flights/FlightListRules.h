#pragma once

#include "flights/BookFlightModel.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// How the flight list turns the flights of its last reply into its rows: the filter panel's four
// categories, the airline options, and the three sort keys in two directions.
namespace FlightListRules {

using Flights = std::vector<std::shared_ptr<BookFlightModel>>;
// Category title -> chosen option index; a missing category is index 0, "不限".
using FilterDic = std::map<std::string, long>;

inline constexpr const char* kDepartureTitle = "起飞时间";
inline constexpr const char* kArrivalTitle = "到达时间";
inline constexpr const char* kAirlineTitle = "航空公司";
inline constexpr const char* kCabinTitle = "舱位级别";
inline constexpr const char* kNoLimit = "不限";

enum class SortKey : long { None = 0, DepartureTime = 1, Duration = 2, Price = 3 };

// The options of the two time categories and of the cabin category, "不限" first.
const std::vector<std::string>& timeOptions();
const std::vector<std::string>& cabinOptions();

// The flights whose departure (or arrival) time lies from `lower` up to, not including, `upper`
// (times as hours * 100 + minutes), in their order.
Flights filtetDataWithArr(const Flights& flights, long lower, long upper, bool isStart);
Flights filtetDataWithAirName(const Flights& flights, const std::string& name);
// The flights with at least one fare in the named cabin, each once.
Flights filtetDataWithSeatName(const Flights& flights, const std::string& name);
// Orders by the key, ascending unless `isAscend` (the descending flag) is set; ties keep their order.
Flights sortFlights(Flights flights, SortKey key, bool isAscend);
// The rows: the whole last reply filtered by each chosen category, then ordered.
Flights filterAllFlightArr(const Flights& allDataArr, const std::optional<FilterDic>& filterDic,
                           const std::vector<std::string>& allAirlines, SortKey filter, bool isAscend);
// The airline options after a reply: "不限", the earlier names, then names new in `allDataArr`.
std::vector<std::string> getAllAirLines(const std::vector<std::string>& allAirlines, const Flights& allDataArr);

} // namespace FlightListRules
