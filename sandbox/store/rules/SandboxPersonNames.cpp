/*
 * Brings names and certificate numbers to one kept form, compares certificates by it and masks
 * both for display. Each text is decoded to code points, changed there and encoded again, so a
 * Chinese character counts as one position rather than three bytes. Masking normalizes first, so
 * differently typed forms of one value mask alike.
 */
#include "SandboxPersonNames.h"

#include "SandboxValidation.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<UChar32> codePoints(const std::string& text)
{
    std::vector<UChar32> points;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 point = 0;
        U8_NEXT(bytes, i, length, point);
        // U8_NEXT gives a negative value for ill-formed bytes; the replacement character stands
        // in, because utf8() encodes with a macro that checks nothing.
        points.push_back(point < 0 ? 0xFFFD : point);
    }
    return points;
}

std::string utf8(const std::vector<UChar32>& points)
{
    std::string text;
    for (const UChar32 point : points) {
        uint8_t bytes[U8_MAX_LENGTH];
        int32_t length = 0;
        U8_APPEND_UNSAFE(bytes, length, point);
        text.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    }
    return text;
}

bool isBlank(UChar32 c)
{
    return u_isUWhiteSpace(c);
}

bool isChinese(UChar32 c)
{
    UErrorCode error = U_ZERO_ERROR;
    return uscript_getScript(c, &error) == USCRIPT_HAN && U_SUCCESS(error);
}

// A full-width form of an ASCII character ("１", "Ｘ") as that character; any other one as it is.
UChar32 narrow(UChar32 c)
{
    // "１" is 0xFF11, and 0xFF11 - 0xFF01 + 0x21 = 0x31, "1".
    return c >= 0xFF01 && c <= 0xFF5E ? c - 0xFF01 + 0x21 : c;
}

// The one certificate a document type code names, whichever form sent it: a frequent traveller's
// card type or an insured person's document type; another code stands for itself.
std::string certificateOf(const std::string& type)
{
    if (const auto certificate = SandboxValidation::insuredCertificate(type))
        return std::to_string(static_cast<int>(*certificate));
    if (const auto certificate = SandboxValidation::travellerCertificate(type))
        return std::to_string(static_cast<int>(*certificate));
    // The prefix keeps an unknown code from equalling a certificate's number: "7" becomes "code
    // 7", which matches only the same unknown code.
    return "code " + type;
}

} // namespace

namespace SandboxPersonNames {

std::string keptName(const std::string& name)
{
    std::vector<UChar32> kept;
    bool blankBefore = false;
    for (const UChar32 c : codePoints(name)) {
        if (isBlank(c)) {
            blankBefore = !kept.empty();
            continue;
        }
        // A space is written only once a further character arrives, so trailing blanks vanish;
        // blankBefore is set only when kept is non-empty, which makes back() valid. "王 Li" keeps
        // its space, as only one side is Chinese.
        if (blankBefore && !(isChinese(kept.back()) && isChinese(c)))
            kept.push_back(' ');
        blankBefore = false;
        kept.push_back(c);
    }
    return utf8(kept);
}

std::string keptNumber(const std::string& number)
{
    std::string kept;
    for (const UChar32 point : codePoints(number)) {
        // Narrowing comes before the case change, so "ｘ" becomes "x" and then "X".
        const UChar32 c = narrow(point);
        if (!isBlank(c))
            kept += utf8({c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c});
    }
    return kept;
}

bool sameDocument(const std::string& type, const std::string& number, const std::string& otherType,
                  const std::string& otherNumber)
{
    return keptNumber(number) == keptNumber(otherNumber) && certificateOf(type) == certificateOf(otherType);
}

std::string maskedName(const std::string& name)
{
    std::vector<UChar32> points = codePoints(keptName(name));
    for (size_t i = points.size() > 1 ? 1 : 0; i < points.size(); ++i)
        points[i] = '*';
    return utf8(points);
}

std::string maskedNumber(const std::string& number)
{
    std::vector<UChar32> points = codePoints(keptNumber(number));
    const size_t size = points.size();
    // With 18 characters 6 + 4 stay and 8 are masked; with 5, 1 + 2 stay and 2 are masked.
    const size_t head = size >= 15 ? 6 : size > 4 ? 1 : 0;
    const size_t tail = size >= 15 ? 4 : size > 4 ? 2 : 0;
    for (size_t i = head; i + tail < size; ++i)
        points[i] = '*';
    return utf8(points);
}

} // namespace SandboxPersonNames
