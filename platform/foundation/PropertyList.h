#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Property lists (XML or binary) through libplist, as JSON. Dates become numbers of seconds since
// 1970; data becomes a base64 text.
namespace PropertyList {
std::optional<nlohmann::json> readFile(const std::string& path);
std::optional<nlohmann::json> parse(const std::string& bytes);
std::string toXML(const nlohmann::json& value);
std::string toBinary(const nlohmann::json& value);
} // namespace PropertyList
