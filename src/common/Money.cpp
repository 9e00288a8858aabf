/*
 * Converts decimal texts and floating-point numbers to whole cents and back to text. Malformed
 * input or an amount beyond the limit gives nothing and is not clamped. Rounding a longer text
 * cuts it to two places, leaves that part to the plain reader, and then adjusts by one cent.
 */
#include "common/Money.h"

#include <cmath>

std::optional<Money> Money::parse(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view places = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (whole.empty() || places.size() > 2 || (point != std::string_view::npos && places.empty())) {
        return std::nullopt;
    }
    int64_t cents = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        cents = cents * 10 + (c - '0');
        // Checked after each digit, so the value is at most the limit before the next
        // multiplication by ten and cannot overflow.
        if (cents > kLimitCents) {
            return std::nullopt;
        }
    }
    cents *= 100;
    // The first place counts tens of cents, the second single cents: "12.3" gives 1200 + 30 =
    // 1230.
    int64_t scale = 10;
    for (char c : places) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        cents += (c - '0') * scale;
        scale /= 10;
    }
    if (cents > kLimitCents) {
        return std::nullopt;
    }
    return Money(negative ? -cents : cents);
}

std::optional<Money> Money::parseRounded(std::string_view text)
{
    const size_t point = text.find('.');
    if (point == std::string_view::npos || text.size() - point - 1 <= 2)
        return parse(text);
    std::string_view places = text.substr(point + 1);
    while (!places.empty() && places.back() == ' ')
        places.remove_suffix(1);
    for (char c : places)
        if (c < '0' || c > '9')
            return std::nullopt;
    const auto cents = parse(text.substr(0, point + 3));
    if (!cents || places.size() <= 2)
        return cents;
    const int64_t away = places[2] >= '5' ? 1 : 0;
    // "40.005" is cut to 4000 and its third place adds 1, giving 4001. For "-0.005" the cut amount
    // is 0 and has lost its sign, so the minus is looked for in the text to reach -1.
    const int64_t rounded =
        cents->cents_ + (cents->isNegative() || (cents->cents_ == 0 && text.find('-') < point) ? -away : away);
    if (rounded > kLimitCents || rounded < -kLimitCents)
        return std::nullopt;
    return Money(rounded);
}

std::optional<Money> Money::fromDouble(double yuan)
{
    if (!std::isfinite(yuan)) {
        return std::nullopt;
    }
    const double cents = std::round(yuan * 100.0); // std::round rounds half away from zero
    // Compared before the cast, since converting a double outside the int64_t range is undefined.
    if (std::fabs(cents) > static_cast<double>(kLimitCents)) {
        return std::nullopt;
    }
    return Money(static_cast<int64_t>(cents));
}

std::string Money::text() const
{
    const int64_t magnitude = cents_ < 0 ? -cents_ : cents_;
    std::string places = std::to_string(magnitude % 100);
    if (places.size() < 2) {
        places.insert(0, "0");
    }
    return (cents_ < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + places;
}

std::string Money::shortText() const
{
    std::string full = text();
    // The loop stops at the point at the latest, so "100.00" becomes "100." and then "100".
    while (full.back() == '0') {
        full.pop_back();
    }
    if (full.back() == '.') {
        full.pop_back();
    }
    return full;
}
