// Pictures drawn at another size than their pixels are scaled once per picture and size, then reused.
#include "PlatformTest.h"

#include "ImageDrawing.h"
#include "Renderer.h"
#include "UIImage.h"
#include "UIImageView.h"

namespace {

class ScaledPictureCacheTest : public PlatformTest {};

TEST_F(ScaledPictureCacheTest, ASecondFrameDrawsTheScaledPictureFromTheCache)
{
    auto photo = UIImage::imageWithColor(UIColor::rgb(200, 40, 40), {400, 400});
    auto view = UIImageView::create(CGRectMake(0, 0, 50, 50));
    view->setImage(photo);
    view->setContentMode(UIViewContentMode::ScaleAspectFill);

    const auto start = ImageDrawing::scaledPictureStats();
    auto first = UIRenderer::renderToImage(*view, 2.0);
    const auto afterFirst = ImageDrawing::scaledPictureStats();
    EXPECT_EQ(afterFirst.misses, start.misses + 1) << "scaled once";
    auto second = UIRenderer::renderToImage(*view, 2.0);
    const auto afterSecond = ImageDrawing::scaledPictureStats();
    EXPECT_EQ(afterSecond.misses, afterFirst.misses);
    EXPECT_EQ(afterSecond.hits, afterFirst.hits + 1) << "then drawn from the cache";
    EXPECT_EQ(first->pixelAt(50, 50), second->pixelAt(50, 50));
    EXPECT_EQ(second->pixelAt(50, 50), 0xC82828FFu) << "the picture's own colour";

    // Another size is another copy; a picture drawn at its own size needs none.
    UIRenderer::renderToImage(*view, 1.0);
    EXPECT_EQ(ImageDrawing::scaledPictureStats().misses, afterSecond.misses + 1);
    view->setFrame(CGRectMake(0, 0, 400, 400));
    UIRenderer::renderToImage(*view, 1.0);
    EXPECT_EQ(ImageDrawing::scaledPictureStats().misses, afterSecond.misses + 1);
}

TEST_F(ScaledPictureCacheTest, EnlargedAndStretchedPicturesAreScaledOnceToo)
{
    auto icon = UIImage::imageWithColor(UIColor::rgb(40, 200, 40), {10, 10});
    auto view = UIImageView::create(CGRectMake(0, 0, 60, 30));
    view->setImage(icon); // scale to fill: larger both ways, and more so across than down
    const auto start = ImageDrawing::scaledPictureStats();
    UIRenderer::renderToImage(*view, 2.0);
    auto second = UIRenderer::renderToImage(*view, 2.0);
    const auto after = ImageDrawing::scaledPictureStats();
    EXPECT_EQ(after.misses, start.misses + 1);
    EXPECT_EQ(after.hits, start.hits + 1);
    EXPECT_EQ(second->pixelAt(60, 30), 0x28C828FFu);
    EXPECT_EQ(second->pixelAt(119, 59), 0x28C828FFu) << "the copy reaches the far corner";
}

} // namespace
