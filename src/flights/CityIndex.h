#pragma once

#include "flights/FlightCityModel.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// A city with its section key, made once per list (not per keystroke).
struct KeyedCity {
    FlightCityModel city;
    std::string key;
};

// The city picker's grouping, section keys, search and recent cities.
namespace CityIndex {

using CityGroups = std::map<std::string, std::vector<FlightCityModel>>;

inline constexpr size_t kRecentLimit = 6;

// The section of a city name: the upper-case initial of its first character's reading ("厦门" X,
// "长沙" C), "#" for an empty name or one that does not start with a letter's reading.
std::string sectionKey(const std::string& name);
std::vector<KeyedCity> keyCities(const std::vector<FlightCityModel>& cities);
// Cities under their keys, each key's cities in list order.
CityGroups classifyAndSortArray(const std::vector<KeyedCity>& cities);
// The keys in ascending order with "#" last.
std::vector<std::string> sortedKeys(const CityGroups& groups);
// The cities whose name contains `text`, in list order; all of them for an empty text.
std::vector<KeyedCity> search(const std::vector<KeyedCity>& cities, const std::string& text);
// The recent cities after choosing `city`: it comes first, an earlier entry of the same code goes,
// at most six are kept.
std::vector<FlightCityModel> rememberCity(std::vector<FlightCityModel> recent, const FlightCityModel& city);

} // namespace CityIndex
