/*
 * Checks text helpers that take and return UTF-8 but count, compare and cut in UTF-16 code units,
 * along with regex matching, transliteration, trimming and case changes. Most tests run a table of
 * cases through one helper. Order and length are also compared with ICU's strings on generated
 * texts, which covers mixes the tables leave out.
 */
#include <gtest/gtest.h>

#include "TextUtils.h"

#include <unicode/unistr.h>

#include <random>
#include <string>

namespace {

// 0x1F600 - 0x10000 = 0xF600, which splits into the surrogates 0xD83D and 0xDE00: four bytes in
// UTF-8, two units in UTF-16.
const std::string kGrin = "\xF0\x9F\x98\x80"; // U+1F600, two UTF-16 code units

TEST(TextUtilsTest, LengthsInUTF16CodeUnits)
{
    struct Case {
        std::string text;
        size_t length;
    };
    // Nothing is normalised before counting: the single code point é is one unit, while e followed
    // by a combining accent is two. A malformed byte counts as one unit, the length of its U+FFFD
    // replacement.
    for (const auto& c : {Case{"", 0}, Case{"abc", 3}, Case{"北京", 2}, Case{kGrin, 2}, Case{"a" + kGrin + "b", 4},
                          Case{"é", 1}, Case{"e\xCC\x81", 2}, Case{"\xFF", 1}})
        EXPECT_EQ(TextUtils::utf16Length(c.text), c.length) << c.text;
}

TEST(TextUtilsTest, ComparesByUTF16CodeUnits)
{
    struct Case {
        std::string a, b;
        int order;
    };
    // The two orders differ only where a surrogate pair meets U+E000 to U+FFFF. U+10FFFF starts
    // with the unit 0xDBFF, so it sorts before 0xE000, though a comparison of code points or UTF-8
    // bytes would put it last.
    const Case cases[] = {
        {"Z", "a", -1},
        {"a", "Z", 1},
        {"abc", "abc", 0},
        {"ab", "abc", -1},
        {"北", "北京", -1},
        {"", "a", -1},
        // The lead surrogate 0xD83D comes before U+FF01, although the code point U+1F600 is larger
        // (and its UTF-8 bytes sort after).
        {kGrin, "\xEF\xBC\x81", -1},
        {"\xEF\xBF\xBD", kGrin, 1},
        {"\xED\x9F\xBF", "\xEE\x80\x80", -1},     // U+D7FF before U+E000
        {kGrin, "\xF0\x9F\x98\x81", -1},          // U+1F600 before U+1F601
        {"\xF4\x8F\xBF\xBF", "\xEE\x80\x80", -1}, // U+10FFFF before U+E000
        {"a\xFF", "a\xEF\xBF\xBD", 0},            // a malformed byte reads as U+FFFD
        {"北京", "北京", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextUtils::utf16Compare(c.a, c.b), c.order) << c.a << " vs " << c.b;
}

TEST(TextUtilsTest, OrderAndLengthAgreeWithICUStrings)
{
    // Random texts over characters near the boundaries that matter, checked against ICU's own strings.
    const std::string pieces[] = {
        "a",  "Z",    "\xED\x9F\xBF", "\xEE\x80\x80", "\xEF\xBC\x81", "\xEF\xBF\xBF", kGrin, "\xF4\x8F\xBF\xBF",
        "北", "\xFF", "\xE5\x8C"};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(7);
    auto text = [&] {
        std::string out;
        // Zero to three pieces, so empty and equal texts turn up too. Joining pieces also puts the
        // cut-off sequence E5 8C before other characters as well as at the end.
        for (int n = static_cast<int>(random() % 4); n > 0; --n)
            out += pieces[random() % std::size(pieces)];
        return out;
    };
    for (int i = 0; i < 2000; ++i) {
        const std::string a = text(), b = text();
        const icu::UnicodeString ua = icu::UnicodeString::fromUTF8(a), ub = icu::UnicodeString::fromUTF8(b);
        // ICU promises only the sign of its result, so it is reduced to -1, 0 or 1 to match
        // utf16Compare.
        const int expected = ua.compare(ub) < 0 ? -1 : (ua.compare(ub) > 0 ? 1 : 0);
        ASSERT_EQ(TextUtils::utf16Compare(a, b), expected) << a << " vs " << b;
        ASSERT_EQ(TextUtils::utf16Length(a), static_cast<size_t>(ua.length())) << a;
    }
}

TEST(TextUtilsTest, PrefixNeverSplitsASurrogatePair)
{
    struct Case {
        std::string text;
        size_t units;
        std::string expected;
    };
    // The units of the mixed text are a = 0, the pair = 1 and 2, b = 3. A limit of 2 falls inside
    // the pair, so the prefix stops after one unit: the result may be shorter than asked, never
    // longer.
    const Case cases[] = {
        {"a" + kGrin + "b", 0, ""},
        {"a" + kGrin + "b", 1, "a"},
        {"a" + kGrin + "b", 2, "a"}, // would split the pair
        {"a" + kGrin + "b", 3, "a" + kGrin},
        {"a" + kGrin + "b", 4, "a" + kGrin + "b"},
        {"a" + kGrin + "b", 100, "a" + kGrin + "b"},
        {"北京欢迎你", 3, "北京欢"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextUtils::prefixOfUTF16Length(c.text, c.units), c.expected) << c.text << " " << c.units;
}

TEST(TextUtilsTest, SubstringsAndReplacementsByUTF16Range)
{
    // Unit positions: a = 0, the pair = 1 and 2, 北 = 3, 京 = 4, for a length of 5.
    const std::string text = "a" + kGrin + "北京";
    EXPECT_EQ(TextUtils::substringWithUTF16Range(text, 1, 2), kGrin);
    EXPECT_EQ(TextUtils::substringWithUTF16Range(text, 3, 2), "北京");
    EXPECT_EQ(TextUtils::substringWithUTF16Range(text, 3, 100), "北京");
    EXPECT_EQ(TextUtils::substringWithUTF16Range(text, 9, 1), "");
    // Start plus length would wrap around in size_t here, so the end of the range has to be
    // clamped without relying on that sum.
    EXPECT_EQ(TextUtils::substringWithUTF16Range(text, std::string::npos, std::string::npos), "");
    EXPECT_EQ(TextUtils::substringWithUTF16Range(text, 2, 1), kGrin); // half a pair widens to the whole pair

    // Units 1 to 3 are "ell", so h and o stay around the new text.
    EXPECT_EQ(TextUtils::replaceUTF16Range("hello", 1, 3, "XY"), "hXYo");
    EXPECT_EQ(TextUtils::replaceUTF16Range(text, 1, 2, ""), "a北京");
    // An empty range at the end inserts there, and a start past the end is pulled back to the end,
    // so both calls append.
    EXPECT_EQ(TextUtils::replaceUTF16Range(text, 5, 0, "!"), text + "!");
    EXPECT_EQ(TextUtils::replaceUTF16Range(text, 50, 3, "!"), text + "!");
    EXPECT_EQ(TextUtils::replaceUTF16Range("138", 3, 0, "0"), "1380");
}

TEST(TextUtilsTest, RegexMatchesTheWholeText)
{
    struct Case {
        const char* pattern;
        std::string text;
        bool matches;
    };
    // The anchors ^ and $ make no difference, as the whole text must match anyway. The phone
    // pattern needs 1 + 1 + 9 = 11 digits, so the texts of 10 and 12 digits fail. In the last case
    // one dot takes a whole surrogate pair, so the pattern works on code points.
    const Case cases[] = {
        {"^1[3-9]\\d{9}$", "13812345678", true},
        {"1[3-9]\\d{9}", "1381234567", false},
        {"1[3-9]\\d{9}", "138123456789", false},
        {"\\d+", "123abc", false}, // a match must cover the whole text
        {"[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}", "traveller@example.com", true},
        {"[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}", "traveller@example", false},
        {"[\\u4e00-\\u9fa5]{2,}", "北京", true},
        {"[\\u4e00-\\u9fa5]{2,}", "北", false},
        {"^\\d{17}[\\dXx]$", "11010519491231002X", true},
        {"(", "(", false}, // a bad pattern matches nothing
        {".", kGrin, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextUtils::matchesRegex(c.text, c.pattern), c.matches) << c.pattern << " on " << c.text;
}

TEST(TextUtilsTest, TransliteratesChineseToPlainLatin)
{
    // Each Chinese character becomes a syllable, with a space between syllables and the tone marks
    // removed. The two dots of lü go as well, which leaves "lu".
    EXPECT_EQ(TextUtils::transliterateToLatin("北京"), "bei jing");
    EXPECT_EQ(TextUtils::transliterateToLatin("上海"), "shang hai");
    EXPECT_EQ(TextUtils::transliterateToLatin("绿"), "lu");
    EXPECT_EQ(TextUtils::transliterateToLatin("Hotel 7"), "Hotel 7");
    EXPECT_EQ(TextUtils::transliterateToLatin(""), "");
}

TEST(TextUtilsTest, TrimsAndChangesCase)
{
    struct Case {
        std::string text, trimmed;
    };
    // Trimming goes beyond ASCII: the ideographic space U+3000, the no-break space U+00A0 and the
    // line separator U+2028 are removed at the ends. Spaces inside the text stay.
    for (const auto& c :
         {Case{"  a b \n", "a b"}, Case{"\t\r\n", ""}, Case{"", ""}, Case{"\xE3\x80\x80北京\xC2\xA0", "北京"},
          Case{"x", "x"}, Case{" \xE2\x80\xA8 y z\r\n", "y z"}})
        EXPECT_EQ(TextUtils::trim(c.text), c.trimmed) << c.text;
    EXPECT_EQ(TextUtils::toLower("ÄBC Hotel 北京"), "äbc hotel 北京");
    // Upper case can lengthen a text: ß becomes SS, so 10 characters turn into 11.
    EXPECT_EQ(TextUtils::toUpper("straße abc"), "STRASSE ABC");
}

} // namespace
