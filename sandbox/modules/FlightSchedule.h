#pragma once

#include "BookableDays.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class SandboxClock;
class SandboxSampleData;

// The flights of a route on a day, made from the route table (data/flights/routes.json) the same way
// every run: 5 to 20 a day, from early morning to late night (some landing after midnight), each with
// its seat classes in no price order. The days the booking calendar offers (today and the days after
// it, kBookableDays in all) have flights; a flight of today that has left is not offered.
namespace FlightSchedule {

inline constexpr int kDaysAhead = static_cast<int>(kBookableDays);

// Whether a departure at "HH:mm" (or "HHmm") on a "yyyy-MM-dd" day has left by the sandbox's clock.
bool departed(const SandboxClock& clock, const std::string& date, const std::string& time);

// The flight records (the query reply's "flights") between two city names on a "yyyy-MM-dd" day;
// an empty list for a route the table lacks; nothing (null) for a day outside the window.
nlohmann::json flightsBetween(const SandboxSampleData& data, const SandboxClock& clock, const std::string& fromCity,
                              const std::string& toCity, const std::string& date);

// The airport codes of a city name, from data/flights/cities.json.
std::vector<std::string> airportsOfCity(const SandboxSampleData& data, const std::string& city);

} // namespace FlightSchedule
