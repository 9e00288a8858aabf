#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Helpers on any value of a reply: read a text only when it is one, and test for an empty object.
namespace NSObjectExtension {
// The text when the value is a text; nothing for the null object, numbers and the rest.
std::optional<std::string> evilString(const nlohmann::json& value);
// True for the null object and for an empty text, array or dictionary.
bool isEmptyObject(const nlohmann::json& value);
} // namespace NSObjectExtension

namespace NSStringExtension {
// A text answers itself.
inline std::optional<std::string> evilString(const std::string& text)
{
    return text;
}
} // namespace NSStringExtension
