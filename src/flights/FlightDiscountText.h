#pragma once

#include <string>

// The discount of a fare as shown: "7.5折" for "0.75"; nothing for a full fare, a missing or
// unreadable discount, or one of 0 or less.
std::string flightDiscountText(const std::string& discount);
