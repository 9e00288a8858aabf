/*
 * Tests user-entered texts such as phone numbers, names, passwords and document numbers, answering
 * yes or no. Most checks are one regular expression behind a shared helper that refuses empty
 * text, and a few are length limits. The identity card check goes further: after the pattern it
 * verifies the birth date and the check digit, in that order, since the later steps rely on the
 * digits the pattern has established. The form without a date supplies the current day.
 */
#include "common/NXValidators.h"

#include "common/NXDates.h"

#include "TextUtils.h"

#include <chrono>

namespace {

bool matches(const std::string& text, const char* pattern)
{
    return !text.empty() && TextUtils::matchesRegex(text, pattern);
}

bool lengthWithin(const std::string& text, size_t minimum, size_t maximum)
{
    // Length is counted in UTF-16 units, not bytes: a common Chinese character is 1 unit though it
    // takes 3 bytes in UTF-8, and an emoji outside the basic plane is 2.
    const size_t length = TextUtils::utf16Length(text);
    return length >= minimum && length <= maximum;
}

// These are bare alternatives, so a pattern has to put them in parentheses or the "|" would split
// the whole expression.
constexpr const char* kIssuingWords =
    "南字第|沈字第|兰字第|成字第|济字第|广字第|海字第|空字第|参字第|政字第|后字第|装字第";

} // namespace

bool NXValidators::checkTelephone(const std::string& text)
{
    return matches(text, "^1[345789][0-9]{9}$");
}

bool NXValidators::checkStaicPhoneNum(const std::string& text)
{
    return matches(text, "^[0-9]{3,6}-[0-9]{4,10}$");
}

bool NXValidators::isValidateEmail(const std::string& text)
{
    return matches(text, "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}");
}

bool NXValidators::checkPassWord(const std::string& text)
{
    return lengthWithin(text, 6, 16) && text.find(' ') == std::string::npos;
}

bool NXValidators::checkUserNickname(const std::string& text)
{
    // The minimum of 1 is what refuses an empty nickname.
    return lengthWithin(text, 1, 15) && text.find(' ') == std::string::npos;
}

bool NXValidators::checkUerRealName(const std::string& text)
{
    return matches(text, "^[a-zA-Z]{2,16}") || matches(text, "^[一-龥]{1,8}");
}

bool NXValidators::checkCompanyName(const std::string& text)
{
    return matches(text, "^[一-龥_a-zA-Z_]{1,100}");
}

bool NXValidators::checkCompanyCreditCardNum(const std::string& text)
{
    return matches(text, "^[1-9A-GY][1239][0-9A-Z]{16}$");
}

bool NXValidators::checkGuideCardNum(const std::string& text)
{
    return matches(text, "^[DL]-[0-9]{4}-[0-9]{6}$");
}

bool NXValidators::checkidentityCardNum(const std::string& text)
{
    return checkidentityCardNum(text, NXDates::getCurrentTime());
}

bool NXValidators::checkidentityCardNum(const std::string& text, const std::string& today)
{
    // This must come first: it fixes the length at 18 and makes the first 17 characters digits, so
    // the substr, stoi and index steps below cannot fail.
    if (!matches(text, "^[1-9][0-9]{5}[1-9][0-9]{3}(0[1-9]|1[0-2])(0[1-9]|[12][0-9]|3[01])[0-9]{3}[0-9Xx]$"))
        return false;
    // The birth date is a real day, not after today.
    const int year = std::stoi(text.substr(6, 4));
    const auto birth = std::chrono::year(year) /
                       std::chrono::month(static_cast<unsigned>(std::stoi(text.substr(10, 2)))) /
                       std::chrono::day(static_cast<unsigned>(std::stoi(text.substr(12, 2))));
    // Both dates are zero-padded "yyyy-MM-dd", so comparing them as text compares them as dates;
    // `today` must have that form. ok() refuses days such as 30 February, which the pattern lets
    // through.
    const std::string born = text.substr(6, 4) + "-" + text.substr(10, 2) + "-" + text.substr(12, 2);
    if (!birth.ok() || born > today)
        return false;
    // The check digit: the weighted sum of the first seventeen digits, modulo 11.
    static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    // The remainder is the index: a sum of 167 leaves 2 modulo 11, so the last character must be
    // "X".
    static constexpr char kCheckDigits[] = "10X98765432";
    int sum = 0;
    for (size_t i = 0; i < 17; ++i)
        sum += (text[i] - '0') * kWeights[i];
    // A small "x" is accepted as the same check digit.
    const char last = text[17] == 'x' ? 'X' : text[17];
    return last == kCheckDigits[sum % 11];
}

bool NXValidators::checkPassPortNum(const std::string& text)
{
    return matches(text, "^(1[45][0-9]{7})|(G[0-9]{8})|(P[0-9]{7})|(S[0-9]{7,8})|(D[0-9]+)|(E[0-9]{7,8})$");
}

bool NXValidators::checkHongKongorMacauPassPortNum(const std::string& text)
{
    return matches(text, "^[HMhm]{1}([0-9]{10}|[0-9]{8})");
}

bool NXValidators::checkTaiWanPassPortNum(const std::string& text)
{
    return matches(text, "^([0-9]{8})|([0-9]{10})$");
}

bool NXValidators::checkOfficerCard(const std::string& text)
{
    // The joined pattern is a temporary that lives until matches returns, so its c_str stays valid
    // for the call. "南字第12345678号" passes.
    return matches(text, (std::string("^(") + kIssuingWords + ")([0-9]{8})号$").c_str());
}

bool NXValidators::checkSoldierCardNum(const std::string& text)
{
    // Differs from the officer's form by one more issuing word and by also taking seven digits.
    return matches(text, (std::string("^(") + kIssuingWords + "|京消字)([0-9]{7,8})号$").c_str());
}

bool NXValidators::checkDetailAddress(const std::string& text)
{
    // Blanks are allowed here, unlike in passwords and nicknames, and count towards the length.
    return lengthWithin(text, 10, 120);
}
