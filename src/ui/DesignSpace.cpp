/*
 * Each size is computed afresh from the main screen's current bounds; nothing is cached.
 */
#include "ui/DesignSpace.h"

#include "UIScreen.h"

#include <cmath>

namespace DesignSpace {

namespace {

double scaled(double ratio, double n)
{
    // With W = 414, x(19) is floor(20.976) = 20. The float rounding lifts a product a hair under a
    // whole number to it.
    return std::floor(static_cast<float>(ratio * n));
}

} // namespace

double screenWidth()
{
    return UIScreen::mainScreen().bounds().size.width;
}
double screenHeight()
{
    return UIScreen::mainScreen().bounds().size.height;
}
double x(double n)
{
    return scaled(screenWidth() / 375.0, n);
}
double y(double n)
{
    return scaled(screenHeight() / 667.0, n);
}
double fontSize(double size)
{
    return scaled(screenWidth() / 375.0, size);
}
double fontSizeByHeight(double size)
{
    return scaled(screenHeight() / 667.0, size);
}

} // namespace DesignSpace
