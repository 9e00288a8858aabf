/*
 * Escapes text for URLs and form bodies and reads it back, keeping no state between calls.
 * formEncode appends each key and value escaped, with values other than strings going through
 * valueText first. formDecode splits at "&" and "=" before it unescapes, so an escaped separator
 * stays inside its field. Escaping works byte by byte, so a UTF-8 character of several bytes
 * becomes several escapes.
 */
#include "URLEncoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace URLEncoding {

namespace {
bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Takes both letter cases, so 'b' and 'B' give 11. The -1 for other characters tells
// percentUnescape to leave the "%" as it is.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string doubleText(double value)
{
    // Caught before to_chars so that a NaN gives "nan" whatever its sign bit.
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    char buffer[64];
    // Shortest text that reads back as the same double: 5.0 gives "5", 2.5 gives "2.5".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null, so result.ptr marks the end of the text.
    return std::string(buffer, result.ptr);
}
} // namespace

namespace {
// Appends `text` percent-escaped to `out`, which grows once for the worst case.
void appendPercentEscaped(std::string& out, std::string_view text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const size_t start = out.size();
    out.resize(start + text.size() * 3);
    char* to = out.data() + start;
    for (const char ch : text) {
        // Unsigned, because a byte from 0x80 up in a signed char would give a negative index into
        // digits. 0xC3 gives "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            *to++ = ch;
        } else {
            *to++ = '%';
            *to++ = digits[c >> 4];
            *to++ = digits[c & 0x0F];
        }
    }
    // Cuts the unused room: "a b" makes space for 9 characters and writes the 5 of "a%20b".
    out.resize(static_cast<size_t>(to - out.data()));
}
} // namespace

std::string percentEscape(const std::string& text)
{
    std::string escaped;
    appendPercentEscaped(escaped, text);
    return escaped;
}

std::string fileURLWithPath(const std::string& path)
{
    std::string url = "file://";
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        url += percentEscape(path.substr(start, slash - start));
        if (slash < path.size())
            url += '/';
        start = slash + 1;
    }
    return url;
}

std::string percentUnescape(const std::string& text)
{
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie within the text, so "%4" at the end is copied unchanged. "%41"
        // gives 4 * 16 + 1 = 65, the letter "A".
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            plain += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            plain += text[i]; // a stray "%" stays as it is
        }
    }
    return plain;
}

std::string valueText(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::string:
        return value.get_ref<const std::string&>();
    case nlohmann::json::value_t::number_integer:
        return std::to_string(value.get<int64_t>());
    // Kept apart from the signed case, since a value above the int64_t maximum would come out
    // negative there.
    case nlohmann::json::value_t::number_unsigned:
        return std::to_string(value.get<uint64_t>());
    case nlohmann::json::value_t::number_float:
        return doubleText(value.get<double>());
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? "1" : "0";
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
        return "";
    default:
        // Arrays and objects go on one line. The replace handler puts U+FFFD in place of invalid
        // UTF-8, where the default handler would throw.
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

std::string formEncode(const nlohmann::json& parameters)
{
    std::string form;
    if (!parameters.is_object())
        return form;
    for (const auto& [key, value] : parameters.items()) {
        // Each pair writes at least its "=", so the form is non-empty from the second pair on,
        // even when the first key is empty.
        if (!form.empty())
            form += '&';
        appendPercentEscaped(form, key);
        form += '=';
        if (value.is_string())
            appendPercentEscaped(form, value.get_ref<const std::string&>());
        else
            appendPercentEscaped(form, valueText(value));
    }
    return form;
}

nlohmann::json formDecode(const std::string& text)
{
    // "+" becomes a space before the escapes are resolved; the other way round, a plus sign sent
    // as "%2B" would turn into a space too.
    auto unescape = [](std::string part) {
        for (char& c : part) {
            if (c == '+')
                c = ' ';
        }
        return percentUnescape(part);
    };
    nlohmann::json fields = nlohmann::json::object();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(start, end - start);
        // Skips the empty piece in "a=1&&b=2" and the one after a trailing "&".
        if (!pair.empty()) {
            // Only the first "=" splits, so "a=b=c" gives the key "a" the text "b=c". When a key
            // is repeated, the last value wins.
            const size_t equals = pair.find('=');
            if (equals == std::string::npos)
                fields[unescape(pair)] = "";
            else
                fields[unescape(pair.substr(0, equals))] = unescape(pair.substr(equals + 1));
        }
        start = end + 1;
    }
    return fields;
}

} // namespace URLEncoding
