/*
 * Converts single JSON values to the types that record fields hold. Each converter answers nothing
 * for a value it cannot use, and the field table then leaves the field unchanged or, depending on
 * its presence, gives up the record. Money and prices first go through textOf, so numbers and
 * texts reach the same parser.
 */
#include "common/ModelMapping.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace ModelMapping {

namespace {

std::string decimalText(double number)
{
    // Whole numbers are printed as integers because the shortest form below may use an exponent:
    // 100000.0 gives "100000" here, not "1e+05". The limit keeps the cast well inside the range of
    // long long.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
        return std::to_string(static_cast<long long>(number));
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    // to_chars writes no closing zero byte, so the end comes from result.ptr.
    return std::string(buffer, result.ptr);
}

// The leading "[+-]digits" of a text after leading white space, as NSString's integerValue reads it.
std::optional<int64_t> leadingInteger(const std::string& text)
{
    // Text after the digits is ignored: " -12abc" gives -12, while "abc" gives nothing.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int digit = text[i] - '0';
        // Tested before multiplying, since signed overflow is undefined. With 922337203685477580
        // read and 8 next, the limit is 922337203685477579, so the result is clamped; for a
        // negative text that clamp is exactly the minimum.
        if (value > (std::numeric_limits<int64_t>::max() - digit) / 10)
            return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

} // namespace

std::optional<std::string> textOf(const json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return std::string(value.get<bool>() ? "1" : "0");
    // Must come before the signed test, which also accepts unsigned values: one above the int64_t
    // maximum would lose its value there.
    if (value.is_number_unsigned())
        return std::to_string(value.get<uint64_t>());
    if (value.is_number_integer())
        return std::to_string(value.get<int64_t>());
    if (value.is_number_float())
        return decimalText(value.get<double>());
    return std::nullopt;
}

std::optional<int64_t> integerOf(const json& value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_number_integer())
        return value.get<int64_t>();
    if (value.is_number_float()) {
        // Cuts towards zero, so -2.9 gives -2. NaN fails both comparisons below and is turned away
        // with the out-of-range values.
        const double number = std::trunc(value.get<double>());
        // Outside the 64-bit range the conversion is undefined: such a value is no usable integer.
        if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0))
            return std::nullopt;
        return static_cast<int64_t>(number);
    }
    if (value.is_string())
        return leadingInteger(value.get<std::string>());
    return std::nullopt;
}

std::optional<double> realOf(const json& value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        const char* begin = text.c_str();
        char* end = nullptr;
        const double number = std::strtod(begin, &end);
        // strtod leaves `end` at the start when it finds no number; "3.5kg" still gives 3.5.
        if (end == begin)
            return std::nullopt;
        return number;
    }
    return std::nullopt;
}

std::optional<bool> booleanOf(const json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0.0;
    // Texts must match exactly: "True" or "2" gives nothing, although the number 2 is true.
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text == "true" || text == "yes" || text == "YES" || text == "1")
            return true;
        if (text == "false" || text == "no" || text == "NO" || text == "0")
            return false;
    }
    return std::nullopt;
}

std::optional<Money> moneyOf(const json& value)
{
    const auto text = textOf(value);
    return text ? Money::parseRounded(*text) : std::nullopt;
}

std::optional<Price> priceOf(const json& value)
{
    // A text reaches the parser as written, "12.50" with its last zero; the JSON number 12.50
    // arrives as "12.5".
    const auto text = textOf(value);
    return text ? Price::parse(*text) : std::nullopt;
}

} // namespace ModelMapping
