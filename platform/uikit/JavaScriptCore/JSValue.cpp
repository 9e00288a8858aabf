/*
 * Builds script values and converts them by the rules scripts follow. A type tag says which
 * payload field counts: each factory starts from an undefined value, sets the tag and fills its
 * own field, and each conversion switches on the tag before it reads one. A new type therefore
 * needs a case in every switch here. The conversions leave the value itself unchanged.
 */
#include "JSValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Numbers as scripts print them: integers without a point, others in the shortest exact form.
std::string numberText(double v)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "Infinity" : "-Infinity";
    // Below 1e21 a whole number has at most 21 digits, so with its sign and terminator it fits the
    // 32 bytes.
    if (v == std::floor(v) && std::fabs(v) < 1e21) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f", v);
        return buffer;
    }
    char buffer[32];
    // Adds digits until the text reads back as the same double: 0.25 gives 0.2 at one digit, then
    // 0.25 at two, and stops. Seventeen digits are enough for any double, so the last try is
    // exact.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, v);
        if (std::strtod(buffer, nullptr) == v)
            break;
    }
    return buffer;
}

} // namespace

JSValue JSValue::null()
{
    JSValue v;
    v.m_type = Type::Null;
    return v;
}

JSValue JSValue::boolean(bool value)
{
    JSValue v;
    v.m_type = Type::Boolean;
    v.m_bool = value;
    return v;
}

JSValue JSValue::number(double value)
{
    JSValue v;
    v.m_type = Type::Number;
    v.m_number = value;
    return v;
}

JSValue JSValue::string(std::string value)
{
    JSValue v;
    v.m_type = Type::String;
    v.m_string = std::move(value);
    return v;
}

JSValue JSValue::object(nlohmann::json value)
{
    JSValue v;
    v.m_type = Type::Object;
    v.m_json = std::move(value);
    return v;
}

std::string JSValue::toString() const
{
    switch (m_type) {
    case Type::Undefined:
        return "undefined";
    case Type::Null:
        return "null";
    case Type::Boolean:
        return m_bool ? "true" : "false";
    case Type::Number:
        return numberText(m_number);
    case Type::String:
        return m_string;
    case Type::Object:
        // Items are joined with commas, strings without quotes and nulls as nothing:
        // [true,null,"a"] gives true,,a.
        if (m_json.is_array()) {
            std::string joined;
            for (size_t i = 0; i < m_json.size(); ++i) {
                if (i)
                    joined += ",";
                const auto& item = m_json[i];
                if (item.is_string())
                    joined += item.get<std::string>();
                else if (!item.is_null())
                    joined += item.dump();
            }
            return joined;
        }
        return "[object Object]";
    }
    return {};
}

double JSValue::toNumber() const
{
    switch (m_type) {
    case Type::Undefined:
        return std::nan("");
    case Type::Null:
        return 0;
    case Type::Boolean:
        return m_bool ? 1 : 0;
    case Type::Number:
        return m_number;
    case Type::String: {
        if (m_string.find_first_not_of(" \t\n\r") == std::string::npos)
            return 0;
        char* end = nullptr;
        const double v = std::strtod(m_string.c_str(), &end);
        while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r'))
            ++end;
        // Only blanks may follow the number: "12 " gives 12, while "12px" stops at the p and gives
        // NaN.
        return end && *end == '\0' ? v : std::nan("");
    }
    case Type::Object:
        return std::nan("");
    }
    return 0;
}

bool JSValue::toBool() const
{
    switch (m_type) {
    case Type::Undefined:
    case Type::Null:
        return false;
    case Type::Boolean:
        return m_bool;
    case Type::Number:
        // NaN compares unequal to 0, so it needs its own test to count as false.
        return m_number != 0 && !std::isnan(m_number);
    case Type::String:
        return !m_string.empty();
    case Type::Object:
        return true;
    }
    return false;
}

nlohmann::json JSValue::toJSON() const
{
    switch (m_type) {
    case Type::Undefined:
    case Type::Null:
        return nullptr;
    case Type::Boolean:
        return m_bool;
    case Type::Number:
        return m_number;
    case Type::String:
        return m_string;
    case Type::Object:
        return m_json;
    }
    return nullptr;
}

bool JSValue::operator==(const JSValue& other) const
{
    // Nothing is converted first: null differs from undefined, and 1 from the text "1". NaN does
    // not equal itself.
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case Type::Undefined:
    case Type::Null:
        return true;
    case Type::Boolean:
        return m_bool == other.m_bool;
    case Type::Number:
        return m_number == other.m_number;
    case Type::String:
        return m_string == other.m_string;
    case Type::Object:
        return m_json == other.m_json;
    }
    return false;
}

const JSValue& JSArguments::operator[](size_t index) const
{
    // Static, so that the reference returned for a missing argument stays valid after the call.
    static const JSValue missing;
    return index < m_values.size() ? m_values[index] : missing;
}
