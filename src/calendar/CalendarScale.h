#pragma once

#include "UIScreen.h"

#include <cmath>

// Sizes of the calendar's design space (375 points across) on the current screen.
namespace CalendarScale {

inline double screenWidth()
{
    return UIScreen::mainScreen().bounds().size.width;
}
inline double screenHeight()
{
    return UIScreen::mainScreen().bounds().size.height;
}
// n design units across, floored.
inline double width(double n)
{
    return std::floor(static_cast<float>(screenWidth() / 375.0 * n));
}
// The side of one day cell: seven fill the grid, which is 20 points narrower than the screen.
inline double cellSide()
{
    return (screenWidth() - 20) / 7;
}

} // namespace CalendarScale
