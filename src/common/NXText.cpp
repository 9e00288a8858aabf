/*
 * Measures texts, tests them for blankness or integer form, and turns Chinese into capitalised
 * Latin words. The blank tests for JSON values, strings, optionals and C strings each deal with
 * their own kind of absence and then share one scan, so they agree on what blank means. That scan
 * steps through UTF-8 by whole space characters and stops at the first thing that is not one.
 */
#include "common/NXText.h"

#include "NSAttributedString.h"
#include "TextUtils.h"
#include "UIFont.h"

#include <cctype>

namespace {

// Blanks, tabs and the other Unicode space separators (not line breaks) at a UTF-8 position.
size_t whitespaceLength(const std::string& text, size_t at)
{
    static const char* const kSpaces[] = {"\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
                                          "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009",
                                          "\u200A", "\u202F", "\u205F", "\u3000"};
    if (text[at] == ' ' || text[at] == '\t')
        return 1;
    // These spaces take two or three bytes each. compare stops at the end of the text, so a
    // sequence cut short there does not match.
    for (const char* space : kSpaces)
        if (text.compare(at, std::char_traits<char>::length(space), space) == 0)
            return std::char_traits<char>::length(space);
    return 0;
}

bool isBlankText(const std::string& text)
{
    // The printed forms of a null object count as blank, but only as the entire text.
    if (text == "(null)" || text == "<null>")
        return true;
    // An empty text skips the loop and is blank. A line break has length 0 here, so a text holding
    // one is not blank.
    for (size_t i = 0; i < text.size();) {
        const size_t length = whitespaceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string capitalizeWords(const std::string& text)
{
    std::string result = text;
    bool startOfWord = true;
    for (char& c : result) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            c = static_cast<char>(startOfWord ? std::toupper(u) : std::tolower(u));
            startOfWord = false;
        } else if (u < 0x80 && !std::isdigit(u)) {
            startOfWord = true;
        }
    }
    return result;
}

} // namespace

CGSize NXText::sizeOfText(const std::string& text, const UIFont& font, CGSize constrainSize)
{
    NSAttributes attributes;
    attributes.font = font;
    return NSStringDrawing::boundingRectWithSize(text, constrainSize, NSStringDrawingUsesLineFragmentOrigin, attributes)
        .size;
}

bool NXText::isBlankString(const nlohmann::json& value)
{
    if (value.is_null())
        return true;
    // Numbers, booleans, arrays and objects are values in their own right, so even an empty array
    // is not blank.
    if (!value.is_string())
        return false;
    return isBlankText(value.get<std::string>());
}

bool NXText::isBlankString(const std::string& text)
{
    return isBlankText(text);
}

bool NXText::isBlankString(const std::optional<std::string>& text)
{
    return !text || isBlankText(*text);
}

bool NXText::isBlankString(const char* text)
{
    return !text || isBlankText(text);
}

std::string NXText::getChineseSpelling(const std::string& text)
{
    return capitalizeWords(TextUtils::transliterateToLatin(text));
}

bool NXText::isPureInt(const std::string& text)
{
    // Leading whitespace and one sign are allowed, trailing characters are not: " -12" passes, "12
    // " and "+" fail. The size is not checked, so a passing text may still overflow an int.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    return i > digits && i == text.size();
}
