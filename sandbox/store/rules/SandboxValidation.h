#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The one rule for what a save may keep of a person or a place (the profile, frequent travellers,
// insured persons and holders, mailing addresses): dates that are real days, certificate numbers of
// their type's format (identity card numbers that hold the birth date given with them), and short
// plain texts.
namespace SandboxValidation {

// The certificates a person is saved with.
enum class Certificate { IdentityCard, Passport, HongKongMacaoPermit };

inline constexpr size_t kMostNameCharacters = 30;
inline constexpr size_t kMostNicknameCharacters = 15; // as many as the profile's nickname field takes
inline constexpr size_t kMostAddressCharacters = 120;
inline constexpr size_t kMostPlaceCharacters = 30; // a province, city or district
inline constexpr size_t kMostCompanyNameCharacters = 100;
inline constexpr const char* kEarliestBirthDate = "1900-01-01";
// The certificate type of a company holder: its unified social credit code.
inline constexpr const char* kCompanyCertificateType = "13";

// Whether `text` is a real calendar day written "yyyy-MM-dd" from 1900-01-01 up to `latest`.
bool isBirthDate(const std::string& text, const std::string& latest);

// The birth date ("yyyy-MM-dd") an identity card number holds: eighteen characters, seventeen digits
// and a check character that agrees with them, the date a real day from 1900 on; nothing for any
// other number.
std::optional<std::string> identityCardBirthDate(const std::string& number);

// The whole years from a birth date to a day (both "yyyy-MM-dd"); a birthday counts on its day.
int ageOn(const std::string& birthDate, const std::string& day);

// Whether a text a person typed can be kept: at least one character that shows on its own (spaces of
// any width, the braille blank and combining marks do not), at most `most` characters, and none of the
// characters that would hide or reorder what is shown, as their Unicode properties tell: controls,
// format characters, default-ignorable code points (variation selectors, fillers, invisible vowels),
// noncharacters, private-use and unassigned code points.
bool isKeptText(const std::string& text, size_t most);

// The certificate of an insured person's or holder's "docType" ("01", "03", "11"), or of a frequent
// traveller's "cardtype" ("1", "2", "11"); nothing for another code.
std::optional<Certificate> insuredCertificate(const std::string& docType);
std::optional<Certificate> travellerCertificate(const std::string& cardType);

// Whether a number has its certificate's format: an identity card's eighteen characters with their
// check character; a passport's letter and digits (14/15 and seven digits, G and eight, P and seven,
// S or E and seven or eight, D and digits); a Hong Kong and Macao permit's H or M and eight or ten digits.
bool isCertificateNumber(Certificate certificate, const std::string& number);

// The refusal of a person's name, certificate and birth date, or nothing when they hold: the name a
// kept text, the certificate one of those kept, its number of its format, the birth date a real day
// not after today and, when the number is an identity card's (whatever type it is given as), the
// birth date it holds.
std::optional<std::string> personRefusal(const std::string& name, std::optional<Certificate> certificate,
                                         const std::string& number, const std::string& birthDate,
                                         const std::string& today);

// Whether a policy holder of this `customType` is a company: any type but a person's ("1", or none
// given).
bool isCompanyHolder(const std::string& customType);

// The refusal of an order's policy holder, or nothing when it holds. A person passes personRefusal
// with an insured person's certificate types ("01", "03", "11"); a company has a name that is a kept
// text of at most kMostCompanyNameCharacters, the one certificate the order form offers a company
// ("13", its unified social credit code) and a number of its format (eighteen characters: 1 to 9, A to
// G or Y; then 1, 2, 3 or 9; then sixteen digits or capital letters). A company's birth date is not
// looked at: it has none, and none is kept.
std::optional<std::string> holderRefusal(const std::string& customType, const std::string& name,
                                         const std::string& docType, const std::string& docNo,
                                         const std::string& birthDate, const std::string& today);

// The birth date a person is counted by: the one an identity card number holds, whatever type the
// certificate is given as; the given one otherwise (nothing for an identity card whose number is none);
// nothing when it is no real day.
std::optional<std::string> countedBirthDate(bool identityCard, const std::string& number, const std::string& birthDate);

} // namespace SandboxValidation
