/*
 * Sorts cities into lettered sections, searches them and maintains the recent list; the initials
 * table is the only thing kept between calls. A list is keyed once by keyCities, optionally
 * narrowed by search, then grouped by classifyAndSortArray, and sortedKeys gives the section
 * order.
 */
#include "flights/CityIndex.h"

#include "common/NXText.h"

#include "NSBundle.h"

#include <algorithm>

namespace {

// The first character (one UTF-8 sequence) of a text.
std::string firstCharacterOf(const std::string& text)
{
    if (text.empty())
        return {};
    // The lead byte tells the length: "厦" starts with 0xE5 and so takes three bytes. A sequence
    // cut short yields the bytes that are there.
    const auto lead = static_cast<unsigned char>(text[0]);
    size_t length = 1;
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    return text.substr(0, std::min(length, text.size()));
}

// Place names' first characters and their initials in place names, from the bundle; read once.
const nlohmann::json& placeInitialsTable()
{
    static const nlohmann::json table = [] {
        // A resource that is absent or not an object becomes an empty object, so lookups still
        // work and names fall through to their spelling.
        auto loaded = NSBundle::mainBundle().jsonResource("placeInitials");
        return loaded && loaded->is_object() ? *loaded : nlohmann::json::object();
    }();
    return table;
}

std::string letterKeyOrHash(char letter)
{
    // Plain range checks, unlike toupper, depend on no locale and accept negative char values.
    const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
    if (upper >= 'A' && upper <= 'Z')
        return std::string(1, upper);
    return "#";
}

} // namespace

namespace CityIndex {

std::string sectionKey(const std::string& name)
{
    if (name.empty())
        return "#";
    const std::string first = firstCharacterOf(name);
    // The table comes before the general spelling because a character can be read differently in a
    // place name. The spelling serves when the table has no usable text for the character.
    const auto& table = placeInitialsTable();
    if (auto it = table.find(first); it != table.end() && it->is_string() && !it->get<std::string>().empty())
        return letterKeyOrHash(it->get<std::string>()[0]);
    const std::string spelling = NXText::getChineseSpelling(name);
    return spelling.empty() ? "#" : letterKeyOrHash(spelling[0]);
}

std::vector<KeyedCity> keyCities(const std::vector<FlightCityModel>& cities)
{
    std::vector<KeyedCity> keyed;
    keyed.reserve(cities.size());
    for (const auto& city : cities)
        keyed.push_back({city, sectionKey(city.city)});
    return keyed;
}

CityGroups classifyAndSortArray(const std::vector<KeyedCity>& cities)
{
    CityGroups groups;
    for (const auto& entry : cities)
        groups[entry.key].push_back(entry.city);
    return groups;
}

std::vector<std::string> sortedKeys(const CityGroups& groups)
{
    std::vector<std::string> keys;
    bool hasHash = false;
    // "#" sorts before "A" in the map, so it is held back here and appended after the letters.
    for (const auto& [key, cities] : groups) {
        if (key == "#")
            hasHash = true;
        else
            keys.push_back(key); // a std::map keeps them ascending
    }
    if (hasHash)
        keys.push_back("#");
    return keys;
}

std::vector<KeyedCity> search(const std::vector<KeyedCity>& cities, const std::string& text)
{
    if (text.empty())
        return cities;
    std::vector<KeyedCity> found;
    // Compares bytes, so Latin letters must match in case. Entries keep their keys, and a result
    // can be grouped without computing them again.
    for (const auto& entry : cities)
        if (entry.city.city.find(text) != std::string::npos)
            found.push_back(entry);
    return found;
}

std::vector<FlightCityModel> rememberCity(std::vector<FlightCityModel> recent, const FlightCityModel& city)
{
    // Removed before the insert, so the limit counts no duplicate: with A to F stored, choosing D
    // gives D A B C E F, while choosing G gives G A B C D E and drops F.
    recent.erase(std::remove_if(recent.begin(), recent.end(),
                                [&](const FlightCityModel& entry) { return entry.szm == city.szm; }),
                 recent.end());
    recent.insert(recent.begin(), city);
    if (recent.size() > kRecentLimit)
        recent.resize(kRecentLimit);
    return recent;
}

} // namespace CityIndex
