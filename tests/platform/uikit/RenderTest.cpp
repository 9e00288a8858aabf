/*
 * Builds small view trees, draws them without a screen and checks the pixels that come out. Except
 * for a test that goes through a picture file and one that draws two frames into a UIFrameBuffer,
 * the tree is handed to UIRenderer::renderToImage and read back as 0xRRGGBBAA. Positions are laid
 * out in points and the pictures are mostly at scale 2, so point (50, 30.5) is pixel (100, 61).
 * UIRenderer also keeps the pixel count of its last group and the number of views it last drew;
 * both belong to the latest render, so a test reads them before it draws again.
 */
#include "PlatformTest.h"

#include "BoxOverlay.h"
#include "CAShapeLayer.h"
#include "CGContext.h"
#include "NSFileManager.h"
#include "Renderer.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIPageControl.h"
#include "UISegmentedControl.h"
#include "UISwitch.h"
#include "UITextField.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace {

// Both helpers take points, but they find the scale differently: one asks the picture, the other
// assumes two pixels a point. Colours are compared exactly where a pixel is wholly covered, and
// within a tolerance or by counting where blending or glyph shapes decide the value.
class RenderTest : public PlatformTest {
protected:
    // The colour at a point (in points) of a scale-2 picture, as 0xRRGGBBAA.
    static uint32_t at(const UIImage& image, double x, double y)
    {
        // The casts cut off the fraction, so a point names the pixel that contains it: 69.7 points
        // at scale 2 is 139.4, pixel 139, the last one of a view that ends at 70.
        return image.pixelAt(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()));
    }
    // How many pixels of a rectangle (in points of a scale-2 picture) are darker than mid-grey.
    static int darkPixels(const UIImage& image, CGRect r)
    {
        int dark = 0;
        // Fixed rather than taken from the picture, so a picture read back from a file is measured
        // in window points whatever scale it reports.
        const double s = 2;
        // The far edges are excluded: a rectangle at y 150 with height 30 reads rows 300 to 359,
        // so two rectangles that touch never count a pixel twice.
        for (int y = static_cast<int>(r.origin.y * s); y < static_cast<int>(CGRectGetMaxY(r) * s); ++y) {
            for (int x = static_cast<int>(r.origin.x * s); x < static_cast<int>(CGRectGetMaxX(r) * s); ++x) {
                const uint32_t p = image.pixelAt(x, y);
                // Red, green and blue must each be below 128, so a saturated colour such as pure
                // red does not count. Alpha is ignored: a fully transparent pixel, 0, would count
                // as dark, so the area measured needs an opaque background.
                if (((p >> 24) & 0xff) < 128 && ((p >> 16) & 0xff) < 128 && ((p >> 8) & 0xff) < 128)
                    ++dark;
            }
        }
        return dark;
    }
};

// Takes the long way round, through a file written and loaded again, so size, channel order and
// placement must survive both steps. The window's 375 x 667 points at scale 2 give the 750 x 1334
// pixels expected.
TEST_F(RenderTest, SnapshotShowsBackgroundsTextAndPicturesWhereTheyAre)
{
    auto window = UIView::create(CGRectMake(0, 0, 375, 667));
    window->setBackgroundColor(UIColor::whiteColor());
    auto banner = UIView::create(CGRectMake(0, 0, 375, 100));
    banner->setBackgroundColor(UIColor::rgb(50, 169, 225));
    auto label = UILabel::create(CGRectMake(20, 150, 200, 30));
    label->setText("保险 Travonix");
    label->setFont(UIFont::boldSystemFontOfSize(20));
    auto button = UIButton::create(CGRectMake(20, 300, 100, 60));
    button->setImage(UIImage::imageWithColor(UIColor::redColor(), {30, 30}, 2), UIControlStateNormal);
    window->addSubview(banner);
    window->addSubview(label);
    window->addSubview(button);

    const auto path = (std::filesystem::path(NSFileManager::temporaryDirectory()) / "render-snapshot.png").string();
    // Asserted, as the rest of the test reads the file this call writes; a failure here would
    // otherwise show up as a missing picture.
    ASSERT_TRUE(UIRenderer::snapshot(*window, path, 2));
    auto picture = UIImage::imageWithContentsOfFile(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 750);
    EXPECT_EQ(picture->pixelHeight(), 1334);

    // Pixel (100, 100) is point (50, 50), inside the banner's 100 points of height. The colour 50,
    // 169, 225 is 32, A9, E1 in hexadecimal, followed by full alpha.
    EXPECT_EQ(picture->pixelAt(100, 100), 0x32A9E1FFu) << "banner colour";
    EXPECT_EQ(picture->pixelAt(100, 400), 0xFFFFFFFFu) << "window white below it";
    // A lower bound, since the exact number of dark pixels depends on the font's outlines and
    // their smoothing.
    EXPECT_GT(darkPixels(*picture, CGRectMake(20, 150, 200, 30)), 200) << "the label's glyphs";
    EXPECT_EQ(darkPixels(*picture, CGRectMake(230, 150, 100, 30)), 0) << "nothing right of the label";
    // The picture is centred in the button: 30 x 30 at (55, 315) in the window.
    EXPECT_EQ(picture->pixelAt(140, 660), 0xFF0000FFu);
    // Point (50, 330) is inside the button, which starts at x 20, but left of the picture's edge
    // at 55: a picture stretched to fill the button would turn this pixel red.
    EXPECT_EQ(picture->pixelAt(2 * 50, 2 * 330), 0xFFFFFFFFu) << "left of the picture";
}

