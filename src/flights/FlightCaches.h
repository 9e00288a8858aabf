#pragma once

#include "flights/CityIndex.h"

#include "flights/FlightCityModel.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

class KeyValueCache;

// The application's one key-value cache (memory and disk) and the five entries of the air-ticket
// road: airline and airport names, the flight city list with its grouping, and the recent cities.
// An empty list or dictionary is never stored, so the next opening asks the server again.
class FlightCaches {
public:
    static constexpr const char* kAirportDic = "AirportDic";    // airline code -> airline name
    static constexpr const char* kCityItemDic = "CityItemDic "; // airport code -> airport name (trailing blank)
    static constexpr const char* kTotalCityList = "kTotalCityList";
    static constexpr const char* kSortedCityDic = "kSortedCityDic";
    static constexpr const char* kLastlySelectedCity = "kLastlySelectedCity";
    static constexpr const char* kCacheName = "TravonixCache";

    // The shared cache (in the caches folder of the current home).
    static KeyValueCache& cache();

    static std::optional<nlohmann::json> airlineNames();
    static std::optional<nlohmann::json> airportNames();
    // Looks up both name dictionaries on the main queue and asks the server for each one absent;
    // a list that arrives with entries is stored. Failures are silent.
    static void requestListAirportData();

    static std::optional<std::vector<FlightCityModel>> totalCityList();
    static std::optional<CityIndex::CityGroups> sortedCityDic();
    static void storeCityList(const std::vector<FlightCityModel>& cities, const CityIndex::CityGroups& groups);

    static std::vector<FlightCityModel> lastlySelectedCities();
    // Puts `city` first among the recent cities, stores and answers the list.
    static std::vector<FlightCityModel> rememberSelectedCity(const FlightCityModel& city);
};
