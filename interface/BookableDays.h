#pragma once

// How many days the booking calendar offers: today and the days after it, up to this count. The
// stand-in server sells flights on exactly these days, so both read this one figure.
inline constexpr long kBookableDays = 365;
