/*
 * Turns a fare factor into a label with one decimal, so "0.75" becomes 7.5; the negated range test
 * also turns away NaN.
 */
#include "flights/FlightDiscountText.h"

#include <cstdio>
#include <cstdlib>

std::string flightDiscountText(const std::string& discount)
{
    if (discount.empty())
        return {};
    char* end = nullptr;
    const float value = std::strtof(discount.c_str(), &end);
    if (end == discount.c_str() || !(value > 0.0f && value < 1.0f))
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%.1f折", static_cast<double>(value * 10.0f));
    return text;
}