TEST_F(RenderTest, BoundsOriginClippingAlphaAndTransformsShapeThePicture)
{
    auto window = UIView::create(CGRectMake(0, 0, 100, 100));
    window->setBackgroundColor(UIColor::whiteColor());
    auto scroller = UIView::create(CGRectMake(0, 0, 100, 50));
    // Without clipping the content would run on below the scroller: it starts at 60 - 40 = 20 in
    // the window and is 100 high, so it would reach 120, past the point checked at y 55.
    scroller->setClipsToBounds(true);
    scroller->setBounds(CGRectMake(0, 40, 100, 50)); // shows content y 40...90
    auto content = UIView::create(CGRectMake(0, 60, 50, 100));
    content->setBackgroundColor(UIColor::blackColor());
    scroller->addSubview(content);
    window->addSubview(scroller);

    // Placed below the scroller, which ends at y 50, so that the half-transparent black has
    // nothing but the window's white beneath it.
    auto faint = UIView::create(CGRectMake(50, 60, 40, 30));
    faint->setBackgroundColor(UIColor::blackColor());
    faint->setAlpha(0.5);
    window->addSubview(faint);

    auto image = UIRenderer::renderToImage(*window, 2);
    EXPECT_EQ(at(*image, 10, 10), 0xFFFFFFFFu) << "content above the visible part";
    EXPECT_EQ(at(*image, 10, 30), 0x000000FFu) << "content y 70 shows at 30";
    EXPECT_EQ(at(*image, 10, 55), 0xFFFFFFFFu) << "clipped below the scroller";
    const uint32_t grey = at(*image, 60, 70);
    // Half of 255 is 127.5, so rounding may go either way; the tolerance also allows for alpha
    // kept in whole steps.
    EXPECT_NEAR(static_cast<int>(grey >> 24), 128, 2) << "half-transparent black over white";

    // Scaled to half about its centre: a 40 x 30 view covers 20 x 15 in the middle.
    faint->setAlpha(1);
    // The centre is (70, 75), so the view now covers x 60 to 80 and y 67.5 to 82.5. Point (52, 75)
    // was inside the unscaled frame and is outside now, which scaling about the top left corner
    // would not give.
    faint->setTransform(CGAffineTransformMakeScale(0.5, 0.5));
    image = UIRenderer::renderToImage(*window, 2);
    EXPECT_EQ(at(*image, 70, 75), 0x000000FFu);
    EXPECT_EQ(at(*image, 52, 75), 0xFFFFFFFFu);
}

// The parent covers 10 to 30 in the window and paints nothing itself; its subview lands at 50 to
// 80. A group sized by the parent's bounds alone would lose the subview, so the reach of the
// subviews has to be counted in.
TEST_F(RenderTest, ATranslucentViewShowsWhatItsSubviewsDrawOutsideIt)
{
    auto window = UIView::create(CGRectMake(0, 0, 100, 100));
    window->setBackgroundColor(UIColor::whiteColor());
    auto faint = UIView::create(CGRectMake(10, 10, 20, 20));
    faint->setAlpha(0.5);
    auto spill = UIView::create(CGRectMake(40, 40, 30, 30)); // wholly outside its parent
    spill->setBackgroundColor(UIColor::blackColor());
    faint->addSubview(spill);
    window->addSubview(faint);

    auto image = UIRenderer::renderToImage(*window, 2);
    EXPECT_NEAR(static_cast<int>(at(*image, 65, 65) >> 24), 128, 2) << "the subview, at half alpha";
    EXPECT_EQ(at(*image, 45, 45), 0xFFFFFFFFu) << "nothing between";

    // With clipping on, the parent's bounds limit what shows, and the subview lies wholly beyond
    // them. Nothing else in the tree changes between the two pictures.
    faint->setClipsToBounds(true);
    image = UIRenderer::renderToImage(*window, 2);
    EXPECT_EQ(at(*image, 65, 65), 0xFFFFFFFFu) << "clipped away";
}

