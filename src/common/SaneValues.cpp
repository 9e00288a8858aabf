/*
 * Decides whether numbers, dates and texts lie within fixed bounds, answering with false or an
 * empty optional instead of throwing. Numbers may arrive as JSON numbers or as digits in a string,
 * and both forms meet the same limits. Length and character checks come before each conversion,
 * because std::stoll throws on text it cannot read or hold.
 */
#include "common/SaneValues.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The value a decimal text stands for, when the whole text is one: digits with at most one point.
std::optional<double> decimalOfText(const std::string& text)
{
    // Signs, exponents and blanks are refused, while ".5" and "5." pass.
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789.") != std::string::npos ||
        text.find('.') != text.rfind('.') || text == ".")
        return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

} // namespace

namespace SaneValues {

bool isCount(int64_t value)
{
    return value >= 0 && value <= kLargestCount;
}

std::optional<int64_t> countOf(const nlohmann::json& value)
{
    // Tested first because is_number_integer is also true for unsigned values; comparing as
    // uint64_t avoids narrowing a huge number before the check.
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        return number <= static_cast<uint64_t>(kLargestCount) ? std::optional<int64_t>(static_cast<int64_t>(number))
                                                              : std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        return isCount(number) ? std::optional<int64_t>(number) : std::nullopt;
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // A whole float such as 1200.0 passes and 12.5 does not; the range check also keeps the
        // cast below within int64_t.
        if (!std::isfinite(number) || number < 0 || number > static_cast<double>(kLargestCount) ||
            number != std::floor(number))
            return std::nullopt;
        return static_cast<int64_t>(number);
    }
    if (!value.is_string())
        return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    // The largest count has 13 digits, so longer text is refused, even if padded with zeros;
    // 9999999999999 gets through here and fails isCount.
    if (text.empty() || text.size() > 13 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int64_t number = std::stoll(text);
    return isCount(number) ? std::optional<int64_t>(number) : std::nullopt;
}

bool isAmount(const nlohmann::json& value)
{
    std::optional<double> number;
    if (value.is_number())
        number = value.get<double>();
    else if (value.is_string())
        number = decimalOfText(value.get_ref<const std::string&>());
    return number && std::isfinite(*number) && *number >= 0 && *number <= kLargestAmount;
}

bool isDate(double secondsSince1970)
{
    // The earliest moment is included, the latest excluded.
    return std::isfinite(secondsSince1970) && secondsSince1970 >= kEarliestDate && secondsSince1970 < kLatestDate;
}

bool isDateText(const std::string& text)
{
    const auto digit = [&text](size_t i) {
        return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
    };
    // A whole text of milliseconds since 1970, as profiles keep a birthday.
    const size_t firstDigit = !text.empty() && text[0] == '-' ? 1 : 0;
    // At most 16 digits keeps std::stoll from overflowing. A lone "-" is not taken as a number and
    // falls through to the tests below.
    if (text.size() > firstDigit && text.find_first_not_of("0123456789", firstDigit) == std::string::npos)
        return text.size() - firstDigit <= 16 && isDate(static_cast<double>(std::stoll(text)) / 1000.0);
    // Only the year decides; month and day are not examined.
    if (digit(0) && digit(1) && digit(2) && digit(3) && text.size() > 4 && text[4] == '-') {
        const int year = std::stoi(text.substr(0, 4));
        return year >= 1900 && year < 2100;
    }
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        run = digit(i) ? run + 1 : 0;
        // The first 13 digits in a row decide: in "at1700000000000" the run is complete at index
        // 14, so the number is read from index 2.
        if (run == 13)
            return isDate(static_cast<double>(std::stoll(text.substr(i - 12, 13))) / 1000.0);
    }
    return true;
}

bool isTextWithin(const std::string& text, size_t longest)
{
    // Each character takes at least one byte, so no counting is needed here.
    if (text.size() <= longest)
        return true;
    if (text.size() > longest * 4) // no UTF-8 character is longer than four bytes
        return false;
    size_t characters = 0;
    for (const char byte : text)
        characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return characters <= longest;
}

} // namespace SaneValues
