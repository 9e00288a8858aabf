/*
 * Keeps the flight search's lookup data in one key-value cache: two code-to-name dictionaries, the
 * full city list, the same cities grouped, and the recent choices. Readers check the stored JSON's
 * type, so an entry of the wrong shape counts as missing. The dictionaries are fetched when
 * absent, while the city lists are stored by the caller. City models go to JSON and back through
 * the same field table, so a change there affects entries already on disk.
 */
#include "flights/FlightCaches.h"

#include "flights/AirTicketNetCore.h"

#include "Dispatch.h"
#include "KeyValueCache.h"
#include "NSFileManager.h"

#include <memory>

namespace {

// A dictionary of code -> name from list records, leaving out records without both texts.
nlohmann::json flightNameDictionary(const nlohmann::json& records, const char* codeKey, const char* nameKey)
{
    // Starts as an object so that unusable input still gives an empty dictionary, which the caller
    // can test with empty().
    nlohmann::json names = nlohmann::json::object();
    if (!records.is_array())
        return names;
    for (const auto& record : records) {
        if (!record.is_object())
            continue;
        const auto code = record.find(codeKey);
        const auto name = record.find(nameKey);
        if (code == record.end() || name == record.end())
            continue;
        const auto codeText = ModelMapping::textOf(*code);
        const auto nameText = ModelMapping::textOf(*name);
        // Both texts must be present and non-empty. A code that occurs twice keeps the name of its
        // last record.
        if (codeText && nameText && !codeText->empty() && !nameText->empty())
            names[*codeText] = *nameText;
    }
    return names;
}

// A stored value that is not an object gives nullopt, which also makes fetchFlightNamesIfAbsent
// ask for it again.
std::optional<nlohmann::json> cachedFlightDictionary(const char* key)
{
    auto value = FlightCaches::cache().objectForKey(key);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

// Asks for one name list when its key is absent and stores what arrives (nothing when it is empty).
void fetchFlightNamesIfAbsent(const char* key, const char* codeKey, const char* nameKey,
                              void (*request)(AirTicketNetCore::PayloadAnswer))
{
    if (cachedFlightDictionary(key))
        return;
    // Captures the three pointers and not their text, so they must outlive the request; the
    // callers pass literals and class constants.
    request([key, codeKey, nameKey](Expected<nlohmann::json> msg) {
        if (!msg)
            return;
        const nlohmann::json names = flightNameDictionary(*msg, codeKey, nameKey);
        // An empty dictionary is not stored: it would count as present and stop later calls from
        // asking again.
        if (!names.empty())
            FlightCaches::cache().setObject(names, key);
    });
}

// Gives an empty list for a missing entry, so callers cannot tell "never stored" from "stored
// empty".
std::vector<FlightCityModel> cachedCityList(const char* key)
{
    auto value = FlightCaches::cache().objectForKey(key);
    if (!value || !value->is_array())
        return {};
    return FlightCityModel::fieldTable().mapListSkippingInvalid(*value);
}

nlohmann::json cityListJSON(const std::vector<FlightCityModel>& cities)
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& city : cities)
        list.push_back(FlightCityModel::fieldTable().dictionary(city));
    return list;
}

} // namespace

// The reference is good until the caches folder changes, when the next call replaces the object
// behind it. Fetch it anew for each use and do not keep it.
KeyValueCache& FlightCaches::cache()
{
    // One cache for the application's caches folder (tests move the home between runs).
    static std::shared_ptr<KeyValueCache> shared;
    static std::string sharedFolder;
    const std::string folder = NSFileManager::cachesDirectory();
    if (!shared || folder != sharedFolder) {
        shared = KeyValueCache::cacheWithName(kCacheName);
        sharedFolder = folder;
    }
    return *shared;
}

// The entry under kAirportDic is the one filled from `lzm` and `flightname`, so this key goes with
// airline names.
std::optional<nlohmann::json> FlightCaches::airlineNames()
{
    return cachedFlightDictionary(kAirportDic);
}

std::optional<nlohmann::json> FlightCaches::airportNames()
{
    return cachedFlightDictionary(kCityItemDic);
}

void FlightCaches::requestListAirportData()
{
    // Looked up on the main queue, so the requests start there.
    dispatch_async(dispatch_get_main_queue(), [] {
        fetchFlightNamesIfAbsent(kAirportDic, "lzm", "flightname", &AirTicketNetCore::requestListAirport);
    });
    // Queued separately from the first list, so each dictionary is checked and requested without
    // waiting for the other's answer.
    dispatch_async(dispatch_get_main_queue(),
                   [] { fetchFlightNamesIfAbsent(kCityItemDic, "szm", "name", &AirTicketNetCore::requestCityList); });
}

// An empty stored array counts as missing. A non-empty one is returned even if some records cannot
// be mapped, so the result may be shorter than what was stored.
std::optional<std::vector<FlightCityModel>> FlightCaches::totalCityList()
{
    auto value = cache().objectForKey(kTotalCityList);
    if (!value || !value->is_array() || value->empty())
        return std::nullopt;
    return FlightCityModel::fieldTable().mapListSkippingInvalid(*value);
}

// An empty stored object gives an empty map, not nullopt, unlike the empty array in totalCityList.
std::optional<CityIndex::CityGroups> FlightCaches::sortedCityDic()
{
    auto value = cache().objectForKey(kSortedCityDic);
    if (!value || !value->is_object())
        return std::nullopt;
    CityIndex::CityGroups groups;
    for (auto it = value->begin(); it != value->end(); ++it)
        groups[it.key()] = FlightCityModel::fieldTable().mapListSkippingInvalid(it.value());
    return groups;
}

void FlightCaches::storeCityList(const std::vector<FlightCityModel>& cities, const CityIndex::CityGroups& groups)
{
    // Returns before either write, so an empty answer cannot wipe out a good list stored earlier.
    if (cities.empty())
        return;
    nlohmann::json grouped = nlohmann::json::object();
    for (const auto& [key, members] : groups)
        grouped[key] = cityListJSON(members);
    // The list and its groups are written as two entries and not compared, so the caller must pass
    // groups made from these same cities.
    cache().setObject(cityListJSON(cities), kTotalCityList);
    cache().setObject(grouped, kSortedCityDic);
}

std::vector<FlightCityModel> FlightCaches::lastlySelectedCities()
{
    return cachedCityList(kLastlySelectedCity);
}

// Reads the stored choices, lets CityIndex::rememberCity merge in the new one, and writes the
// result back. Returning that list saves the caller a second read.
std::vector<FlightCityModel> FlightCaches::rememberSelectedCity(const FlightCityModel& city)
{
    auto recent = CityIndex::rememberCity(lastlySelectedCities(), city);
    cache().setObject(cityListJSON(recent), kLastlySelectedCity);
    return recent;
}
