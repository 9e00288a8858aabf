// Pictures drawn at another size than their pixels are scaled once per picture and size, then reused.
#include "PlatformTest.h"

#include "ImageDrawing.h"
#include "Renderer.h"
#include "UIImage.h"
#include "UIImageView.h"

#include <vector>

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

// A picture drawn at a new size on every frame (a header stretched while a list is dragged) keeps one
// copy, not one for each size it passed through; and all copies together stay within their bound.
TEST_F(ScaledPictureCacheTest, APictureStretchedEveryFrameKeepsOneCopyAndAllCopiesStayBounded)
{
    auto header = UIImage::imageWithColor(UIColor::rgb(40, 40, 200), {375, 180});
    auto view = UIImageView::create(CGRectMake(0, 0, 375, 180));
    view->setImage(header);
    view->setContentMode(UIViewContentMode::ScaleAspectFill);
    const size_t before = ImageDrawing::scaledPictureStats().bytes;
    size_t oneCopy = 0;
    for (int frame = 1; frame <= 20; ++frame) {
        view->setFrame(CGRectMake(0, 0, 375 + 5 * frame, 180 + 3 * frame));
        auto picture = UIRenderer::renderToImage(*view, 2.0);
        EXPECT_EQ(picture->pixelAt(100, 100), 0x2828C8FFu) << "frame " << frame;
        if (frame == 1)
            oneCopy = ImageDrawing::scaledPictureStats().bytes - before;
    }
    EXPECT_GT(oneCopy, 0u);
    EXPECT_LE(ImageDrawing::scaledPictureStats().bytes - before, oneCopy * 2) << "about the last size's copy";

    std::vector<std::shared_ptr<UIImage>> photos;
    for (int i = 0; i < 6; ++i) {
        photos.push_back(UIImage::imageWithColor(UIColor::rgb(10 * i, 90, 90), {100, 100}));
        auto large = UIImageView::create(CGRectMake(0, 0, 1000, 1000));
        large->setImage(photos.back());
        UIRenderer::renderToImage(*large, 2.0); // a 2000 x 2000 copy of 16 MB each
        EXPECT_LE(ImageDrawing::scaledPictureStats().bytes, ImageDrawing::kScaledCopiesBudgetBytes);
    }
}

} // namespace
