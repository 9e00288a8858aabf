#pragma once

#include <string>
#include <string_view>

// UTF-8 texts measured and compared the way the phone's strings are: in UTF-16 code units (ICU).
namespace TextUtils {
size_t utf16Length(const std::string& text);
// -1, 0 or 1 by UTF-16 code-unit order (exact and case-sensitive: "Z" before "a").
int utf16Compare(const std::string& a, const std::string& b);
// The longest prefix of at most `units` UTF-16 code units that does not split a character.
std::string prefixOfUTF16Length(const std::string& text, size_t units);
// The same, ending on a user-perceived character boundary: an emoji with its modifiers or joiners,
// a flag, or a letter with its accents stays whole or goes whole.
std::string prefixOfComposedCharacters(const std::string& text, size_t units);
// UTF-16 ranges to UTF-8 pieces (an out-of-range location clamps to the end).
std::string substringWithUTF16Range(const std::string& text, size_t location, size_t length);
std::string replaceUTF16Range(const std::string& text, size_t location, size_t length, const std::string& replacement);
// Whole-text match with ICU's regular-expression syntax (as NSPredicate "SELF MATCHES"); a bad
// pattern matches nothing.
bool matchesRegex(const std::string& text, const std::string& pattern);
// Chinese to Latin letters without tone marks ("北京" -> "bei jing").
std::string transliterateToLatin(const std::string& text);
std::string trim(const std::string& text); // white space and new lines at both ends
std::string toLower(const std::string& text);
std::string toUpper(const std::string& text);
// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates, nothing
// past U+10FFFF.
bool isValidUTF8(std::string_view text);
} // namespace TextUtils
