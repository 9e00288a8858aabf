#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Property lists (XML or binary) through libplist, as JSON. Dates become numbers of seconds since
// 1970; data becomes a base64 text. Integers stay integers, reals stay reals. A JSON null has no
// property-list form: it is left out of dictionaries and arrays, and a null root writes nothing.
namespace PropertyList {
std::optional<nlohmann::json> readFile(const std::string& path);
std::optional<nlohmann::json> parse(const std::string& bytes);
std::string toXML(const nlohmann::json& value);
std::string toBinary(const nlohmann::json& value);

// For a dictionary whose top-level values may be dates (user defaults): `dateKeys` is a JSON object
// whose keys name the values that are dates (seconds since 1970 in `value`).
std::optional<nlohmann::json> parseDictionary(const std::string& bytes, nlohmann::json& dateKeys);
std::string toBinaryDictionary(const nlohmann::json& value, const nlohmann::json& dateKeys);
} // namespace PropertyList
