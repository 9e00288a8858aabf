// The drawing calls the application has (paths, curves, gradients, dashes, pictures, text), each
// checked on the pixels of a picture context.
#include "PlatformTest.h"

#include "CGContext.h"
#include "NSAttributedString.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"

#include <cstdint>
#include <functional>

namespace {

// Every check goes through picture(), so each drawing starts on its own white ground and a pixel
// that isn't white was inked by that drawing alone.
class GraphicsContextTest : public PlatformTest {
protected:
    // A 100 x 40 picture at scale 1 drawn by `draw` on white.
    std::shared_ptr<UIImage> picture(const std::function<void(CGContextRef)>& draw)
    {
        // At scale 1.0 a point is one pixel, so the coordinates given to the drawing calls are
        // those given to pixelAt.
        UIGraphicsBeginImageContextWithOptions({100, 40}, true, 1.0);
        CGContextRef c = UIGraphicsGetCurrentContext();
        CGContextSetFillColorWithColor(c, UIColor::whiteColor());
        CGContextFillRect(c, CGRectMake(0, 0, 100, 40));
        draw(c);
        // The image is taken while the context is still current; ending the context first would
        // leave nothing to take it from.
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }
    // Pixels are read as red in the top byte, blue in bits 8 to 15 and alpha in the lowest.
    static int red(uint32_t pixel) { return static_cast<int>(pixel >> 24); }
    static int blue(uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xff); }
    // Setting the low byte leaves alpha out of the comparison.
    static bool white(uint32_t pixel) { return (pixel | 0xff) == 0xffffffffu; }
};

TEST_F(GraphicsContextTest, CurvesAndArcsToPointsShapeTheFilledPath)
{
    // A box with a rounded top-right corner (an arc to a point) and a bulging bottom (a curve).
    auto image = picture([](CGContextRef c) {
        CGContextSetFillColorWithColor(c, UIColor::blackColor());
        CGContextBeginPath(c);
        CGContextMoveToPoint(c, 10, 5);
        // With radius 20 the arc leaves the top edge at (70, 5) and meets the right edge at (90,
        // 25), so the line after it has no length.
        CGContextAddArcToPoint(c, 90, 5, 90, 30, 20);
        CGContextAddLineToPoint(c, 90, 25);
        // The control point pulls the curve only halfway: at x = 50 it reaches y = 0.5 * 25 + 0.5
        // * 45 = 35, past the tested 32, while near x = 12 it is still about 26.
        CGContextAddQuadCurveToPoint(c, 50, 45, 10, 25);
        CGContextClosePath(c);
        CGContextFillPath(c);
    });
    EXPECT_FALSE(white(image->pixelAt(50, 15))) << "inside";
    EXPECT_TRUE(white(image->pixelAt(88, 7))) << "the rounded corner is cut off";
    EXPECT_FALSE(white(image->pixelAt(50, 32))) << "the curve bulges below the straight edge";
    EXPECT_TRUE(white(image->pixelAt(12, 33))) << "but not at its ends";
}

TEST_F(GraphicsContextTest, GradientsDashesPicturesAndText)
{
    auto gradient = picture([](CGContextRef c) {
        auto g = CGGradientCreateWithColors({UIColor::redColor(), UIColor::blueColor()});
        // The axis spans the picture's width, so x = 50 is an even mix, red near 128.
        CGContextDrawLinearGradient(c, g, {0, 0}, {100, 0}, 0);
    });
    EXPECT_GT(red(gradient->pixelAt(2, 20)), 240);
    EXPECT_LT(blue(gradient->pixelAt(2, 20)), 15);
    EXPECT_GT(blue(gradient->pixelAt(97, 20)), 240);
    EXPECT_NEAR(red(gradient->pixelAt(50, 20)), 128, 8);

    auto dashed = picture([](CGContextRef c) {
        const double pattern[] = {10, 10};
        // Ink runs over x 0 to 10 and 20 to 30, with a gap between.
        CGContextSetLineDash(c, 0, pattern, 2);
        CGContextSetLineWidth(c, 4);
        CGContextSetStrokeColorWithColor(c, UIColor::blackColor());
        const CGPoint line[] = {{0, 20}, {100, 20}};
        CGContextStrokeLineSegments(c, line, 2);
    });
    EXPECT_FALSE(white(dashed->pixelAt(5, 20))) << "a dash";
    EXPECT_TRUE(white(dashed->pixelAt(15, 20))) << "a gap";
    EXPECT_FALSE(white(dashed->pixelAt(25, 20))) << "the next dash";

    auto green = UIImage::imageWithColor(UIColor::greenColor(), {4, 4});
    auto placed = picture([&](CGContextRef c) { CGContextDrawImage(c, CGRectMake(60, 10, 20, 20), *green); });
    EXPECT_EQ(placed->pixelAt(70, 20), green->pixelAt(1, 1)) << "scaled to fill the rectangle";
    EXPECT_TRUE(white(placed->pixelAt(55, 20)));

    // The context goes unused because drawInRect takes none: it draws into the current one, which
    // picture() has set up.
    auto text = picture([](CGContextRef) {
        NSAttributes attributes;
        attributes.font = UIFont::boldSystemFontOfSize(30);
        attributes.foregroundColor = UIColor::blackColor();
        NSStringDrawing::drawInRect("WW", CGRectMake(0, 0, 50, 40), attributes);
    });
    int inked = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 40; ++y)
            inked += white(text->pixelAt(x, y)) ? 0 : 1;
    EXPECT_GT(inked, 100) << "the text is drawn";
    for (int y = 0; y < 40; ++y)
        EXPECT_TRUE(white(text->pixelAt(60, y))) << "and clipped to its rectangle";
}

} // namespace
