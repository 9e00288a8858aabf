/*
 * Turns JSON text into a value in two passes, and checks finished values for bad text or depth.
 * parse() first has withOverflowsAsNull() scan the raw characters for numbers beyond a double's
 * range, then feeds the text to nlohmann's event parser, whose events DepthLimitedBuilder counts
 * and passes on to the library's own builder. wellFormed() walks an already built value and
 * applies the same depth limit, along with a UTF-8 check of its strings and keys.
 */
#include "JSONParsing.h"

#include "TextUtils.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using json = nlohmann::json;

// Builds the value through nlohmann's own DOM builder, refusing an array or object that would open
// one level too many (returning false stops the parser at once).
class DepthLimitedBuilder {
public:
    // The false turns off exceptions in the inner builder, so a syntax error comes back as a false
    // return, not a throw.
    DepthLimitedBuilder(json& result, int maxDepth) : m_builder(result, false), m_maxDepth(maxDepth) {}

    bool null() { return m_builder.null(); }
    bool boolean(bool value) { return m_builder.boolean(value); }
    bool number_integer(json::number_integer_t value) { return m_builder.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return m_builder.number_unsigned(value); }
    bool number_float(json::number_float_t value, const std::string& text)
    {
        return m_builder.number_float(value, text);
    }
    bool string(std::string& value) { return m_builder.string(value); }
    bool binary(json::binary_t& value) { return m_builder.binary(value); }
    bool start_object(std::size_t size) { return enter() && m_builder.start_object(size); }
    bool key(std::string& value) { return m_builder.key(value); }
    bool end_object()
    {
        --m_depth;
        return m_builder.end_object();
    }
    bool start_array(std::size_t size) { return enter() && m_builder.start_array(size); }
    bool end_array()
    {
        --m_depth;
        return m_builder.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error)
    {
        return m_builder.parse_error(position, token, error);
    }

private:
    // With a limit of 2, "[[1]]" reaches depth 2 and passes; a third opening bracket makes 3 and
    // stops the parse before the inner builder sees it.
    bool enter() { return ++m_depth <= m_maxDepth; }

    nlohmann::detail::json_sax_dom_parser<json> m_builder;
    int m_maxDepth;
    int m_depth = 0;
};

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The length of the JSON number at `at` ("-", digits, fraction, exponent), 0 when none starts there.
size_t numberLength(std::string_view text, size_t at)
{
    size_t i = at;
    if (i < text.size() && text[i] == '-')
        ++i;
    const size_t digits = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == digits)
        return 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t exponent = i + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        // An exponent counts only with a digit in it: "1e5" gives 3, while "1e+" gives 1 and
        // leaves "e+" outside the number.
        if (exponent < text.size() && isDigit(text[exponent])) {
            i = exponent;
            while (i < text.size() && isDigit(text[i]))
                ++i;
        }
    }
    return i - at;
}

bool overflowsDouble(std::string_view number)
{
    // strtod needs a terminated string, which a view into the text does not give. A number too
    // small for a double comes out as zero or nearly so, not infinite, and is left alone.
    const std::string copy(number);
    return std::isinf(std::strtod(copy.c_str(), nullptr));
}

// The text with every number outside strings that is too large for a double written as null;
// nothing when it has none (the usual case, which copies nothing).
std::optional<std::string> withOverflowsAsNull(std::string_view text)
{
    std::optional<std::string> rewritten;
    size_t copied = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that the quote in \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && !isDigit(c))
            continue;
        const size_t length = numberLength(text, i);
        if (length == 0)
            continue;
        if (overflowsDouble(text.substr(i, length))) {
            if (!rewritten)
                rewritten.emplace();
            // For "[1,1e309,2]" the number starts at 3 with length 5: "[1," and "null" are
            // appended, copied becomes 8, and ",2]" follows at the end.
            rewritten->append(text.substr(copied, i - copied));
            rewritten->append("null");
            copied = i + length;
        }
        // Stops on the number's last character; the loop's own step moves past it.
        i += length - 1;
    }
    if (rewritten)
        rewritten->append(text.substr(copied));
    return rewritten;
}

bool wellFormed(const json& value, int depthLeft)
{
    switch (value.type()) {
    case json::value_t::string:
        return TextUtils::isValidUTF8(value.get_ref<const std::string&>());
    case json::value_t::array:
        // Checked before descending, so the recursion is bounded by the limit; an empty array with
        // no depth left is refused as well.
        if (depthLeft <= 0)
            return false;
        for (const auto& item : value)
            if (!wellFormed(item, depthLeft - 1))
                return false;
        return true;
    case json::value_t::object:
        if (depthLeft <= 0)
            return false;
        for (auto it = value.begin(); it != value.end(); ++it)
            if (!TextUtils::isValidUTF8(it.key()) || !wellFormed(it.value(), depthLeft - 1))
                return false;
        return true;
    default:
        return true;
    }
}

} // namespace

namespace JSONParsing {

json parse(std::string_view text, int maxDepth)
{
    const std::optional<std::string> rewritten = withOverflowsAsNull(text);
    // The view now points into rewritten, which must live until the parse ends.
    if (rewritten)
        text = *rewritten;
    json result;
    DepthLimitedBuilder builder(result, maxDepth);
    // The final true is strict mode: anything but whitespace after the value fails the parse.
    if (!json::sax_parse(text, &builder, json::input_format_t::json, true)) {
        // Drops whatever part was built before the failure.
        result = json(json::value_t::discarded);
    }
    return result;
}

bool isWellFormed(const json& value, int maxDepth)
{
    return wellFormed(value, maxDepth);
}

} // namespace JSONParsing
