// Pictures drawn at another size than their pixels are scaled once per picture and size, then reused.
#include "PlatformTest.h"
#include "TestPictures.h"

#include "CairoBridge.h"
#include "Dispatch.h"
#include "ImageDrawing.h"
#include "Renderer.h"
#include "ScaledCopies.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIWindow.h"

#include <cstdint>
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

    const size_t sourcesBefore = ImageDrawing::scaledPictureStats().sources;
    std::vector<std::shared_ptr<UIImage>> photos;
    for (int i = 0; i < 6; ++i) {
        photos.push_back(UIImage::imageWithColor(UIColor::rgb(10 * i, 90, 90), {100, 100}));
        auto large = UIImageView::create(CGRectMake(0, 0, 1000, 1000));
        large->setImage(photos.back());
        UIRenderer::renderToImage(*large, 2.0); // a 2000 x 2000 copy of 16 MB each
        EXPECT_LE(ImageDrawing::scaledPictureStats().bytes, ImageDrawing::kScaledCopiesBudgetBytes);
    }
    EXPECT_LE(ImageDrawing::scaledPictureStats().sources, sourcesBefore + 2)
        << "a picture whose copies were all let go is no longer tracked, though it lives on";
}

// A picture set on a sized image view in a window is scaled on a worker to the view's device
// pixels; the first frame draws that copy, and draws the same pixels as a copy made while drawing.
// Translucent pictures keep their alpha; opaque ones are kept without.
TEST_F(ScaledPictureCacheTest, APictureSetOnAViewInAWindowIsScaledAheadIntoTheSamePixels)
{
    const std::string translucent = TestPictures::interlacedTranslucentPng(37, 23);
    const std::string opaque = UIImageJPEGRepresentation(UIImage::imageWithData(translucent), 0.9);
    auto window = UIWindow::create(CGRectMake(0, 0, 200, 200));
    window->makeKeyAndVisible();
    for (const std::string* bytes : {&translucent, &opaque}) {
        auto shown = UIImageView::create(CGRectMake(3, 5, 90, 61));
        window->addSubview(shown);
        const auto before = ImageDrawing::scaledPictureStats();
        shown->setImage(UIImage::imageWithData(*bytes));
        dispatch_background_wait_idle();
        EXPECT_EQ(ImageDrawing::scaledPictureStats().prepared, before.prepared + 1);
        const auto ahead = UIRenderer::renderToImage(*shown, 2.0);
        EXPECT_EQ(ImageDrawing::scaledPictureStats().misses, before.misses) << "the frame made no copy";

        auto detached = UIImageView::create(CGRectMake(3, 5, 90, 61));
        detached->setImage(UIImage::imageWithData(*bytes)); // its own pixels: no copy to share
        const auto whileDrawing = UIRenderer::renderToImage(*detached, 2.0);
        EXPECT_EQ(ImageDrawing::scaledPictureStats().misses, before.misses + 1);
        EXPECT_EQ(UIImagePNGRepresentation(ahead), UIImagePNGRepresentation(whileDrawing));
        shown->removeFromSuperview();
    }

    // A view resized on every frame has a copy made ahead once, for the picture it was given.
    auto stretched = UIImageView::create(CGRectMake(0, 0, 50, 50));
    window->addSubview(stretched);
    const size_t prepared = ImageDrawing::scaledPictureStats().prepared;
    stretched->setImage(UIImage::imageWithColor(UIColor::rgb(1, 2, 3), {20, 20}));
    for (int frame = 1; frame <= 5; ++frame) {
        stretched->setFrame(CGRectMake(0, 0, 50 + frame, 50 + frame));
        window->layoutIfNeeded();
    }
    dispatch_background_wait_idle();
    EXPECT_EQ(ImageDrawing::scaledPictureStats().prepared, prepared + 1);
}

