#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// The text a stored or sent value stands for: a text itself, a number in decimal; empty otherwise.
inline std::string sandboxText(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_integer())
        return std::to_string(value.get<int64_t>());
    if (value.is_number())
        return value.dump();
    return {};
}

// The text of a record's key; empty when the record lacks it.
inline std::string sandboxText(const nlohmann::json& record, const char* key)
{
    if (!record.is_object())
        return {};
    auto it = record.find(key);
    return it == record.end() ? std::string() : sandboxText(*it);
}
