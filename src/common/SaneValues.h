#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// What a reply's counts, amounts, dates and texts may be before a screen shows them as data. A value
// out of these bounds comes from a damaged reply and makes the reply a failed one.
namespace SaneValues {

// Counts and points: whole numbers from 0 up to a million million.
inline constexpr int64_t kLargestCount = 1'000'000'000'000;
// Amounts of money or gold: up to a million million (cents or gold units alike).
inline constexpr double kLargestAmount = 1e12;
// Dates: from 1900 up to the start of 2100 (seconds since 1970).
inline constexpr double kEarliestDate = -2208988800.0;
inline constexpr double kLatestDate = 4102444800.0;
// Texts, in characters: the name of a person or a company, one line of free text (an address, a
// product's name, a reason), and a web address.
inline constexpr size_t kLongestName = 64;
inline constexpr size_t kLongestText = 500;
inline constexpr size_t kLongestWebAddress = 2048;

bool isCount(int64_t value);
// A count written as a whole number or as its text ("1200"); nothing for a negative, fractional,
// huge or malformed value.
std::optional<int64_t> countOf(const nlohmann::json& value);
// An amount written as a number or its decimal text ("12.50"): finite, 0 or more, within bounds.
bool isAmount(const nlohmann::json& value);
bool isDate(double secondsSince1970);
// A text that holds a date ("2027-01-15…", 13 digits of milliseconds, or a whole text of
// milliseconds, perhaps negative) holds a sane one; a text without a date is no date to refuse.
bool isDateText(const std::string& text);
// A UTF-8 text of at most `longest` characters.
bool isTextWithin(const std::string& text, size_t longest);

} // namespace SaneValues
