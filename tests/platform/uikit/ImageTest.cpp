#include "PlatformTest.h"

#include "CGContext.h"
#include "CGImageSource.h"
#include "CairoBridge.h"
#include "Dispatch.h"
#include "HeldWorkers.h"
#include "ImageDrawing.h"
#include "MemoryRelease.h"
#include "NSBundle.h"
#include "NSFileManager.h"
#include "NSRunLoop.h"
#include "PictureDecoding.h"
#include "PngDecoding.h"
#include "Renderer.h"
#include "TestPictures.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIViewController.h"
#include "UIWindow.h"

#include <cairo.h>

#include <sched.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class UIImageTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        savedBundle = NSBundle::mainBundle().bundlePath();
        folder = fs::path(NSFileManager::temporaryDirectory()) / "image-bundle";
        fs::create_directories(folder);
        NSBundle::setMainBundlePath(folder.string());
        UIImage::clearNamedCache();
    }
    void TearDown() override
    {
        NSBundle::setMainBundlePath(savedBundle);
        UIImage::clearNamedCache();
        fs::remove_all(folder);
        PlatformTest::TearDown();
    }
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::string savedBundle;
    fs::path folder;
};

// Two 1 x 1 frames (black, then white), 0.1 s each, looping for ever.
std::string twoFrameGif()
{
    const unsigned char bytes[] = {
        'G',  'I',  'F', '8', '9',  'a',  1,    0,   1,    0,   0x80, 0,   0, // screen: 1 x 1, 2-colour table
        0,    0,    0,   255, 255,  255,                                      // black, white
        0x21, 0xFF, 11,  'N', 'E',  'T',  'S',  'C', 'A',  'P', 'E',  '2', '.',  '0',  3,
        1,    0,    0,   0,   0x21, 0xF9, 4,    0,   10,   0,   0,    0,                  // 10/100 s
        0x2C, 0,    0,   0,   0,    1,    0,    1,   0,    0,   2,    2,   0x44, 0x01, 0, // pixel 0
        0x21, 0xF9, 4,   0,   10,   0,    0,    0,   0x2C, 0,   0,    0,   0,    1,    0,
        1,    0,    0,   2,   2,    0x4C, 0x01, 0, // pixel 1
        0x3B};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST_F(UIImageTest, NamedPicturesPreferDoubleResolutionAndAreCached)
{
    write("arrow@2x.png", UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::redColor(), {20, 10}, 2)));
    write("photo.jpg", UIImageJPEGRepresentation(UIImage::imageWithColor(UIColor::blueColor(), {8, 8}, 1), 0.9));

    auto arrow = UIImage::imageNamed("arrow");
    ASSERT_TRUE(arrow);
    EXPECT_DOUBLE_EQ(arrow->scale(), 2);
    EXPECT_EQ(arrow->size(), CGSizeMake(20, 10));
    EXPECT_EQ(arrow->pixelWidth(), 40);
    EXPECT_EQ(UIImage::imageNamed("arrow"), arrow) << "cached";
    EXPECT_EQ(UIImage::imageNamed("arrow.png"), UIImage::imageNamed("arrow"));

    auto photo = UIImage::imageNamed("photo");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->size(), CGSizeMake(8, 8));
    EXPECT_NEAR(static_cast<int>((photo->pixelAt(4, 4) >> 8) & 0xff), 255, 3);
    EXPECT_EQ(UIImage::imageNamed("missing"), nullptr);
}

// The pass that runs once screens have left and the application is quiet.
void passAfterScreensLeft(ManualClock& clock)
{
    MemoryRelease::afterScreenLeft();
    clock.advance(MemoryRelease::kQuietSeconds);
}