TEST_F(RenderTest, ATranslucentViewsGroupCoversOnlyWhereItAndItsSubviewsPaint)
{
    auto window = UIView::create(CGRectMake(0, 0, 100, 100));
    window->setBackgroundColor(UIColor::whiteColor());
    // In the overlay's own coordinates, which are also the window's since the overlay starts at
    // its origin. The small mark is put far from the box so that the group has to reach both.
    constexpr CGRect kBox{{40, 50}, {20, 10}};
    auto overlay = std::make_shared<BoxOverlay>(window->bounds(), kBox);
    overlay->setAlpha(0.5);
    auto mark = UIView::create(CGRectMake(10, 10, 4, 4));
    mark->setBackgroundColor(UIColor::blackColor());
    overlay->addSubview(mark);
    window->addSubview(overlay);

    auto image = UIRenderer::renderToImage(*window, 2);
    EXPECT_NEAR(static_cast<int>(at(*image, 50, 55) >> 24), 128, 2) << "the box, at half alpha";
    EXPECT_NEAR(static_cast<int>(at(*image, 12, 12) >> 24), 128, 2) << "the subview, at half alpha";
    EXPECT_EQ(at(*image, 80, 85), 0xFFFFFFFFu) << "nothing elsewhere";
    // The box and the subview with room for strokes around each (8 points), at 2 pixels a point;
    // not the 200 x 200 pixels of the overlay's bounds.
    const CGRect reach = CGRectUnion(CGRectInset(kBox, -8, -8), CGRectInset(mark->frame(), -8, -8));
    // The box grown by 8 spans (32, 42) to (68, 68) and the mark (2, 2) to (22, 22). Their union
    // is 66 x 66 points, 4356, and at four pixels a square point that allows 17424 pixels, well
    // under the 40000 of the whole overlay.
    EXPECT_LE(UIRenderer::lastGroupPixelCount(), static_cast<size_t>(reach.size.width * reach.size.height * 4));

    // A background of its own paints the whole bounds, so its group covers them.
    overlay->setBackgroundColor(UIColor::colorWithWhite(1, 0.2));
    image = UIRenderer::renderToImage(*window, 2);
    // The count is now held from below: a group still cut to the box and the mark would leave part
    // of the background undrawn.
    EXPECT_GE(UIRenderer::lastGroupPixelCount(), 200u * 200u);
    EXPECT_NEAR(static_cast<int>(at(*image, 50, 55) >> 24), 128, 2) << "the box, over its background";
}

// The veil is black with a square hole from 25 to 75, and the red card sits inside that hole with
// white around it, so each point checked is decided by one feature alone.
TEST_F(RenderTest, ShapeLayersCornerRadiiAndBordersDraw)
{
    auto view = UIView::create(CGRectMake(0, 0, 100, 100));
    view->setBackgroundColor(UIColor::whiteColor());
    auto veil = CAShapeLayer::layer();
    auto path = UIBezierPath::bezierPathWithRect(view->bounds());
    path.appendPath(UIBezierPath::bezierPathWithRect(CGRectMake(25, 25, 50, 50)));
    veil->setPath(path);
    // Under this rule a point inside an odd number of outlines is filled. (5, 5) is inside the
    // outer rectangle only, so it is filled; (27, 27) is inside both, so it stays clear.
    veil->setFillRule(kCAFillRuleEvenOdd);
    veil->setFillColor(UIColor::blackColor());
    view->layer()->addSublayer(veil);

    auto card = UIView::create(CGRectMake(30, 30, 40, 40));
    card->setBackgroundColor(UIColor::redColor());
    // Half of the card's 40 points, which makes it a circle about (50, 50). Point (31, 31) is some
    // 27 points from that centre, beyond the radius of 20, and shows the white behind.
    card->layer()->setCornerRadius(20);
    card->layer()->setBorderWidth(2);
    card->layer()->setBorderColor(UIColor::blueColor());
    view->addSubview(card);

    auto image = UIRenderer::renderToImage(*view, 2);
    EXPECT_EQ(at(*image, 5, 5), 0x000000FFu) << "outside the hole: filled";
    EXPECT_EQ(at(*image, 27, 27), 0xFFFFFFFFu) << "inside the hole: even-odd leaves it";
    EXPECT_EQ(at(*image, 31, 31), 0xFFFFFFFFu) << "the rounded corner is cut";
    EXPECT_EQ(at(*image, 50, 50), 0xFF0000FFu);
    // The border is 2 points wide and lies inside the card's edge, from y 30 to 32; 30.5 is pixel
    // row 61, the second of its four rows.
    EXPECT_EQ(at(*image, 50, 30.5), 0x0000FFFFu) << "border at the top edge";
}

