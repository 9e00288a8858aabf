#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

// What a reply's counts, amounts and dates may be before a screen shows them as data. A value out
// of these bounds comes from a damaged reply and makes the reply a failed one.
namespace SaneValues {

// Counts and points: whole numbers from 0 up to a million million.
inline constexpr int64_t kLargestCount = 1'000'000'000'000;
// Amounts of money or gold: up to a million million (cents or gold units alike).
inline constexpr double kLargestAmount = 1e12;
// Dates: from 1900 up to the start of 2100 (seconds since 1970).
inline constexpr double kEarliestDate = -2208988800.0;
inline constexpr double kLatestDate = 4102444800.0;

bool isCount(int64_t value);
// A count written as a whole number or as its text ("1200"); nothing for a negative, fractional,
// huge or malformed value.
std::optional<int64_t> countOf(const nlohmann::json& value);
// An amount written as a number or its decimal text ("12.50"): finite, 0 or more, within bounds.
bool isAmount(const nlohmann::json& value);
bool isDate(double secondsSince1970);
// A text that holds a date ("2027-01-15…", or 13 digits of milliseconds) holds a sane one; a text
// without a date is no date to refuse.
bool isDateText(const std::string& text);

} // namespace SaneValues
