#include "SandboxValidation.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <chrono>
#include <cstdint>
#include <regex>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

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
    return day.ok();
}

// The code points of a UTF-8 text; false at the first byte that is no UTF-8 (the server refuses such
// texts before any handler, but a rule never reads past them).
template <typename Visit> bool everyCodePoint(const std::string& text, Visit visit)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 point = 0;
        U8_NEXT(bytes, i, length, point);
        if (point < 0 || !visit(point))
            return false;
    }
    return true;
}

// A character that shows nothing, or that hides or reorders what is around it, by its Unicode
// properties: controls, format characters (direction marks, joiners, tags), every default-ignorable
// code point (variation selectors, fillers, the Mongolian and Khmer invisible vowels), noncharacters,
// private-use, surrogate and unassigned code points, and line or paragraph separators.
bool isHidden(UChar32 c)
{
    const auto category = static_cast<UCharCategory>(u_charType(c));
    return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
           u_hasBinaryProperty(c, UCHAR_NONCHARACTER_CODE_POINT) || category == U_CONTROL_CHAR ||
           category == U_FORMAT_CHAR || category == U_PRIVATE_USE_CHAR || category == U_SURROGATE ||
           category == U_UNASSIGNED || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
}

// A character that shows as blank space: white space of any width, and the blank pattern of braille.
bool isBlank(UChar32 c)
{
    return u_isUWhiteSpace(c) || c == 0x2800;
}

// A character that shows on its own: a letter, number, punctuation mark or symbol that is not blank.
// Combining marks only decorate the character before them.
bool isVisibleBase(UChar32 c)
{
    constexpr uint32_t kShownCategories = U_GC_L_MASK | U_GC_N_MASK | U_GC_P_MASK | U_GC_S_MASK;
    return (U_GET_GC_MASK(c) & kShownCategories) != 0 && !isBlank(c);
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
    const char check = number[17] == 'x' ? 'X' : number[17];
    if (check != kCheckCharacters[sum % 11])
        return std::nullopt;
    const std::string date = number.substr(6, 4) + "-" + number.substr(10, 2) + "-" + number.substr(12, 2);
    return isBirthDate(date, "9999-12-31") ? std::optional(date) : std::nullopt;
}

int ageOn(const std::string& birthDate, const std::string& day)
{
    const int years = digitsValue(day, 0, 4) - digitsValue(birthDate, 0, 4);
    return day.compare(5, 5, birthDate, 5, 5) < 0 ? years - 1 : years;
}

bool isKeptText(const std::string& text, size_t most)
{
    size_t count = 0;
    bool shown = false;
    return everyCodePoint(text,
                          [&](char32_t c) {
                              shown = shown || isVisibleBase(c);
                              return ++count <= most && !isHidden(c);
                          }) &&
           shown;
}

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
    if (number.size() > kMostNameCharacters)
        return false;
    switch (certificate) {
    case Certificate::IdentityCard:
        return identityCardBirthDate(number).has_value();
    case Certificate::Passport: {
        static const std::regex passport("^(1[45][0-9]{7}|G[0-9]{8}|P[0-9]{7}|[SE][0-9]{7,8}|D[0-9]+)$");
        return std::regex_match(number, passport);
    }
    case Certificate::HongKongMacaoPermit: {
        static const std::regex permit("^[HMhm]([0-9]{8}|[0-9]{10})$");
        return std::regex_match(number, permit);
    }
    }
    return false;
}

std::optional<std::string> personRefusal(const std::string& name, std::optional<Certificate> certificate,
                                         const std::string& number, const std::string& birthDate,
                                         const std::string& today)
{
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

bool isCompanyHolder(const std::string& customType)
{
    return !customType.empty() && customType != "1";
}

std::optional<std::string> holderRefusal(const std::string& customType, const std::string& name,
                                         const std::string& docType, const std::string& docNo,
                                         const std::string& birthDate, const std::string& today)
{
    if (!isCompanyHolder(customType))
        return personRefusal(name, insuredCertificate(docType), docNo, birthDate, today);
    if (!isKeptText(name, kMostCompanyNameCharacters))
        return "投保单位名称格式不正确";
    if (docType != kCompanyCertificateType)
        return "证件类型有误";
    static const std::regex creditCode("^[1-9A-GY][1239][0-9A-Z]{16}$");
    if (!std::regex_match(docNo, creditCode))
        return "证件号码格式不正确";
    return std::nullopt;
}

std::optional<std::string> countedBirthDate(bool identityCard, const std::string& number, const std::string& birthDate)
{
    if (const auto held = identityCardBirthDate(number))
        return held;
    if (identityCard)
        return std::nullopt;
    return isBirthDate(birthDate, "9999-12-31") ? std::optional(birthDate) : std::nullopt;
}

} // namespace SandboxValidation