// Translucent content is what tells one drawing from two: an opaque colour painted twice looks the
// same, while half black painted twice over the blue would leave 0x3F instead of 0x7F.
TEST_F(RenderTest, ARoundedClipCutsEachCornerOnceAndDrawsEverythingElseOnce)
{
    auto window = UIView::create(CGRectMake(0, 0, 100, 100));
    window->setBackgroundColor(UIColor::whiteColor());
    auto card = UIView::create(CGRectMake(10, 10, 60, 60));
    card->setBackgroundColor(UIColor::blueColor());
    card->layer()->setCornerRadius(12);
    card->setClipsToBounds(true);
    window->addSubview(card);
    auto shade = UIView::create(card->bounds()); // translucent colour, drawn straight onto the card
    shade->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
    card->addSubview(shade);
    // In the window this covers x 50 to 80 and y 0 to 30, so it spills over the card's top and
    // right edges and lies across the rounded top right corner.
    auto faint = UIView::create(CGRectMake(40, -10, 30, 30)); // translucent view, drawn through a group
    faint->setBackgroundColor(UIColor::redColor());
    faint->setAlpha(0.5);
    card->addSubview(faint);

    const auto image = UIRenderer::renderToImage(*window, 2);
    const uint32_t shaded = at(*image, 40, 40);
    EXPECT_EQ(shaded, 0x00007FFFu) << "blue under half black";
    struct Case {
        double x, y;
        uint32_t expected;
        const char* what;
    };
    // The corner curves have radius 12, the first about (22, 22). (10.5, 10.5) is about 16 points
    // from there and is cut; (14, 14) is about 11 away, so it is inside the curve though still in
    // the corner's square, where a second drawing would show.
    const Case cases[] = {
        {10.5, 10.5, 0xFFFFFFFFu, "top left corner: cut"},
        {69.5, 69.5, 0xFFFFFFFFu, "bottom right corner: cut"},
        {10.5, 69.5, 0xFFFFFFFFu, "bottom left corner: cut"},
        {69.5, 10.5, 0xFFFFFFFFu, "top right corner, under the translucent view: cut"},
        {14, 14, shaded, "inside the curve in the corner square: shaded once"},
        {10.5, 40, shaded, "left edge"},
        {40, 69.7, shaded, "bottom edge"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(*image, c.x, c.y), c.expected) << c.what;
    // (66, 14) is in the square of the top right corner, which begins at x 58, and (55, 14) is on
    // the straight part beside it. Both lie under the same two translucent views, so equal colours
    // mean the corner was treated no differently.
    EXPECT_EQ(at(*image, 66, 14), at(*image, 55, 14)) << "the translucent view, inside the curve, drawn once";
    // Guards the comparison above, which would also hold if the translucent view were missing at
    // both points.
    EXPECT_NE(at(*image, 55, 14), shaded) << "the translucent view shows";
}

// A mask of one solid rectangle or rounded rectangle is drawn through a clip where it covers whole
// pixels; the picture is the one the same shape gives as a general mask, which is masked throughout.
TEST_F(RenderTest, ASolidMaskGivesThePictureOfTheSameShapeMaskedThroughout)
{
    // Draws one fixed scene and varies nothing but the mask, so two results can be compared pixel
    // by pixel. When plainMask is true the shape is ignored and the mask is a view with a
    // background and rounded corners.
    const auto render = [](const UIBezierPath& shape, bool plainMask) {
        auto window = UIView::create(CGRectMake(0, 0, 100, 100));
        window->setBackgroundColor(UIColor::rgb(200, 120, 40));
        // At two pixels a point the left edge is at 20.5 and the bottom at 121.6, so the clip
        // itself has partly covered pixels that must agree as well.
        auto card = UIView::create(CGRectMake(10.25, 10.5, 60.5, 50.3)); // edges between pixels
        card->setClipsToBounds(true);
        window->addSubview(card);
        // Overlap makes the order of work visible: on a partly covered pixel, masking each band
        // separately blends to another colour than masking the finished card once.
        for (int i = 0; i < 3; ++i) { // translucent layers over each other, as cards of rows are
            auto band = UIView::create(CGRectMake(i * 9, i * 7, 40, 40));
            band->setBackgroundColor(UIColor::colorWithWhite(1 - i * 0.3, 0.55));
            card->addSubview(band);
        }
        auto mask = UIView::create(card->bounds());
        if (plainMask) {
            mask->setBackgroundColor(UIColor::blackColor());
            mask->layer()->setCornerRadius(7);
        } else {
            auto layer = CAShapeLayer::layer();
            layer->setFrame(card->bounds());
            layer->setPath(shape);
            mask->layer()->addSublayer(layer);
        }
        card->setMaskView(mask);
        return UIRenderer::renderToImage(*window, 2);
    };
    const auto pixels = [](const UIImage& image) {
        std::vector<uint32_t> all;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                all.push_back(image.pixelAt(x, y));
        return all;
    };
    // Added to the card's 10.25, the sides are at 14.75 and 64.75 points, which is 29.5 and 129.5
    // pixels: both cut through the middle of a pixel, where a bare clip and a mask could differ.
    const CGRect inner = CGRectMake(4.5, 0, 50, 50.3);
    const std::vector<UIBezierPath> shapes{
        UIBezierPath::bezierPathWithRect(inner),
        UIBezierPath::bezierPathWithRoundedRect(inner, UIRectCornerTopLeft | UIRectCornerTopRight, CGSizeMake(6, 6)),
        UIBezierPath::bezierPathWithRoundedRect(CGRectMake(0, 0, 60.5, 50.3), 7),
    };
    for (size_t i = 0; i < shapes.size(); ++i) {
        // Both assertions protect the comparison: if the first path were not known as a solid
        // rectangle, or its copy were, the two pictures would be drawn the same way and their
        // equality would prove nothing.
        ASSERT_TRUE(shapes[i].solidRect());
        UIBezierPath general;
        general.appendPath(shapes[i]); // the same elements, not known as a rectangle
        ASSERT_FALSE(general.solidRect());
        EXPECT_TRUE(pixels(*render(shapes[i], false)) == pixels(*render(general, false))) << "shape " << i;
    }
    UIBezierPath plain;
    plain.appendPath(UIBezierPath::bezierPathWithRoundedRect(CGRectMake(0, 0, 60.5, 50.3), 7));
    // The empty path is only a placeholder here. The general path has the size of the card's
    // bounds and the radius of 7 that the plain mask view is given.
    EXPECT_TRUE(pixels(*render({}, true)) == pixels(*render(plain, false))) << "a plain view with rounded corners";
}

TEST_F(RenderTest, AFrameIsClearedWhereARoundedViewLeavesItsCorners)
{
    auto root = UIView::create(CGRectMake(0, 0, 100, 100));
    auto panel = UIView::create(root->bounds());
    panel->setBackgroundColor(UIColor::blackColor());
    root->addSubview(panel);
    // Kept for both renders, as the test is about what the first frame leaves in the buffer. The
    // root has no background, so nothing paints over the corner that the panel gives up.
    UIFrameBuffer frame(200, 200);
    frame.render(*root);
    panel->setBackgroundColor(UIColor::whiteColor());
    panel->layer()->setCornerRadius(20);
    frame.render(*root);
    // Reads the buffer directly, as rows of 200 four-byte pixels with no padding. The two values
    // expected, all zeros and all ones, read the same in any byte order.
    const auto pixel = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(frame.pixels())[y * 200 + x]; };
    EXPECT_EQ(pixel(1, 1), 0u) << "the last frame's black is cleared at the corner";
    EXPECT_EQ(pixel(100, 100), 0xFFFFFFFFu);
}

