#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// An amount of money in whole cents: what is summed, compared and shown. Amounts travel to and
// from the server as decimal texts; they become Money at that edge and are only formatted back.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(int64_t cents) { return Money(cents); }

    // The largest amount the application accepts: a hundred million yuan. Anything beyond it (or
    // below its negative) is a damaged value, never a price.
    static constexpr int64_t kLimitCents = int64_t{10'000'000'000};

    // Reads a decimal text such as "12", "12.3", "12.30", "-1.5" or " 7.00 ": an optional sign,
    // digits, and at most two places after the point. Nothing for any other text or an amount
    // beyond the limit.
    static std::optional<Money> parse(std::string_view text);
    // Reads a decimal text as `parse` does but with any number of places, rounded once to cents,
    // half away from zero ("40.005" is 40.01). Nothing for any other text or beyond the limit.
    static std::optional<Money> parseRounded(std::string_view text);
    // Rounds a number to cents, half away from zero; nothing for NaN, infinities or an amount
    // beyond the limit.
    static std::optional<Money> fromDouble(double yuan);

    constexpr int64_t cents() const { return cents_; }
    constexpr bool isNegative() const { return cents_ < 0; }

    // "12.30", "-1.50", "0.00".
    std::string text() const;
    // Without trailing zero places: "12.3", "12", "0.05".
    std::string shortText() const;

    constexpr Money operator+(Money other) const { return Money(cents_ + other.cents_); }
    constexpr Money operator-(Money other) const { return Money(cents_ - other.cents_); }
    constexpr Money& operator+=(Money other)
    {
        cents_ += other.cents_;
        return *this;
    }
    constexpr Money operator*(int64_t times) const { return Money(cents_ * times); }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(int64_t cents) : cents_(cents) {}
    int64_t cents_ = 0;
};