// A named picture that nothing shows any more lets its decoded pixels go (the cache keeps the picture
// and its file's bytes) and decodes them again, the same, when it is needed; one that a view shows,
// or whose pixels a resizable copy on a screen shares, keeps them.
TEST_F(UIImageTest, NamedPicturesNothingShowsLetTheirPixelsGoOnceScreensHaveLeft)
{
    for (const char* name : {"shown@2x.png", "stretched@2x.png", "left@2x.png"})
        write(name, UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::blueColor(), {20, 10}, 2)));
    auto view = UIImageView::createWithImage(UIImage::imageNamed("shown"));
    UIRenderer::renderToImage(*view, 2.0);
    auto stretched = UIImage::imageNamed("stretched.png")->resizableImageWithCapInsets(UIEdgeInsetsMake(2, 2, 2, 2));
    const uint32_t blue = UIImage::imageNamed("left")->pixelAt(3, 3);
    EXPECT_EQ(stretched->pixelAt(3, 3), blue);
    const std::weak_ptr<UIImage> left = UIImage::imageNamed("left");

    passAfterScreensLeft(*clock);
    EXPECT_FALSE(UIImage::imageNamed("left")->isPreparedForDisplay()) << "nothing shows it";
    EXPECT_TRUE(UIImage::imageNamed("shown")->isPreparedForDisplay()) << "a view shows it at its size";
    EXPECT_TRUE(UIImage::imageNamed("stretched")->isPreparedForDisplay()) << "a resizable copy shares its pixels";
    EXPECT_EQ(UIImage::imageNamed("left"), left.lock()) << "the cache keeps the picture itself";
    EXPECT_EQ(UIImage::imageNamed("left")->pixelAt(3, 3), blue) << "decoded again from its file's bytes";
    EXPECT_EQ(UIImage::imageNamed("left")->size(), CGSizeMake(20, 10));
    EXPECT_EQ(UIImage::releaseUnusedPixels(), size_t{40 * 20 * 4}) << "decoded again, and let go again";
}

// A screen the window drops as its root (a first launch's guide pages giving way to the tabs) counts
// as left: once the loop has been quiet for a moment, the pictures only it showed let their pixels go.
TEST_F(UIImageTest, PicturesOfARootTheWindowReplacesLetTheirPixelsGoOnceTheLoopIsQuiet)
{
    write("page@2x.png", UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::blueColor(), {20, 10}, 2)));
    auto window = UIWindow::create(CGRectMake(0, 0, 100, 100));
    window->makeKeyAndVisible();
    auto guide = UIViewController::create();
    guide->view()->addSubview(UIImageView::createWithImage(UIImage::imageNamed("page")));
    window->setRootViewController(guide);
    UIRenderer::renderToImage(*window, 2.0);
    ASSERT_TRUE(UIImage::imageNamed("page")->isPreparedForDisplay());

    window->setRootViewController(UIViewController::create());
    guide.reset();
    clock->advance(MemoryRelease::kQuietSeconds * 0.9);
    EXPECT_TRUE(UIImage::imageNamed("page")->isPreparedForDisplay()) << "let go before the loop was quiet";
    clock->advance(MemoryRelease::kQuietSeconds * 0.2);
    EXPECT_FALSE(UIImage::imageNamed("page")->isPreparedForDisplay()) << "the replaced root's picture kept";
}

// A picture shown only at a smaller size than its file's is held at that size: once it is drawn from
// its scaled copy, its decoded pixels go and the copy stays, and frames draw it from the copy without
// decoding it again. When its screen has left, the copy goes too.
TEST_F(UIImageTest, APictureShownSmallerIsHeldAtTheSizeItIsDrawn)
{
    write("banner@2x.png", UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::greenColor(), {100, 60}, 2)));
    auto view = UIImageView::create(CGRectMake(0, 0, 20, 12));
    view->setImage(UIImage::imageNamed("banner"));
    const auto first = UIRenderer::renderToImage(*view, 2.0);
    passAfterScreensLeft(*clock);
    EXPECT_TRUE(view->image()->isPreparedForDisplay()) << "the first draw decoded it to make the copy";

    const size_t copies = ImageDrawing::scaledPictureStats().bytes;
    UIRenderer::renderToImage(*view, 2.0);
    passAfterScreensLeft(*clock);
    EXPECT_FALSE(view->image()->isPreparedForDisplay()) << "drawn only from its copy since: 200 x 120 pixels gone";
    EXPECT_EQ(ImageDrawing::scaledPictureStats().bytes, copies) << "the 40 x 24 copy stays";
    UIFrameBuffer frame(40, 24);
    frame.render(*view);
    EXPECT_FALSE(view->image()->isPreparedForDisplay()) << "a frame draws it from the copy";
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(frame.pixels())[12 * 40 + 20],
              first->pixelAt(20, 12) >> 8 | 0xFF000000u);

    view.reset();
    passAfterScreensLeft(*clock);
    EXPECT_EQ(ImageDrawing::scaledPictureStats().bytes, copies - size_t{40 * 24 * 4}) << "its screen has left";
}