// A view an animation moves is drawn at whole device pixels from where it rests: its edges stay
// sharp on every frame of the move. At rest it is drawn where it is, between pixels or not.
TEST_F(RenderTest, AViewMovedByAnAnimationIsDrawnAtWholePixelsAndAtRestWhereItIs)
{
    auto window = UIView::create(CGRectMake(0, 0, 100, 100));
    window->setBackgroundColor(UIColor::whiteColor());
    auto card = UIView::create(CGRectMake(10, 10.25, 40, 40));
    card->setBackgroundColor(UIColor::blackColor());
    window->addSubview(card);
    // The pixels of one column that are neither the window's white nor the card's black.
    const auto blended = [](const UIImage& image) {
        int count = 0;
        for (int y = 0; y < 200; ++y)
            if (const uint32_t p = image.pixelAt(60, y); p != 0xFFFFFFFFu && p != 0x000000FFu)
                ++count;
        return count;
    };
    // The card spans 10.25 to 50.25 points, pixels 20.5 to 100.5, so rows 20 and 100 are each half
    // covered. Column 60 runs through the middle of the card, away from its side edges.
    EXPECT_EQ(blended(*UIRenderer::renderToImage(*window, 2)), 2) << "at rest between pixels: two edges blend";

    // The resting place is moved onto whole pixels first, because the steps of the move are
    // counted from there: from a rest between pixels the edges would stay blended.
    card->setFrame(CGRectMake(10, 10, 40, 40));
    const double start = clock->now();
    UIView::animateWithDuration(1, 0, UIViewAnimationOptionCurveLinear,
                                [&] { card->setTransform(CGAffineTransformMakeTranslation(0, 40)); });
    for (double passed : {0.0033, 0.31, 0.5117}) { // 0.13, 12.4 and 20.47 points down: between pixels
        // Advances by the difference, so each round lands at the given time since the start
        // however far the clock has already gone.
        clock->advance(start + passed - clock->now());
        const auto moving = UIRenderer::renderToImage(*window, 2);
        EXPECT_EQ(blended(*moving), 0) << "at " << passed << " s the edges are sharp";
        int top = 0;
        while (top < 200 && moving->pixelAt(60, top) != 0x000000FFu)
            ++top;
        // The linear curve makes the place easy to work out: after 0.31 s the card is 12.4 points
        // down, so its top belongs at 2 x 22.4 = 44.8 and may be found at row 44 or 45.
        EXPECT_NEAR(top, 2 * (10 + 40 * passed), 1) << "within a pixel of its place on the curve";
    }
    // One more second takes the clock past the end of the one-second move. The top is then at 10 +
    // 40 = 50 points, so row 100 is the first black one and row 99 is still white.
    clock->advance(1);
    const auto arrived = UIRenderer::renderToImage(*window, 2);
    EXPECT_EQ(arrived->pixelAt(60, 100), 0x000000FFu);
    EXPECT_EQ(arrived->pixelAt(60, 99), 0xFFFFFFFFu);
}

