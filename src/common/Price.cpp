/*
 * Keeps the number of written decimal places beside the amount, so that printing can cut the
 * two-place text back to it.
 */
#include "common/Price.h"

std::optional<Price> Price::parse(std::string_view text)
{
    const auto amount = Money::parse(text);
    if (!amount || amount->isNegative())
        return std::nullopt;
    // Trailing blanks would otherwise count as places.
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    const size_t point = text.find('.');
    const int places = point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
    return Price(*amount, places);
}

std::string Price::text() const
{
    std::string full = m_amount.text(); // two places
    // No places drops the point too: "99.00" loses 2 + 1 characters, "35.80" with one place loses
    // 1.
    full.resize(full.size() - static_cast<size_t>(2 - m_places) - (m_places == 0 ? 1 : 0));
    return full;
}
