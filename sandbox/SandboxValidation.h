#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The one rule for what a save may keep of a person or a place (the profile, frequent travellers,
// insured persons and holders, mailing addresses): dates that are real days, identity card numbers
// that hold the birth date given with them, and short plain texts.
namespace SandboxValidation {

inline constexpr size_t kMostNameCharacters = 30;
inline constexpr size_t kMostAddressCharacters = 120;
inline constexpr size_t kMostPlaceCharacters = 30; // a province, city or district
inline constexpr const char* kEarliestBirthDate = "1900-01-01";

// Whether `text` is a real calendar day written "yyyy-MM-dd" from 1900-01-01 up to `latest`.
bool isBirthDate(const std::string& text, const std::string& latest);

// The birth date ("yyyy-MM-dd") an identity card number holds: eighteen characters, seventeen digits
// and a check character that agrees with them, the date a real day from 1900 on; nothing for any
// other number.
std::optional<std::string> identityCardBirthDate(const std::string& number);

// The whole years from a birth date to a day (both "yyyy-MM-dd"); a birthday counts on its day.
int ageOn(const std::string& birthDate, const std::string& day);

// Whether a text a person typed can be kept: not blank, at most `most` characters, and none of the
// control, direction or zero-width characters that would hide or reorder what is shown.
bool isKeptText(const std::string& text, size_t most);

// The refusal of a person's name, certificate and birth date, or nothing when they hold: the name a
// kept text, the birth date a real day not after today, and for an identity card a number that is one
// and holds that birth date.
std::optional<std::string> personRefusal(const std::string& name, bool identityCard, const std::string& number,
                                         const std::string& birthDate, const std::string& today);

// The birth date a person is counted by: the one an identity card number holds, the given one otherwise;
// nothing when it is no real day.
std::optional<std::string> countedBirthDate(bool identityCard, const std::string& number, const std::string& birthDate);

} // namespace SandboxValidation
