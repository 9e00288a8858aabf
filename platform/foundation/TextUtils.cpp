/*
 * Measures, cuts, compares, matches and rewrites UTF-8 text, counting in UTF-16 code units where
 * positions matter. Functions that cut by position, change case or transliterate convert to an ICU
 * string, work there and convert back; measuring, comparing, trimming and the validity check walk
 * the bytes directly. Conversion turns malformed bytes into U+FFFD, so a text that makes the round
 * trip can come back with different bytes. Only the transliterator outlives a call, and a mutex
 * guards it.
 */
#include "TextUtils.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>

namespace {

icu::UnicodeString toUnicode(const std::string& text)
{
    return icu::UnicodeString::fromUTF8(text);
}

std::string toUTF8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Moves a UTF-16 range outward so that neither end falls between the halves of a surrogate pair.
void snapToCharacters(const icu::UnicodeString& text, size_t& start, size_t& end)
{
    // In "a😀b" the emoji fills units 1 and 2, so the range 2 to 3 becomes 1 to 3. The clamps come
    // first because the surrogate tests index the text at both ends.
    const auto length = static_cast<size_t>(text.length());
    start = std::min(start, length);
    end = std::clamp(end, start, length);
    if (start > 0 && start < length && U16_IS_TRAIL(text[static_cast<int32_t>(start)]) &&
        U16_IS_LEAD(text[static_cast<int32_t>(start - 1)]))
        --start;
    if (end > 0 && end < length && U16_IS_TRAIL(text[static_cast<int32_t>(end)]) &&
        U16_IS_LEAD(text[static_cast<int32_t>(end - 1)]))
        ++end;
}

bool isWhiteSpaceOrNewline(UChar32 c)
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x85 || u_isUWhiteSpace(c);
}

// A key that orders code points as their UTF-16 code units do: characters beyond the basic plane
// (lead surrogates 0xD800-0xDBFF) come before U+E000-U+FFFF. Malformed bytes count as U+FFFD.
uint32_t utf16OrderKey(UChar32 c)
{
    // U8_NEXT reports a malformed sequence as a negative value.
    if (c < 0)
        c = 0xfffd;
    if (c < 0xd800)
        return static_cast<uint32_t>(c);
    // Supplementary characters get the keys 0xD800 to 0x10D7FF, and U+E000 and up start at
    // 0x10E000, so the two groups cannot overlap. U+1F600 becomes 0x1CE00 and sorts before U+E000.
    if (c > 0xffff)
        return static_cast<uint32_t>(c - 0x10000 + 0xd800);
    return static_cast<uint32_t>(c + 0x100000);
}

} // namespace

namespace TextUtils {

size_t utf16Length(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    size_t units = 0;
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // "é😀" is six bytes but counts 1 + 2 = 3 units.
        units += c > 0xffff ? 2 : 1; // a malformed sequence counts as one replacement character
    }
    return units;
}

int utf16Compare(const std::string& a, const std::string& b)
{
    // Walks both texts by code point without converting them (this runs inside sorts).
    const auto* first = reinterpret_cast<const uint8_t*>(a.data());
    const auto* second = reinterpret_cast<const uint8_t*>(b.data());
    const auto firstLength = static_cast<int32_t>(a.size());
    const auto secondLength = static_cast<int32_t>(b.size());
    int32_t i = 0, j = 0;
    while (i < firstLength && j < secondLength) {
        UChar32 x = 0, y = 0;
        U8_NEXT(first, i, firstLength, x);
        U8_NEXT(second, j, secondLength, y);
        const uint32_t keyX = utf16OrderKey(x), keyY = utf16OrderKey(y);
        if (keyX != keyY)
            return keyX < keyY ? -1 : 1;
    }
    // One text has run out with no difference found, so the shorter sorts first: "ab" before
    // "abc". Two texts with different malformed bytes can compare equal, since both read as
    // U+FFFD.
    if (i < firstLength)
        return 1;
    return j < secondLength ? -1 : 0;
}

std::string prefixOfUTF16Length(const std::string& text, size_t units)
{
    const icu::UnicodeString unicode = toUnicode(text);
    // A text that already fits returns with its own bytes, untouched by the conversion. Past this
    // point the text is longer than the limit, so reading the unit at `end` stays in range.
    if (static_cast<size_t>(unicode.length()) <= units)
        return text;
    auto end = static_cast<int32_t>(units);
    // For "a😀" and a limit of 2, the cut would fall between the surrogates; stepping back gives
    // "a".
    if (end > 0 && U16_IS_LEAD(unicode[end - 1]) && U16_IS_TRAIL(unicode[end]))
        --end;
    return toUTF8(unicode.tempSubString(0, end));
}