// What an opaque view paints over wholly is not drawn beneath it: a view it hides is not drawn, one
// it hides in part is drawn where it shows, and every pixel is as when all is drawn (here, the same
// scene with the cover's colour on a view inside a clear one, which hides nothing beneath it).
TEST_F(RenderTest, ViewsUnderAnOpaqueLaterSiblingAreDrawnOnlyWhereTheyShow)
{
    // Returns the count along with the picture because the next render replaces it. In both
    // variants the blue view has the same place, size and corners; only its parent differs.
    const auto render = [](bool coverIsOpaque) {
        auto window = UIView::create(CGRectMake(0, 0, 100, 100));
        window->setBackgroundColor(UIColor::whiteColor());
        auto card = UIView::create(CGRectMake(5, 5, 90, 90));
        card->layer()->setCornerRadius(14);
        card->setClipsToBounds(true);
        window->addSubview(card);
        auto beneath = UILabel::create(CGRectMake(0, 0, 90, 40));
        beneath->setText("Travonix 保障");
        beneath->setBackgroundColor(UIColor::yellowColor());
        card->addSubview(beneath);
        // Covers x 35 to 65 and y 50 to 65 in the card, wholly within the cover and clear of its
        // rounded corners. The yellow label ends at y 40 while the cover starts at 30.5, so that
        // one is hidden only in part.
        auto hidden = UILabel::create(CGRectMake(35, 50, 30, 15));
        hidden->setText("hidden");
        card->addSubview(hidden);
        const CGRect area = CGRectMake(20.25, 30.5, 70, 60.3); // edges between pixels, out to the curve
        auto blue = UIView::create(coverIsOpaque ? area : CGRectMake(0, 0, area.size.width, area.size.height));
        blue->setBackgroundColor(UIColor::blueColor());
        blue->layer()->setCornerRadius(6);
        if (coverIsOpaque) {
            card->addSubview(blue);
        } else {
            auto clear = UIView::create(area);
            clear->addSubview(blue);
            card->addSubview(clear);
        }
        auto image = UIRenderer::renderToImage(*window, 2);
        return std::pair{image, UIRenderer::lastDrawnViewCount()};
    };
    const auto [covered, coveredDrawn] = render(true);
    const auto [all, allDrawn] = render(false);
    // With the opaque cover there are four views to draw: window, card, yellow label and cover.
    // The other scene has six, adding the hidden label and the clear parent.
    EXPECT_EQ(coveredDrawn, allDrawn - 2) << "the hidden label is not drawn (nor the clear view)";
    int differing = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            differing += covered->pixelAt(x, y) != all->pixelAt(x, y);
    EXPECT_EQ(differing, 0);
    // This point is under the yellow label and about 12.7 points from the centre of the card's
    // corner curve, just inside its radius of 14, so the clip leaves it in place.
    EXPECT_EQ(at(*covered, 10, 10), 0xFFFF00FFu) << "the label beneath shows where the cover leaves it";
}