TEST_F(UIImageTest, EncodingRoundTripsAndQualityChangesJpegSize)
{
    auto image = UIImage::imageWithColor(UIColor::rgb(50, 169, 225), {64, 64}, 1);
    auto png = UIImage::imageWithData(UIImagePNGRepresentation(image));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->pixelAt(10, 10), 0x32A9E1FFu);

    // A noisy picture so that quality matters.
    UIGraphicsBeginImageContextWithOptions({64, 64}, true, 1);
    CGContextRef c = UIGraphicsGetCurrentContext();
    for (int i = 0; i < 64; ++i) {
        CGContextSetFillColorWithColor(c, UIColor::rgb((i * 37) % 256, (i * 91) % 256, (i * 13) % 256));
        CGContextFillRect(c, CGRectMake(i, (i * 7) % 64, 1, 64));
    }
    auto noisy = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    const std::string high = UIImageJPEGRepresentation(noisy, 1.0);
    const std::string low = UIImageJPEGRepresentation(noisy, 0.1);
    EXPECT_FALSE(low.empty());
    EXPECT_GT(high.size(), low.size());
    EXPECT_TRUE(UIImage::imageWithData(low));
    EXPECT_EQ(UIImage::imageWithData("not a picture"), nullptr);

    auto half = noisy->imageByScalingToSize({32, 16}, 1);
    EXPECT_EQ(half->size(), CGSizeMake(32, 16));
}

TEST_F(UIImageTest, AnimatedGifFramesDecodeOneByOne)
{
    auto source = CGImageSource::createWithData(twoFrameGif());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->count(), 2u);
    EXPECT_DOUBLE_EQ(source->delayAtIndex(1), 0.1);
    EXPECT_EQ(source->loopCount(), 0);
    auto first = source->imageAtIndex(0);
    auto second = source->imageAtIndex(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->pixelAt(0, 0), 0x000000FFu);
    EXPECT_EQ(second->pixelAt(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(source->imageAtIndex(2), nullptr);

    write("feiji.gif", twoFrameGif());
    auto path = NSBundle::mainBundle().pathForResource("feiji", "gif");
    ASSERT_TRUE(path);
    EXPECT_EQ(CGImageSource::createWithFile(*path)->count(), 2u);
}

// Opening an animation reads its frames' count and delays without decoding it: its frames are
// decoded by a worker at the main thread's class, or, when every such worker is busy, by the first
// thread that asks for one, rather than waited for. Its frames are the same either way.
TEST_F(UIImageTest, AnAnimationOpensWithoutDecodingAndItsFramesStillPlay)
{
    for (const bool workersFree : {false, true}) {
        SCOPED_TRACE(workersFree ? "decoded by a worker" : "decoded by the thread asking");
        HeldWorkers held;
        held.hold(DISPATCH_QUEUE_PRIORITY_HIGH, 8);
        auto source = CGImageSource::createWithData(twoFrameGif());
        ASSERT_TRUE(source);
        EXPECT_FALSE(source->isDecoded()) << "opening it decoded it";
        EXPECT_EQ(source->count(), 2u);
        EXPECT_DOUBLE_EQ(source->delayAtIndex(1), 0.1);
        if (workersFree) {
            held.release();
            ASSERT_TRUE(waitFor([&] { return source->isDecoded(); })) << "decoded by a worker";
        }
        const auto second = source->imageAtIndex(1);
        const auto first = source->imageAtIndex(0);
        ASSERT_TRUE(first && second);
        EXPECT_TRUE(source->isDecoded());
        EXPECT_EQ(first->pixelAt(0, 0), 0x000000FFu);
        EXPECT_EQ(second->pixelAt(0, 0), 0xFFFFFFFFu);
    }
}

TEST_F(UIImageTest, ImageViewPlaysItsFramesOverTheClock)
{
    auto view = UIImageView::create(CGRectMake(0, 0, 10, 10));
    auto a = UIImage::imageWithColor(UIColor::redColor());
    auto b = UIImage::imageWithColor(UIColor::greenColor());
    view->setImage(a);
    view->setAnimationImages({a, b});
    view->setAnimationDuration(1.0);
    view->setAnimationRepeatCount(1);
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->displayedImage(), a);
    clock->advance(0.5);
    EXPECT_EQ(view->displayedImage(), b);
    clock->advance(0.5);
    EXPECT_FALSE(view->isAnimating()) << "one cycle, then it stops";
    EXPECT_EQ(view->displayedImage(), a);
}

