#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

// The one set of helpers for the texts and numbers of stored records and sent parameters: the server
// keeps records as the application sends and reads them (numbers often as texts).

// The text a stored or sent value stands for: a text itself, a number in decimal; empty otherwise.
inline std::string sandboxText(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_integer())
        return std::to_string(value.get<int64_t>());
    if (value.is_number())
        return value.dump();
    return {};
}

// The text of a record's key; empty when the record lacks it.
inline std::string sandboxText(const nlohmann::json& record, const char* key)
{
    if (!record.is_object())
        return {};
    auto it = record.find(key);
    return it == record.end() ? std::string() : sandboxText(*it);
}

// A record's key, or null when the record lacks it (or is no record).
inline const nlohmann::json& sandboxField(const nlohmann::json& record, const char* key)
{
    static const nlohmann::json none;
    if (!record.is_object())
        return none;
    auto it = record.find(key);
    return it == record.end() ? none : *it;
}

// The number a value stands for: a number itself, or the leading decimal of its text; 0 otherwise.
inline double sandboxNumber(const nlohmann::json& value)
{
    return value.is_number() ? value.get<double>() : std::strtod(sandboxText(value).c_str(), nullptr);
}

// The whole number a value stands for (a number's whole part, or the leading integer of its text).
inline long long sandboxWholeNumber(const nlohmann::json& value)
{
    return value.is_number() ? static_cast<long long>(value.get<double>())
                             : std::strtoll(sandboxText(value).c_str(), nullptr, 10);
}

// An amount of yuan written with at most two decimals ("12", "12.5", "12.50"), in cents; nothing for
// any other text.
inline std::optional<int64_t> sandboxCents(const std::string& text)
{
    int64_t yuan = 0;
    int64_t cents = 0;
    size_t i = 0;
    if (text.empty() || text.size() > 15)
        return std::nullopt;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        yuan = yuan * 10 + (text[i] - '0');
    if (i == 0)
        return std::nullopt;
    if (i < text.size()) {
        if (text[i] != '.' || text.size() - i - 1 > 2 || text.size() - i - 1 == 0)
            return std::nullopt;
        int digits = 0;
        for (++i; i < text.size(); ++i, ++digits) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            cents = cents * 10 + (text[i] - '0');
        }
        if (digits == 1)
            cents *= 10;
    }
    return yuan * 100 + cents;
}

// Cents as the server writes yuan: two decimals ("12.50", "-0.05").
inline std::string sandboxYuan(int64_t cents)
{
    const int64_t whole = cents < 0 ? -cents : cents;
    const std::string fraction = std::to_string(whole % 100);
    return (cents < 0 ? "-" : "") + std::to_string(whole / 100) + "." + (fraction.size() == 1 ? "0" : "") + fraction;
}

// The characters (code points) of a UTF-8 text.
inline size_t sandboxCharacterCount(const std::string& text)
{
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

// Whether a UTF-8 text is one a person typed to be shown as it is: no control characters (line
// breaks only where `lines`), and none of the marks that reorder the text around them.
inline bool sandboxIsPlainText(const std::string& text, bool lines = false)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            if (!(lines && (c == '\n' || c == '\r')))
                return false;
        } else if (c == 0xE2 && i + 2 < text.size()) {
            // U+200E, U+200F, U+202A..U+202E and U+2066..U+2069.
            const unsigned char b = static_cast<unsigned char>(text[i + 1]);
            const unsigned char d = static_cast<unsigned char>(text[i + 2]);
            if ((b == 0x80 && (d == 0x8E || d == 0x8F || (d >= 0xAA && d <= 0xAE))) ||
                (b == 0x81 && d >= 0xA6 && d <= 0xA9))
                return false;
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            return false; // C1 controls
        }
    }
    return true;
}

// An eleven-digit mobile number starting with 1.
inline bool sandboxIsMobile(const std::string& phone)
{
    if (phone.size() != 11 || phone[0] != '1')
        return false;
    for (char c : phone)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// An e-mail address by the rule the application's forms check: name, "@", domain, "." and a 2-4
// letter ending ("a@." is none).
inline bool sandboxIsEmail(const std::string& email)
{
    static const std::regex pattern("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}");
    return std::regex_match(email, pattern);
}