TEST_F(RenderTest, ViewsOutsideAClippingParentAreNotDrawn)
{
    auto window = UIView::create(CGRectMake(0, 0, 100, 100));
    auto list = UIView::create(CGRectMake(0, 0, 100, 100));
    list->setClipsToBounds(true);
    window->addSubview(list);
    for (int i = 0; i < 50; ++i) {
        auto row = UIView::create(CGRectMake(0, i * 20, 100, 20));
        row->setBackgroundColor(UIColor::grayColor());
        list->addSubview(row);
    }
    UIRenderer::renderToImage(*window, 1);
    // Rows are 20 points high in a list of 100, so five of the fifty show. The sixth is allowed
    // because its top edge, at 100, just touches the end of the list.
    EXPECT_LE(UIRenderer::lastDrawnViewCount(), 2u + 6u) << "window, list and the rows that show";
}

TEST_F(RenderTest, MeasuredTextAndDrawnTextAgree)
{
    auto window = UIView::create(CGRectMake(0, 0, 200, 300));
    window->setBackgroundColor(UIColor::whiteColor());
    auto label = UILabel::create(CGRectMake(10, 10, 120, 0));
    label->setNumberOfLines(0);
    label->setFont(UIFont::systemFontOfSize(15));
    label->setText("出行安心保障 Travel insurance that follows you everywhere");
    // The height comes from measuring at the same width of 120 that the label is drawn with;
    // another width could break the lines elsewhere and make the comparison meaningless.
    label->setFrame(CGRectMake(10, 10, 120, label->sizeThatFits({120, 1000}).height));
    window->addSubview(label);
    // Makes sure the text really wraps, since a single line would hide a disagreement about line
    // breaks or line height.
    ASSERT_GT(label->frame().size.height, 60) << "several lines";

    auto image = UIRenderer::renderToImage(*window, 2);
    // Every dark pixel lies inside the label's frame, and the last line reaches its lower part.
    double lowest = 0;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            // Looks at red alone, which is enough for dark text on white; the faint smoothing at
            // glyph edges is passed over. The label sits directly in the window, so its frame and
            // the pixel's point share coordinates.
            if ((image->pixelAt(x, y) >> 24) < 100) {
                EXPECT_TRUE(CGRectContainsPoint(CGRectInset(label->frame(), -1, -1), {x / 2.0, y / 2.0}))
                    << x / 2.0 << "," << y / 2.0;
                lowest = std::max(lowest, y / 2.0);
            }
        }
    }
    // Text drawn in fewer lines than were measured would stay inside the frame and pass the check
    // above, but it would not reach the last 15 points.
    EXPECT_GT(lowest, CGRectGetMaxY(label->frame()) - 15);
}

// Draws its text twice: a white outline first, then the fill.
class OutlinedLabel : public UILabel {
public:
    using UILabel::UILabel;
    // The stroke runs along the glyph's edge, half inside and half outside, so the fill has to
    // come second to cover the inner half. The label's own colour is lent to the outline, and
    // setting it back before the second call serves both the fill and whoever reads the colour
    // afterwards.
    void drawTextInRect(CGRect rect) override
    {
        CGContextRef c = UIGraphicsGetCurrentContext();
        const UIColor color = textColor();
        CGContextSetLineWidth(c, 2);
        CGContextSetLineJoin(c, CGLineJoin::Round);
        CGContextSetTextDrawingMode(c, CGTextDrawingMode::Stroke);
        setTextColor(UIColor::whiteColor());
        UILabel::drawTextInRect(rect);
        CGContextSetTextDrawingMode(c, CGTextDrawingMode::Fill);
        setTextColor(color);
        UILabel::drawTextInRect(rect);
    }
};

TEST_F(RenderTest, LabelSubclassesDrawOutlinedTextThroughTheContext)
{
    auto window = UIView::create(CGRectMake(0, 0, 100, 40));
    window->setBackgroundColor(UIColor::blackColor());
    auto label = std::make_shared<OutlinedLabel>(CGRectMake(0, 0, 100, 40));
    label->setFont(UIFont::boldSystemFontOfSize(30));
    label->setTextColor(UIColor::redColor());
    label->setText("88");
    window->addSubview(label);
    auto image = UIRenderer::renderToImage(*window, 2);
    int white = 0, red = 0;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            const uint32_t p = image->pixelAt(x, y);
            // Exact matches only: pixels blended between the outline, the fill and the black
            // window count for neither.
            white += p == 0xFFFFFFFFu;
            red += p == 0xFF0000FFu;
        }
    }
    EXPECT_GT(white, 50) << "the outline";
    EXPECT_GT(red, 50) << "the fill";
    EXPECT_EQ(label->textColor(), UIColor::redColor());
}