// Start of a JPEG: SOI, an APP0 segment, then a baseline frame header of `width` x `height`.
std::string jpegHeader(unsigned width, unsigned height)
{
    std::string jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    jpeg += std::string("\xFF\xC0\x00\x11\x08", 5);
    jpeg += {static_cast<char>(height >> 8), static_cast<char>(height), static_cast<char>(width >> 8),
             static_cast<char>(width)};
    return jpeg + std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
}

} // namespace

TEST_F(UIImageTest, HeadersGiveFormatAndSizeBeforeAnyDecoding)
{
    std::string gif = twoFrameGif();
    gif[6] = '\x40', gif[7] = '\x1F'; // 8000 wide
    struct Case {
        const char* name;
        std::string bytes;
        std::string format; // "" when the bytes are no picture the platform reads
        int64_t width, height;
    } cases[] = {
        {"png", TestPictures::blackPng(16000, 16000, false), "png", 16000, 16000},
        {"gif", gif, "gif", 8000, 1},
        {"jpeg", jpegHeader(20000, 3000), "jpeg", 20000, 3000},
        {"jpeg cut before its frame header", jpegHeader(20, 30).substr(0, 22), "", 0, 0},
        {"png cut in its header", TestPictures::blackPng(2, 2).substr(0, 20), "", 0, 0},
        {"bitmap", "BM" + std::string(60, '\0'), "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto header = PictureDecoding::readHeader(c.bytes);
        if (c.format.empty()) {
            EXPECT_FALSE(header);
            continue;
        }
        ASSERT_TRUE(header);
        EXPECT_EQ(header->format, c.format);
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
    }
}

// A small file declaring an enormous picture is refused from its header on every road a picture
// is decoded by: bytes, a file, an animated picture source.
// A GIF that a frame reaches outside of (to be cleared when the next frame shows), or that holds a
// block GIF does not have, is refused undecoded, however it is opened; one within the picture
// still plays.
TEST_F(UIImageTest, GifsWithFramesOutsideThePictureOrUnknownBlocksAreRefused)
{
    struct Case {
        const char* name;
        size_t byte; // of the first frame's blocks
        char value;
        bool refused;
    };
    constexpr size_t kExtension = 38, kDisposal = 41, kLeft = 47, kTop = 49, kWidth = 51;
    for (const auto& c :
         {Case{"left past the right edge", kLeft, 2, true}, Case{"top past the bottom", kTop, 2, true},
          Case{"wider than the picture", kWidth, 2, true}, Case{"a block GIF does not have", kExtension, 0x5D, true},
          Case{"within the picture", kDisposal, 2 << 2, false}}) {
        SCOPED_TRACE(c.name);
        std::string gif = twoFrameGif();
        gif[kDisposal] = 2 << 2; // cleared to the background when the next frame shows
        gif[c.byte] = c.value;
        write("outside.gif", gif);
        EXPECT_EQ(UIImage::imageWithData(gif) == nullptr, c.refused);
        EXPECT_EQ(UIImage::imageWithContentsOfFile((folder / "outside.gif").string()) == nullptr, c.refused);
        auto source = CGImageSource::createWithData(gif);
        EXPECT_EQ(source == nullptr, c.refused);
        if (source) {
            EXPECT_EQ(source->count(), 2u);
            ASSERT_TRUE(source->imageAtIndex(0) && source->imageAtIndex(1));
            EXPECT_EQ(source->imageAtIndex(1)->pixelAt(0, 0), 0xFFFFFFFFu);
        }
    }
}

TEST_F(UIImageTest, PicturesOverThePixelLimitAreRefusedUndecoded)
{
    const std::string withinLimit = TestPictures::blackPng(500, 400);
    const std::string overLimit = TestPictures::blackPng(5001, 5000); // just over 25 million pixels
    ASSERT_LT(overLimit.size(), size_t{1} << 20);
    ASSERT_GT(int64_t{5001} * 5000, PictureDecoding::kMaximumPixels);
    write("within.png", withinLimit);
    write("over.png", overLimit);

    auto fine = UIImage::imageWithData(withinLimit);
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->pixelWidth(), 500);
    EXPECT_EQ(fine->pixelHeight(), 400);
    EXPECT_NE(UIImage::imageWithContentsOfFile((folder / "within.png").string()), nullptr);
    EXPECT_NE(CGImageSource::createWithData(withinLimit), nullptr);

    // The largest sizes a PNG header can declare: their product is beyond 64 bits.
    const std::string largestDeclared = TestPictures::blackPng(0xFFFFFFFF, 0xFFFFFFFF, false);
    write("largest.png", largestDeclared);
    for (const auto& bytes : {overLimit, TestPictures::blackPng(16000, 16000, false), jpegHeader(20000, 20000),
                              largestDeclared, TestPictures::blackPng(0x80000000, 3, false)}) {
        EXPECT_EQ(UIImage::imageWithData(bytes), nullptr);
        EXPECT_EQ(CGImageSource::createWithData(bytes), nullptr);
    }
    EXPECT_EQ(UIImage::imageWithContentsOfFile((folder / "over.png").string()), nullptr);
    EXPECT_EQ(UIImage::imageWithContentsOfFile((folder / "largest.png").string()), nullptr);
    EXPECT_EQ(UIImage::imageNamed("over"), nullptr);
}