std::string prefixOfComposedCharacters(const std::string& text, size_t units)
{
    const icu::UnicodeString unicode = toUnicode(text);
    if (static_cast<size_t>(unicode.length()) <= units)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without a break iterator the cut still keeps surrogate pairs whole, but may separate a
    // letter from its accent.
    if (U_FAILURE(status) || !characters)
        return prefixOfUTF16Length(text, units);
    characters->setText(unicode);
    // The last boundary at or before the limit.
    int32_t end = 0;
    // Boundaries come in rising order from 0. If the first composed character is longer than the
    // limit, `end` stays 0 and the result is empty: "e" with a combining accent, then "x", cut at
    // 1.
    for (int32_t b = characters->first(); b != icu::BreakIterator::DONE && b <= static_cast<int32_t>(units);
         b = characters->next())
        end = b;
    return toUTF8(unicode.tempSubString(0, end));
}

std::string substringWithUTF16Range(const std::string& text, size_t location, size_t length)
{
    const icu::UnicodeString unicode = toUnicode(text);
    const auto total = static_cast<size_t>(unicode.length());
    size_t start = std::min(location, total);
    // Limiting the length to what remains avoids overflow in location + length; a huge length
    // simply means "to the end".
    size_t end = start + std::min(length, total - start);
    snapToCharacters(unicode, start, end);
    return toUTF8(unicode.tempSubStringBetween(static_cast<int32_t>(start), static_cast<int32_t>(end)));
}

std::string replaceUTF16Range(const std::string& text, size_t location, size_t length, const std::string& replacement)
{
    icu::UnicodeString unicode = toUnicode(text);
    const auto total = static_cast<size_t>(unicode.length());
    size_t start = std::min(location, total);
    size_t end = start + std::min(length, total - start);
    snapToCharacters(unicode, start, end);
    // A location past the end has been clamped to it, so the replacement is appended.
    unicode.replaceBetween(static_cast<int32_t>(start), static_cast<int32_t>(end), toUnicode(replacement));
    return toUTF8(unicode);
}

bool matchesRegex(const std::string& text, const std::string& pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(toUnicode(pattern), 0, parseError, status));
    if (U_FAILURE(status) || !compiled)
        return false;
    // The matcher refers to this string rather than copying it, so it must stay alive until
    // matching is done.
    const icu::UnicodeString input = toUnicode(text);
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return false;
    // A runaway pattern gives up (no match) instead of hanging the main thread.
    matcher->setTimeLimit(2000, status);
    const bool matched = matcher->matches(status);
    // Running out of time is reported through `status`, so the result counts only when that is
    // still a success.
    return U_SUCCESS(status) && matched;
}

std::string transliterateToLatin(const std::string& text)
{
    // Making the transliterator loads large tables: do it once and share it behind a lock.
    static std::mutex mutex;
    static std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        // The first step gives Latin letters with tone marks, the second strips them: "北京", "běi
        // jīng", "bei jing".
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    // Creation is tried once, so after a failure every call returns its text unchanged.
    if (!transliterator)
        return text;
    icu::UnicodeString unicode = toUnicode(text);
    {
        std::lock_guard lock(mutex);
        transliterator->transliterate(unicode);
    }
    return toUTF8(unicode);
}

std::string trim(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        // A malformed byte ends the trimming and is kept.
        if (c < 0 || !isWhiteSpaceOrNewline(c))
            break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c = 0;
        // Steps back a whole character, never before `start`, so a three-byte space such as U+3000
        // goes in one piece.
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !isWhiteSpaceOrNewline(c))
            break;
        end = previous;
    }
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

std::string toLower(const std::string& text)
{
    icu::UnicodeString unicode = toUnicode(text);
    // The root locale keeps the result independent of the device language, as with the Turkish
    // dotless i.
    unicode.toLower(icu::Locale::getRoot());
    return toUTF8(unicode);
}

std::string toUpper(const std::string& text)
{
    icu::UnicodeString unicode = toUnicode(text);
    unicode.toUpper(icu::Locale::getRoot());
    return toUTF8(unicode);
}

bool isValidUTF8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t code = 0;
        // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so two-byte leads start at 0xC2.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (text.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // E0 80 AF decodes to 0x2F, which fits in one byte, so it is refused.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += length;
    }
    // Empty text is valid, and so is a NUL, which is why PropertyList tests keys for NUL
    // separately.
    return true;
}

} // namespace TextUtils
