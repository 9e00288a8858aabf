/*
 * Decides whether names, dates and certificate numbers are fit to keep, from its arguments alone:
 * it reads no state and no clock, so a caller passes in today's date. Texts go through a UTF-8
 * walk that hands each code point to a test, dates through a digit and calendar check, and the
 * birth date inside an identity card number through one decoder. The check of a whole person
 * chains these in a fixed order and returns the text of the first that fails.
 */
#include "SandboxValidation.h"

#include "TextUtils.h"

#include <chrono>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The caller must have checked that these characters exist and are digits. For "1990-05-17" from
// 5, count 2, the value goes 0, then 0 * 10 + 5 = 5.
int digitsValue(const std::string& text, size_t from, size_t count)
{
    int value = 0;
    for (size_t i = from; i < from + count; ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Whether a "yyyy-MM-dd" text names a real calendar day (four-digit years only).
bool isCalendarDay(const std::string& text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(text[i]))
            return false;
    const std::chrono::year_month_day day{std::chrono::year{digitsValue(text, 0, 4)},
                                          std::chrono::month{static_cast<unsigned>(digitsValue(text, 5, 2))},
                                          std::chrono::day{static_cast<unsigned>(digitsValue(text, 8, 2))}};
    // ok() knows month lengths and leap years: 2024-02-29 holds, 2023-02-29 does not.
    return day.ok();
}

// The code points of a UTF-8 text (the server refuses texts that are not UTF-8 before any handler).
template <typename Visit> bool everyCodePoint(const std::string& text, Visit visit)
{
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length, and the mask keeps its payload bits. For "赵" (E8 B5 B5)
        // the length is 3 and 0x7F >> 3 is 0x0F, leaving 8; the next two bytes add six bits each,
        // giving 0x235 and then 0x8D75.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        // The bound on i + k keeps a sequence cut off at the end from reading past the text.
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (!visit(point))
            return false;
        i += length;
    }
    return true;
}

// Control characters, the marks that set or reorder the direction of text, and the characters that
// take no room (zero-width spaces and joiners, the word joiner, the byte-order mark, the soft hyphen).
bool isHiddenOrControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x061C || c == 0x180E ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0xE000 && c <= 0xF8FF) ||
           (c >= 0xE0000 && c <= 0xE007F) || c >= 0xF0000;
}

// Spaces of every width, and the fillers that show as one.
bool isSpace(char32_t c)
{
    return c == ' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
           c == 0x3000 || c == 0x115F || c == 0x1160 || c == 0x2800 || c == 0x3164 || c == 0xFFA0;
}

} // namespace

namespace SandboxValidation {

bool isBirthDate(const std::string& text, const std::string& latest)
{
    // "yyyy-MM-dd" texts order as their days.
    return isCalendarDay(text) && text >= kEarliestBirthDate && text <= latest;
}

std::optional<std::string> identityCardBirthDate(const std::string& number)
{
    if (number.size() != 18)
        return std::nullopt;
    static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr char kCheckCharacters[] = "10X98765432";
    int sum = 0;
    for (size_t i = 0; i < 17; ++i) {
        if (!isDigit(number[i]))
            return std::nullopt;
        sum += (number[i] - '0') * kWeights[i];
    }
    // The weighted sum modulo 11 picks the expected character: a sum of 167 leaves 2, which is
    // "X". A lower-case "x" is accepted as the same character.
    const char check = number[17] == 'x' ? 'X' : number[17];
    if (check != kCheckCharacters[sum % 11])
        return std::nullopt;
    const std::string date = number.substr(6, 4) + "-" + number.substr(10, 2) + "-" + number.substr(12, 2);
    // The far upper date sets no practical limit here; a caller that must refuse future dates
    // compares with today itself.
    return isBirthDate(date, "9999-12-31") ? std::optional(date) : std::nullopt;
}

int ageOn(const std::string& birthDate, const std::string& day)
{
    const int years = digitsValue(day, 0, 4) - digitsValue(birthDate, 0, 4);
    // Comparing the "MM-dd" parts tells whether the birthday is still to come that year. Born
    // 2000-06-15, a person is 23 on 2024-06-14 and 24 the day after.
    return day.compare(5, 5, birthDate, 5, 5) < 0 ? years - 1 : years;
}

bool isKeptText(const std::string& text, size_t most)
{
    size_t count = 0;
    bool shown = false;
    return everyCodePoint(text,
                          [&](char32_t c) {
                              shown = shown || !isSpace(c);
                              // Counting before comparing lets a text of exactly `most` characters
                              // pass and ends the walk at the first one beyond. An empty text or
                              // one of spaces alone fails because `shown` stays false.
                              return ++count <= most && !isHiddenOrControl(c);
                          }) &&
           shown;
}

// The insured and traveller forms number the same certificates differently: a passport is "03"
// here and "2" for a traveller, so the two functions are not interchangeable.
std::optional<Certificate> insuredCertificate(const std::string& docType)
{
    if (docType == "01")
        return Certificate::IdentityCard;
    if (docType == "03")
        return Certificate::Passport;
    if (docType == "11")
        return Certificate::HongKongMacaoPermit;
    return std::nullopt;
}

std::optional<Certificate> travellerCertificate(const std::string& cardType)
{
    if (cardType == "1")
        return Certificate::IdentityCard;
    if (cardType == "2")
        return Certificate::Passport;
    if (cardType == "11")
        return Certificate::HongKongMacaoPermit;
    return std::nullopt;
}

bool isCertificateNumber(Certificate certificate, const std::string& number)
{
    // This also bounds the passport form "D" plus digits, whose pattern sets no upper count.
    if (number.size() > kMostNameCharacters)
        return false;
    switch (certificate) {
    case Certificate::IdentityCard:
        return identityCardBirthDate(number).has_value();
    case Certificate::Passport:
        return TextUtils::matchesRegex(number, "^(1[45][0-9]{7}|G[0-9]{8}|P[0-9]{7}|[SE][0-9]{7,8}|D[0-9]+)$");
    case Certificate::HongKongMacaoPermit:
        return TextUtils::matchesRegex(number, "^[HMhm]([0-9]{8}|[0-9]{10})$");
    }
    return false;
}

std::optional<std::string> personRefusal(const std::string& name, std::optional<Certificate> certificate,
                                         const std::string& number, const std::string& birthDate,
                                         const std::string& today)
{
    // The order decides which text a person with several wrong fields gets, and the certificate
    // must be known to have a value before it is dereferenced below.
    if (!isKeptText(name, kMostNameCharacters))
        return "姓名格式不正确";
    if (!certificate)
        return "证件类型有误";
    if (!isCertificateNumber(*certificate, number))
        return "证件号码格式不正确";
    if (!isBirthDate(birthDate, today))
        return "出生日期有误";
    // A number that is an identity card's holds the birth date, whatever type it is given as.
    if (const auto held = identityCardBirthDate(number); held && *held != birthDate)
        return "出生日期与证件号码不符";
    return std::nullopt;
}

// A date held in a valid identity card number wins over the one given. When the number should be
// an identity card's but fails, the result is nothing, not the given date; for other certificates
// the given date counts if it is a real day in range.
std::optional<std::string> countedBirthDate(bool identityCard, const std::string& number, const std::string& birthDate)
{
    if (const auto held = identityCardBirthDate(number))
        return held;
    if (identityCard)
        return std::nullopt;
    return isBirthDate(birthDate, "9999-12-31") ? std::optional(birthDate) : std::nullopt;
}

} // namespace SandboxValidation