// A PNG file is opened at the size its header declares and decoded when its pixels are needed: it
// draws and reads as it always did, and the pictures sharing its pixels (stretchable, template) see
// the same ones. A file whose pixels turn out missing draws nothing, at the size it declared.
TEST_F(UIImageTest, PNGFilesAreDecodedWhenTheirPixelsAreFirstNeeded)
{
    write("red@2x.png", UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::rgb(200, 40, 40), {6, 4})));
    write("broken.png", TestPictures::blackPng(8, 6, false));

    auto red = UIImage::imageNamed("red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->size(), CGSizeMake(3, 2));
    auto stretchable = red->resizableImageWithCapInsets(UIEdgeInsetsMake(1, 1, 1, 1));
    EXPECT_EQ(stretchable->pixelAt(5, 3), 0xC82828FFu);
    EXPECT_EQ(red->CGImage(), stretchable->CGImage()) << "one decoding for both";
    auto view = UIImageView::create(CGRectMake(0, 0, 3, 2));
    view->setImage(red);
    EXPECT_EQ(UIRenderer::renderToImage(*view, 2.0)->pixelAt(1, 1), 0xC82828FFu);

    // Decoded on a worker before it is first drawn: the same pixels, however the two meet.
    auto prepared = UIImage::imageWithContentsOfFile((folder / "red@2x.png").string());
    prepared->prepareForDisplayInBackground();
    prepared->prepareForDisplayInBackground();
    EXPECT_EQ(prepared->pixelAt(5, 3), 0xC82828FFu);

    auto damaged = UIImage::imageWithContentsOfFile((folder / "broken.png").string());
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(damaged->pixelWidth(), 8);
    EXPECT_EQ(damaged->pixelHeight(), 6);
    EXPECT_EQ(damaged->pixelAt(2, 2), 0u) << "transparent";
}

