#pragma once

#include "common/Money.h"

#include <compare>
#include <optional>
#include <string>
#include <string_view>

// A price as a reply wrote it: the amount in exact cents and the places it was written with after
// its point, so that it reads back exactly as sent ("99", "35.8", "9.00").
class Price {
public:
    // A decimal text of no negative amount with at most two places ("99", "35.8", "9.00", " 7 ");
    // nothing for any other text or an amount beyond Money's limit.
    static std::optional<Price> parse(std::string_view text);

    Money amount() const { return m_amount; }
    int places() const { return m_places; }
    // The amount with the places it was written with.
    std::string text() const;
    // The text of a price that may be absent; empty for none.
    static std::string text(const std::optional<Price>& price) { return price ? price->text() : std::string(); }

    auto operator<=>(const Price&) const = default;

private:
    Price(Money amount, int places) : m_amount(amount), m_places(places) {}

    Money m_amount;
    int m_places = 0;
};