// A draw that asks for a copy while a worker at the main thread's class makes it waits for that
// copy: one copy is made. A copy an idle-class worker makes is never waited for, as a busy processor
// may not run that worker for seconds: the draw then makes one of its own, for itself.
TEST_F(ScaledPictureCacheTest, ACopyAskedForWhileAWorkerMakesItIsWaitedForOnlyFromTheMainThreadsClass)
{
    for (const long priority : {DISPATCH_QUEUE_PRIORITY_HIGH, DISPATCH_QUEUE_PRIORITY_DEFAULT}) {
        SCOPED_TRACE(priority == DISPATCH_QUEUE_PRIORITY_HIGH ? "main thread's class" : "idle class");
        for (int round = 0; round < 5; ++round) {
            auto photo = UIImage::imageWithColor(UIColor::rgb(9, 99, 199), {300, 200});
            cairo_surface_t* surface = UIImageSurface(*photo);
            const CGRect src = CGRectMake(0, 0, 300, 200);
            const auto before = ScaledCopies::shared().stats();
            dispatch_async(dispatch_get_global_queue(priority),
                           [photo, surface, src] { ScaledCopies::shared().prepare(surface, src, 1500, 1000); });
            cairo_surface_t* copy = ScaledCopies::shared().copy(surface, src, 1500, 1000);
            dispatch_background_wait_idle();
            const auto after = ScaledCopies::shared().stats();
            const size_t made = after.misses + after.prepared - before.misses - before.prepared;
            if (priority == DISPATCH_QUEUE_PRIORITY_HIGH)
                EXPECT_EQ(made, 1u) << "round " << round;
            else
                EXPECT_TRUE(made == 1 || made == 2) << "round " << round;
            EXPECT_EQ(cairo_image_surface_get_width(copy), 1500);
            EXPECT_EQ(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(copy))[1500 * 500 + 750],
                      0xFF0963C7u);
            cairo_surface_destroy(copy);
        }
    }
}

// A frame neither makes nor waits for a picture's scaled copy: the image view paints the picture
// without it (the same colour here), a worker makes the copy, and the view is drawn again, from the
// copy. A picture of the screen makes the copy in its draw instead, as it settles.
TEST_F(ScaledPictureCacheTest, AFrameDrawsWithoutTheCopyThenAgainOnceAWorkerMadeIt)
{
    const auto pixel = [](const UIFrameBuffer& frame, int x, int y) {
        return reinterpret_cast<const uint32_t*>(frame.pixels())[y * 1800 + x];
    };
    auto view = UIImageView::create(CGRectMake(0, 0, 900, 600));
    view->setImage(UIImage::imageWithColor(UIColor::rgb(9, 99, 199), {300, 200}));
    UIFrameBuffer frame(1800, 1200);
    const auto before = ScaledCopies::shared().stats();
    const uint64_t stamp = view->paintStamp();
    frame.render(*view);
    const auto drawn = ScaledCopies::shared().stats();
    EXPECT_EQ(drawn.misses, before.misses) << "no copy made in the frame";
    EXPECT_EQ(drawn.hits, before.hits);
    EXPECT_EQ(pixel(frame, 900, 600), 0xFF0963C7u);

    ASSERT_TRUE(waitFor([&] { return view->paintStamp() != stamp; })) << "drawn again once the copy is made";
    EXPECT_EQ(ScaledCopies::shared().stats().prepared, before.prepared + 1) << "made by a worker";
    frame.render(*view);
    EXPECT_EQ(ScaledCopies::shared().stats().hits, drawn.hits + 1) << "from the copy";
    EXPECT_EQ(pixel(frame, 900, 600), 0xFF0963C7u);

    view->setImage(UIImage::imageWithColor(UIColor::rgb(9, 99, 199), {300, 200}));
    const auto picture = UIRenderer::renderToImage(*view, 2.0);
    EXPECT_EQ(ScaledCopies::shared().stats().misses, before.misses + 1);
    EXPECT_EQ(picture->pixelAt(900, 600), 0x0963C7FFu);

    // Stretched frame after frame, it keeps about one copy, not one for each size a frame asked for.
    const size_t oneCopy = size_t{1800} * 1200 * 4;
    const size_t held = ScaledCopies::shared().stats().bytes;
    for (int f = 1; f <= 8; ++f) {
        view->setFrame(CGRectMake(0, 0, 900, 600 + 10 * f));
        frame.render(*view);
    }
    letRepliesArrive(); // the copies made, and their frames asked for
    frame.render(*view);
    EXPECT_LE(ScaledCopies::shared().stats().bytes, held + oneCopy);
}

} // namespace