// A picture handed to a worker before it is drawn never makes the main thread wait on idle-class
// work: its decoding goes to workers at the main thread's class, which take it even while every
// idle-class worker is held, and a decoding no worker has begun is done by the main thread itself.
TEST_F(UIImageTest, TheMainThreadNeverWaitsOnIdleClassWorkForAPicture)
{
    HeldWorkers held;
    held.hold(DISPATCH_QUEUE_PRIORITY_DEFAULT, 8);

    std::atomic<int> policy{-1};
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_HIGH),
                   [&policy] { policy = sched_getscheduler(0); });
    const bool ran = waitFor([&] { return policy >= 0; }, 10);
    EXPECT_TRUE(ran) << "work for the main thread waited behind held idle-class workers";
    EXPECT_EQ(policy.load(), sched_getscheduler(0)) << "at the main thread's scheduling class";

    // Every worker held: the main thread decodes the picture itself rather than wait for one.
    held.hold(DISPATCH_QUEUE_PRIORITY_HIGH, 8);
    write("red.png", UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::rgb(200, 40, 40), {30, 20})));
    auto picture = UIImage::imageWithContentsOfFile((folder / "red.png").string());
    ASSERT_NE(picture, nullptr);
    picture->prepareForDisplayInBackground();
    EXPECT_EQ(picture->pixelAt(10, 10), 0xC82828FFu);
}

// A picture set on an image view in a window is decoded ahead of its first frame by a worker at the
// main thread's class, which a frame or a reading of its pixels may wait for, never by an idle-class
// worker: it is decoded even while every idle-class worker is held. Its scaled copy follows later.
TEST_F(UIImageTest, APictureShownSoonIsDecodedAtTheMainThreadsClass)
{
    write("red.png", UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::rgb(200, 40, 40), {30, 20})));
    auto window = UIWindow::create(CGRectMake(0, 0, 100, 100));
    window->makeKeyAndVisible();
    auto view = UIImageView::create(CGRectMake(0, 0, 60, 40));
    window->addSubview(view);
    HeldWorkers held;
    held.hold(DISPATCH_QUEUE_PRIORITY_DEFAULT, 8);
    auto picture = UIImage::imageWithContentsOfFile((folder / "red.png").string());
    ASSERT_NE(picture, nullptr);
    view->setImage(picture);
    EXPECT_TRUE(waitFor([&] { return picture->isPreparedForDisplay(); })) << "decoded while idle workers are held";
    EXPECT_EQ(picture->pixelAt(10, 10), 0xC82828FFu);
    held.release();
    EXPECT_EQ(UIRenderer::renderToImage(*view, 1.0)->pixelAt(30, 20), 0xC82828FFu);
}

