#pragma once

#include <memory>
#include <string>

class UIImage;

// A colour as red, green, blue and alpha in 0...1 (sRGB). A plain value: copy it freely.
class UIColor {
public:
    UIColor() = default; // clear
    UIColor(double red, double green, double blue, double alpha = 1.0);

    static UIColor colorWithRed(double red, double green, double blue, double alpha = 1.0);
    static UIColor colorWithWhite(double white, double alpha = 1.0);
    // Components 0...255, alpha 0...1: UIColor::rgb(50, 169, 225).
    static UIColor rgb(int red, int green, int blue, double alpha = 1.0);
    // "#RRGGBB", "RRGGBB", "#RRGGBBAA", "0xRRGGBB"; clear when the text is not a colour.
    static UIColor colorWithHexString(const std::string& hex);
    static UIColor hex(unsigned int rgb, double alpha = 1.0); // 0x32A9E1
    // A colour that fills with a picture, tiled (a view background).
    static UIColor colorWithPatternImage(std::shared_ptr<UIImage> image);

    static UIColor clearColor();
    static UIColor blackColor();
    static UIColor darkGrayColor();  // white 1/3
    static UIColor grayColor();      // white 0.5
    static UIColor lightGrayColor(); // white 2/3
    static UIColor whiteColor();
    static UIColor redColor();
    static UIColor greenColor();
    static UIColor blueColor();
    static UIColor cyanColor();
    static UIColor yellowColor();
    static UIColor magentaColor();
    static UIColor orangeColor();
    static UIColor purpleColor();
    static UIColor brownColor();
    static UIColor groupTableViewBackgroundColor();

    UIColor colorWithAlphaComponent(double alpha) const;

    double red() const { return m_red; }
    double green() const { return m_green; }
    double blue() const { return m_blue; }
    double alpha() const { return m_alpha; }
    bool isClear() const { return m_alpha <= 0 && !m_pattern; }
    const std::shared_ptr<UIImage>& patternImage() const { return m_pattern; }
    // "#RRGGBBAA" (for logs and test messages).
    std::string description() const;

    bool operator==(const UIColor& other) const;
    bool operator!=(const UIColor& other) const { return !(*this == other); }

private:
    double m_red = 0;
    double m_green = 0;
    double m_blue = 0;
    double m_alpha = 0;
    std::shared_ptr<UIImage> m_pattern;
};