// A label keeps the layouts of its last colours; each frame still shows the colour it has then.
TEST_F(RenderTest, ALabelDrawsInTheColourItHasAtEachFrame)
{
    auto window = UIView::create(CGRectMake(0, 0, 100, 40));
    window->setBackgroundColor(UIColor::blackColor());
    auto label = std::make_shared<OutlinedLabel>(CGRectMake(0, 0, 100, 40));
    label->setFont(UIFont::boldSystemFontOfSize(30));
    label->setText("88");
    window->addSubview(label);
    struct Step {
        std::function<void()> change;
        uint32_t fill; // straight RGBA over the black window
    };
    // Colours come back after one other colour (red) and after two others (blue), with the white
    // outline drawn in between each time. A layout reused under the wrong colour would leave too
    // few pixels of the expected fill.
    const std::vector<Step> steps = {
        {[&] { label->setTextColor(UIColor::redColor()); }, 0xFF0000FFu},
        {[&] { label->setTextColor(UIColor::blueColor()); }, 0x0000FFFFu},
        {[&] { label->setTextColor(UIColor::redColor()); }, 0xFF0000FFu},
        {[&] { label->setTextColor(UIColor::greenColor()); }, 0x00FF00FFu},
        {[&] { label->setTextColor(UIColor::blueColor()); }, 0x0000FFFFu},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].change();
        auto image = UIRenderer::renderToImage(*window, 2);
        int filled = 0, white = 0;
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x) {
                filled += image->pixelAt(x, y) == steps[i].fill;
                white += image->pixelAt(x, y) == 0xFFFFFFFFu;
            }
        EXPECT_GT(filled, 50) << "step " << i;
        EXPECT_GT(white, 50) << "the outline, step " << i;
    }
}

TEST_F(RenderTest, ControlsDrawTheirState)
{
    auto window = UIView::create(CGRectMake(0, 0, 300, 200));
    window->setBackgroundColor(UIColor::blackColor());
    // The size given is zero, yet the track is checked 10 points right and 15 down of the origin:
    // the switch takes its size from itself, not from this rectangle.
    auto toggle = UISwitch::create(CGRectMake(10, 10, 0, 0));
    toggle->setOn(true);
    auto segments = UISegmentedControl::create({"A", "B"}, CGRectMake(100, 10, 100, 30));
    segments->setTintColor(UIColor::rgb(50, 169, 225));
    segments->setSelectedSegmentIndex(1);
    auto pages = UIPageControl::create(CGRectMake(0, 60, 300, 37));
    pages->setNumberOfPages(3);
    pages->setCurrentPage(0);
    auto field = UITextField::create(CGRectMake(10, 120, 200, 30));
    field->setBackgroundColor(UIColor::whiteColor());
    field->setPlaceholder("请输入密码");
    for (auto v : std::vector<std::shared_ptr<UIView>>{toggle, segments, pages, field})
        window->addSubview(v);

    auto image = UIRenderer::renderToImage(*window, 2);
    EXPECT_EQ(at(*image, 20, 25), 0x4CD964FFu) << "the switch's track is green when on";
    EXPECT_EQ(at(*image, 185, 15), 0x32A9E1FFu) << "the selected segment is filled";
    EXPECT_EQ(at(*image, 115, 15), 0x000000FFu) << "the other segment is not";
    // The control is asked where its dots are, so the test does not depend on their spacing. The
    // rectangles are in the control's coordinates and have to be moved into the window's before a
    // pixel is read.
    const CGRect current = pages->convertRectToView(pages->rectForPage(0), window.get());
    const CGRect other = pages->convertRectToView(pages->rectForPage(1), window.get());
    EXPECT_EQ(at(*image, CGRectGetMidX(current), CGRectGetMidY(current)), 0xFFFFFFFFu);
    EXPECT_LT(at(*image, CGRectGetMidX(other), CGRectGetMidY(other)) >> 24, 0x80u) << "a dim dot";

    auto darkIn = [&](const UIImage& picture) { return darkPixels(picture, CGRectMake(10, 120, 200, 30)); };
    // The rectangle measured is exactly the field's frame, whose white background keeps the black
    // window out of the count.
    EXPECT_EQ(darkIn(*image), 0) << "the placeholder is light grey";
    field->setText("secret");
    EXPECT_GT(darkIn(*UIRenderer::renderToImage(*window, 2)), 100) << "typed text is dark";
    const int plain = darkIn(*UIRenderer::renderToImage(*window, 2));
    field->setSecureTextEntry(true);
    const int dots = darkIn(*UIRenderer::renderToImage(*window, 2));
    // Rules out an empty field, which would also differ from the plain text and so pass the next
    // check.
    EXPECT_GT(dots, 20);
    EXPECT_NE(dots, plain) << "secure entry draws dots instead of the letters";
}

} // namespace
