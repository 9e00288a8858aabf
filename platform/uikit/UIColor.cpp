/*
 * Builds colours from several notations and compares and prints them. The factories end in the
 * constructor, which clamps each component to 0...1, so out-of-range input is limited, not
 * rejected. A pattern image travels beside the components and takes part in copying and equality,
 * but not in the printed text.
 */
#include "UIColor.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace {
double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}
} // namespace

UIColor::UIColor(double red, double green, double blue, double alpha)
    : m_red(clamp01(red)), m_green(clamp01(green)), m_blue(clamp01(blue)), m_alpha(clamp01(alpha))
{
}

UIColor UIColor::colorWithRed(double red, double green, double blue, double alpha)
{
    return {red, green, blue, alpha};
}
UIColor UIColor::colorWithWhite(double white, double alpha)
{
    return {white, white, white, alpha};
}
UIColor UIColor::rgb(int red, int green, int blue, double alpha)
{
    // Dividing by 255.0 keeps the fraction, which integer division would drop. A component of 300
    // ends up as 1 through the constructor's clamp.
    return {red / 255.0, green / 255.0, blue / 255.0, alpha};
}
UIColor UIColor::hex(unsigned int rgb, double alpha)
{
    // Takes one byte per component, so 0x32A9E1 gives 50, 169 and 225; bits above the lowest 24
    // are ignored.
    return UIColor::rgb(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                        static_cast<int>(rgb & 0xff), alpha);
}

UIColor UIColor::colorWithHexString(const std::string& text)
{
    std::string digits = text;
    // Removes one prefix at most, so "#0x32A9E1" keeps its x and fails the digit test.
    if (!digits.empty() && digits[0] == '#')
        digits.erase(0, 1);
    else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.erase(0, 2);
    // Has to precede std::stoul, which throws on text it cannot parse and would stop quietly at a
    // bad character further in. The lambda takes unsigned char because std::isxdigit is undefined
    // for negative values.
    if ((digits.size() != 6 && digits.size() != 8) ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return clearColor();
    const unsigned long value = std::stoul(digits, nullptr, 16);
    if (digits.size() == 6)
        return hex(static_cast<unsigned int>(value));
    // With eight digits the last byte is alpha: "32A9E180" gives the colour 0x32A9E1 and alpha 128
    // / 255, about 0.5.
    return hex(static_cast<unsigned int>(value >> 8), static_cast<double>(value & 0xff) / 255.0);
}

UIColor UIColor::colorWithPatternImage(std::shared_ptr<UIImage> image)
{
    // Opaque white underneath, so a null image yields a colour equal to whiteColor().
    UIColor color(1, 1, 1, 1);
    color.m_pattern = std::move(image);
    return color;
}

UIColor UIColor::clearColor()
{
    return {0, 0, 0, 0};
}
UIColor UIColor::blackColor()
{
    return {0, 0, 0, 1};
}
UIColor UIColor::darkGrayColor()
{
    return colorWithWhite(1.0 / 3.0);
}
UIColor UIColor::grayColor()
{
    return colorWithWhite(0.5);
}
UIColor UIColor::lightGrayColor()
{
    return colorWithWhite(2.0 / 3.0);
}
UIColor UIColor::whiteColor()
{
    return {1, 1, 1, 1};
}
UIColor UIColor::redColor()
{
    return {1, 0, 0, 1};
}
UIColor UIColor::greenColor()
{
    return {0, 1, 0, 1};
}
UIColor UIColor::blueColor()
{
    return {0, 0, 1, 1};
}
UIColor UIColor::cyanColor()
{
    return {0, 1, 1, 1};
}
UIColor UIColor::yellowColor()
{
    return {1, 1, 0, 1};
}
UIColor UIColor::magentaColor()
{
    return {1, 0, 1, 1};
}
UIColor UIColor::orangeColor()
{
    return {1, 0.5, 0, 1};
}
UIColor UIColor::purpleColor()
{
    return {0.5, 0, 0.5, 1};
}
UIColor UIColor::brownColor()
{
    return {0.6, 0.4, 0.2, 1};
}
UIColor UIColor::groupTableViewBackgroundColor()
{
    return rgb(239, 239, 244);
}

UIColor UIColor::colorWithAlphaComponent(double alpha) const
{
    UIColor color = *this;
    // Writes the field directly, bypassing the constructor, so it must clamp again. Copying the
    // whole colour first keeps the pattern.
    color.m_alpha = clamp01(alpha);
    return color;
}

std::string UIColor::description() const
{
    // Room for the nine characters and the terminator. Rounding gives the nearest byte, so 0.5
    // becomes 127.5, then 128, and prints as 80.
    char buffer[16];
    auto byte = [](double v) { return static_cast<int>(std::lround(v * 255)); };
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", byte(m_red), byte(m_green), byte(m_blue), byte(m_alpha));
    return buffer;
}

bool UIColor::operator==(const UIColor& other) const
{
    // Absorbs rounding from different ways of computing a component, yet is far below one byte
    // step of about 0.004. Patterns match by pointer, so two separately loaded copies of one
    // picture differ.
    constexpr double eps = 1e-9;
    return std::fabs(m_red - other.m_red) < eps && std::fabs(m_green - other.m_green) < eps &&
           std::fabs(m_blue - other.m_blue) < eps && std::fabs(m_alpha - other.m_alpha) < eps &&
           m_pattern == other.m_pattern;
}