// A frame never decodes a picture it shows for the first time, whatever view draws it (an image
// view, a button's background, a layer's contents): it leaves the picture out, a worker decodes it,
// and the view is drawn again with it. A picture of the screen decodes it as it settles.
TEST_F(UIImageTest, AFrameLeavesAPictureNotYetDecodedToAWorkerAndDrawsItOnceDecoded)
{
    write("red.png", UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::rgb(200, 40, 40), {40, 40})));
    const std::vector<std::pair<std::string, std::function<std::shared_ptr<UIView>(std::shared_ptr<UIImage>)>>> drawers{
        {"image view",
         [](std::shared_ptr<UIImage> picture) {
             auto view = UIImageView::create(CGRectMake(0, 0, 40, 40));
             view->setImage(std::move(picture));
             return view;
         }},
        {"button background",
         [](std::shared_ptr<UIImage> picture) {
             auto button = UIButton::buttonWithType(UIButtonType::Custom);
             button->setFrame(CGRectMake(0, 0, 40, 40));
             button->setBackgroundImage(std::move(picture), UIControlStateNormal);
             return button;
         }},
        {"layer contents",
         [](std::shared_ptr<UIImage> picture) {
             auto view = UIView::create(CGRectMake(0, 0, 40, 40));
             view->layer()->setContents(std::move(picture));
             return view;
         }},
    };
    for (const auto& [drawer, make] : drawers) {
        SCOPED_TRACE(drawer);
        auto picture = UIImage::imageWithContentsOfFile((folder / "red.png").string());
        ASSERT_NE(picture, nullptr);
        auto view = make(picture);
        UIFrameBuffer frame(40, 40);
        const auto centre = [&frame] { return reinterpret_cast<const uint32_t*>(frame.pixels())[20 * 40 + 20]; };
        HeldWorkers held; // no worker decodes it before the frame is drawn
        held.hold(DISPATCH_QUEUE_PRIORITY_HIGH, 8);
        const uint64_t stamp = view->paintStamp();
        frame.render(*view);
        EXPECT_EQ(centre(), 0u) << "left out of the frame";
        EXPECT_FALSE(picture->isPreparedForDisplay()) << "not decoded in the frame";
        held.release();
        ASSERT_TRUE(waitFor([&] { return view->paintStamp() != stamp; })) << "drawn again once decoded";
        EXPECT_TRUE(picture->isPreparedForDisplay());
        frame.render(*view);
        EXPECT_EQ(centre(), 0xFFC82828u);

        auto settled = UIImage::imageWithContentsOfFile((folder / "red.png").string());
        EXPECT_EQ(UIRenderer::renderToImage(*make(settled), 1.0)->pixelAt(20, 20), 0xC82828FFu);
    }
}

// PNG files decoded straight into a surface have the very pixels the pixbuf decoder gives: every
// picture of the bundle (opaque and translucent RGB, grey with alpha, a palette, 16-bit), and an
// interlaced translucent one.
TEST_F(UIImageTest, PNGPixelsAreTheSameAsThePixbufDecoderGives)
{
    std::vector<std::pair<std::string, std::string>> files; // name, bytes
    for (const auto& entry : fs::recursive_directory_iterator(savedBundle))
        if (entry.path().extension() == ".png")
            files.emplace_back(entry.path().filename().string(),
                               *NSFileManager::defaultManager().contentsAtPath(entry.path().string()));
    ASSERT_GT(files.size(), 100u) << "the bundle's pictures, from " << savedBundle;
    files.emplace_back("interlaced", TestPictures::interlacedTranslucentPng(37, 21));
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const auto header = PictureDecoding::readHeader(bytes);
        ASSERT_TRUE(header);
        const auto reference = UIImage::imageWithData(bytes);
        ASSERT_NE(reference, nullptr);
        cairo_surface_t* direct =
            PngDecoding::decode(bytes, static_cast<int>(header->width), static_cast<int>(header->height));
        ASSERT_NE(direct, nullptr);
        cairo_surface_t* expected = UIImageSurface(*reference);
        const int rowBytes = static_cast<int>(header->width) * 4;
        int differingRows = 0;
        for (int y = 0; y < header->height; ++y)
            differingRows +=
                std::memcmp(cairo_image_surface_get_data(direct) + y * cairo_image_surface_get_stride(direct),
                            cairo_image_surface_get_data(expected) + y * cairo_image_surface_get_stride(expected),
                            rowBytes) != 0;
        EXPECT_EQ(differingRows, 0);
        cairo_surface_destroy(direct);
    }
}

// A picture is left undecoded only where it paints nothing inside the clip: one centred in a view
// outside the clip but reaching into it still draws.
TEST_F(UIImageTest, PicturesReachingIntoTheClipFromOutsideStillDraw)
{
    write("wide.png", UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::rgb(200, 40, 40), {40, 10})));
    auto parent = UIView::create(CGRectMake(0, 0, 10, 10));
    parent->setClipsToBounds(true);
    auto view = UIImageView::create(CGRectMake(12, 0, 4, 10));
    view->setContentMode(UIViewContentMode::Center);
    view->setImage(UIImage::imageWithContentsOfFile((folder / "wide.png").string()));
    parent->addSubview(view);
    EXPECT_EQ(UIRenderer::renderToImage(*parent, 1.0)->pixelAt(5, 5), 0xC82828FFu);
}
