/*
 * Checks a JSON value's type before reading it, so a value of another kind gives an empty optional
 * rather than an exception.
 */
#include "common/ObjectExtensions.h"

namespace NSObjectExtension {

std::optional<std::string> evilString(const nlohmann::json& value)
{
    if (!value.is_string())
        return std::nullopt;
    return value.get<std::string>();
}

bool isEmptyObject(const nlohmann::json& value)
{
    if (value.is_null())
        return true;
    if (value.is_string())
        return value.get_ref<const std::string&>().empty();
    if (value.is_array() || value.is_object())
        return value.empty();
    // Numbers and booleans count as non-empty, even 0 and false.
    return false;
}

} // namespace NSObjectExtension
