/*
 * Loads pictures through the web image classes from a stub HTTP server that chooses its reply by
 * path, then checks the view, the arguments of the completion and the number of requests. The
 * memory and disk caches are shared by the whole process, so the fixture empties both before each
 * test; a picture left behind could otherwise answer a load that should reach the server. Checks
 * placed directly after a load call show what happens before it returns, while those after a
 * waitFor show the outcome. The tests move between network, memory and disk by waiting for disk
 * writes and then clearing memory.
 */
#include "PlatformTest.h"
#include "StubServer.h"
#include "TestPictures.h"

#include "Digest.h"
#include "ImageDrawing.h"
#include "NSFileManager.h"
#include "Renderer.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "WebImage.h"
#include "WebImageCache.h"
#include "WebImageManager.h"

#include <sys/stat.h>

#include <atomic>

namespace {

class WebImageTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        auto& cache = WebImageCache::sharedImageCache();
        cache.clearMemory();
        bool cleared = false;
        // The disk is cleared with a completion, so set-up waits for it. A test that began earlier
        // could still find old files, or lose the ones it had just written.
        cache.clearDiskOnCompletion([&] { cleared = true; });
        ASSERT_TRUE(waitFor([&] { return cleared; }));
    }
    std::string png = UIImagePNGRepresentation(UIImage::imageWithColor(UIColor::redColor(), {6, 4}));
    std::atomic<int> hits{0};
    // Declared after the bytes and the counter its handler reads through `this`: members are built
    // in order and destroyed in reverse, so both exist for as long as the server does.
    StubServer server{[this](const httplib::Request& request, httplib::Response& response) {
        // Counted before the path is looked at, so a request answered with 404 counts as well.
        ++hits;
        if (request.path == "/pic/a.png" || request.path == "/pic/b.png")
            response.set_content(png, "image/png");
        else if (request.path == "/pic/text.png")
            response.set_content("not a picture", "image/png");
        else if (request.path == "/pic/huge.png") // 30 KB declaring 25 million pixels
            response.set_content(TestPictures::blackPng(5001, 5000), "image/png");
        else if (request.path == "/pic/wide.gif") // 25 million pixels in 60 bytes
            response.set_content(TestPictures::tinyGif(5000, 5000, 1), "image/gif");
        else if (request.path == "/pic/frames.gif") // ten frames of a million pixels
            response.set_content(TestPictures::tinyGif(1024, 1024, 10), "image/gif");
        else if (request.path == "/pic/budget.gif") // a thousand small frames, just within the budget
            response.set_content(TestPictures::tinyGif(64, 64, 1000), "image/gif");
        else if (request.path == "/pic/largest.png") // sizes whose product is beyond 64 bits
            response.set_content(TestPictures::blackPng(0xFFFFFFFF, 0xFFFFFFFF, false), "image/png");
        else
            response.status = 404;
    }};
    // Two by two, unlike the 6 by 4 picture served, so a size alone tells which of the two is
    // showing.
    std::shared_ptr<UIImage> placeholder = UIImage::imageWithColor(UIColor::grayColor(), {2, 2});
};

// Pictures come from the network only: an address of a device file is refused without a read.
TEST_F(WebImageTest, AFileAddressIsRefusedAsAnUnsupportedOne)
{
    auto& manager = WebImageManager::sharedManager();
    // The manager is shared and its count may already be above zero, so the test compares with
    // this starting value.
    const size_t downloads = manager.downloadCount();
    // The upper-case scheme shows that the refusal does not depend on the case of the letters.
    for (const std::string url : {"file:///proc/self/mem", "FILE:///etc/passwd", "data:image/png;base64,AA=="}) {
        std::optional<NSError> failure;
        manager.downloadImageWithURL(url, [&](std::shared_ptr<UIImage> image, const std::optional<NSError>& error,
                                              WebImageCacheType, const std::string&) {
            EXPECT_EQ(image, nullptr);
            failure = error;
        });
        // There is no wait before this check: the completion has to run inside the call, or
        // `failure` is still empty here.
        ASSERT_TRUE(failure.has_value()) << url << ": answered at once";
        EXPECT_EQ(failure->code, -1002) << url;
    }
    EXPECT_EQ(manager.downloadCount(), downloads);
}

TEST_F(WebImageTest, APlaceholderStaysWhenThePictureIsMissingDamagedOrTooLarge)
{
    // These fail at different points: a 404, bytes that are no picture, one frame that is too
    // large, frames too large only in sum, and sides of 2^32 - 1, whose product does not fit a
    // signed 64-bit number.
    for (const char* path : {"/pic/missing.png", "/pic/text.png", "/pic/huge.png", "/pic/wide.gif", "/pic/frames.gif",
                             "/pic/largest.png"}) {
        auto view = UIImageView::create(CGRectMake(0, 0, 60, 60));
        bool answered = false;
        std::optional<NSError> failure;
        WebImage::setImageWithURL(view, server.url(path), placeholder,
                                  [&](std::shared_ptr<UIImage> image, const std::optional<NSError>& error,
                                      WebImageCacheType, const std::string&) {
                                      answered = true;
                                      failure = error;
                                      EXPECT_EQ(image, nullptr);
                                  });
        EXPECT_EQ(view->image(), placeholder) << "the placeholder shows at once";
        ASSERT_TRUE(waitFor([&] { return answered; })) << path;
        EXPECT_TRUE(failure.has_value()) << path;
        // Checked again after the answer, since a failed load must leave the placeholder in place
        // rather than clear the view.
        EXPECT_EQ(view->image(), placeholder) << path;
    }
    // A picture from the network is decoded up to a budget of pixels, every frame counted.
    ASSERT_LE(int64_t{64} * 64 * 1000, WebImageCache::kMaximumPixels);
    // The two bounds place the budget at 4,096,000 pixels or more and below 10,485,760. A single
    // frame of frames.gif has 1,048,576 pixels and would fit, so it is the sum over its ten frames
    // that gets it refused.
    ASSERT_GT(int64_t{1024} * 1024 * 10, WebImageCache::kMaximumPixels);
    auto view = UIImageView::create(CGRectMake(0, 0, 60, 60));
    std::shared_ptr<UIImage> shown;
    WebImage::setImageWithURL(view, server.url("/pic/budget.gif"), placeholder,
                              [&](std::shared_ptr<UIImage> image, const std::optional<NSError>&, WebImageCacheType,
                                  const std::string&) { shown = image; });
    // A refused picture would leave `shown` null and fail this wait, so passing it means that
    // exactly 64 * 64 * 1000 pixels were accepted.
    ASSERT_TRUE(waitFor([&] { return shown != nullptr; }));
    EXPECT_EQ(shown->pixelWidth(), 64);
}

TEST_F(WebImageTest, TheSecondLoadComesFromTheCacheWithoutARequest)
{
    // One address is loaded three times, and the order matters: the network load fills both
    // caches, the second load finds the picture in memory, and the third reads the file once
    // memory is cleared. The hit count stays at 1 throughout.
    const std::string url = server.url("/pic/a.png");
    auto first = UIImageView::create(CGRectMake(0, 0, 60, 60));
    // Starts as a type this load must not report, so the check below cannot pass on the initial
    // value. The later loads start from None for the same reason.
    WebImageCacheType firstType = WebImageCacheType::Memory;
    bool loaded = false;
    WebImage::setImageWithURL(
        first, url, placeholder,
        [&](std::shared_ptr<UIImage>, const std::optional<NSError>&, WebImageCacheType type, const std::string&) {
            firstType = type;
            loaded = true;
        });
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    EXPECT_EQ(firstType, WebImageCacheType::None);
    ASSERT_NE(first->image(), placeholder);
    EXPECT_EQ(first->image()->size(), CGSizeMake(6, 4));
    EXPECT_EQ(hits.load(), 1);

    // Memory: answered before the call returns.
    auto second = UIImageView::create(CGRectMake(0, 0, 60, 60));
    WebImageCacheType secondType = WebImageCacheType::None;
    WebImage::setImageWithURL(second, url, placeholder,
                              [&](std::shared_ptr<UIImage>, const std::optional<NSError>&, WebImageCacheType type,
                                  const std::string&) { secondType = type; });
    EXPECT_EQ(secondType, WebImageCacheType::Memory);
    // This compares pointers: the memory cache hands out the same picture object, not a second
    // decoding of it.
    EXPECT_EQ(second->image(), first->image());

    // Disk: the file is named by the MD5 of the address, under Library/Caches.
    auto& cache = WebImageCache::sharedImageCache();
    // The file may still be on its way to disk when the completion has run, so the path is not
    // read until pending writes are done.
    cache.waitForDiskWrites();
    const std::string file = cache.defaultCachePathForKey(url);
    EXPECT_EQ(file, NSFileManager::cachesDirectory() + "/WebImageCache/" + md5Hex(url));
    // The file holds the bytes as the server sent them, not a new encoding of the decoded picture.
    EXPECT_EQ(NSFileManager::defaultManager().contentsAtPath(file), png);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The mask drops the file type bits from the mode and leaves the permissions: read and write
    // for the owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u); // like every other file of the home
    // Leaves the file in place, so the next load has to be answered from disk.
    cache.clearMemory();
    auto button = UIButton::create(CGRectMake(0, 0, 40, 40));
    WebImageCacheType buttonType = WebImageCacheType::None;
    WebImage::setImageWithURL(button, url, UIControlStateNormal, placeholder,
                              [&](std::shared_ptr<UIImage>, const std::optional<NSError>&, WebImageCacheType type,
                                  const std::string&) { buttonType = type; });
    // Disk: read and decoded on a worker, so the placeholder shows until a later turn.
    EXPECT_EQ(button->imageForState(UIControlStateNormal), placeholder);
    ASSERT_TRUE(waitFor([&] { return buttonType == WebImageCacheType::Disk; }));
    EXPECT_EQ(button->imageForState(UIControlStateNormal)->size(), CGSizeMake(6, 4));
    EXPECT_EQ(hits.load(), 1);

    // Size and clearing, each with a completion on the main queue.
    std::optional<std::pair<unsigned long, unsigned long long>> size;
    cache.calculateSizeWithCompletionBlock([&](unsigned long count, unsigned long long total) {
        size = {count, total};
    });
    ASSERT_TRUE(waitFor([&] { return size.has_value(); }));
    // Set-up emptied the disk and this test cached one address, so there is one file, as long as
    // the PNG served.
    EXPECT_EQ(size->first, 1u);
    EXPECT_EQ(size->second, png.size());
    bool cleared = false;
    cache.clearDiskOnCompletion([&] { cleared = true; });
    ASSERT_TRUE(waitFor([&] { return cleared; }));
    EXPECT_EQ(cache.getSize(), 0u);
}

TEST_F(WebImageTest, AReusedViewShowsOnlyItsLatestPicture)
{
    auto view = UIImageView::create(CGRectMake(0, 0, 60, 60));
    // Both loads share this counter, so a cancelled load that still answered would raise it to 2.
    int answers = 0;
    auto count = [&](std::shared_ptr<UIImage>, const std::optional<NSError>&, WebImageCacheType, const std::string&) {
        ++answers;
    };
    WebImage::setImageWithURL(view, server.url("/pic/a.png"), placeholder, count);
    WebImage::setImageWithURL(view, server.url("/pic/missing.png"), placeholder, count);
    EXPECT_EQ(WebImage::imageURL(view), server.url("/pic/missing.png"));
    ASSERT_TRUE(waitFor([&] { return answers == 1; }));
    // The wait above ends at the first answer. This gives a late one from the cancelled load time
    // to turn up before the count is checked again.
    letRepliesArrive();
    EXPECT_EQ(answers, 1) << "the first load was cancelled";
    EXPECT_EQ(view->image(), placeholder) << "the earlier picture never lands on the reused view";
}

// A picture downloaded, or read from disk at a later launch, for an image view on screen is decoded
// and scaled to the view on a worker before it is shown: the frame that first shows it makes no
// copy, and the manager runs until it is shown.
TEST_F(WebImageTest, ADownloadedOrDiskPictureIsShownOnceItIsScaledForItsView)
{
    // The view has to be in a visible window, as the scaled copy is prepared for a view on screen.
    auto window = UIWindow::create(CGRectMake(0, 0, 200, 200));
    window->makeKeyAndVisible();
    for (const WebImageCacheType expected : {WebImageCacheType::None, WebImageCacheType::Disk}) {
        // Nothing is pending on the first pass. On the second, the file from the first must be
        // complete and memory empty, or the load would not be answered from disk.
        WebImageCache::sharedImageCache().waitForDiskWrites();
        WebImageCache::sharedImageCache().clearMemory();
        auto view = UIImageView::create(CGRectMake(0, 0, 60, 40));
        window->addSubview(view);
        int answers = 0;
        WebImageCacheType answeredType = WebImageCacheType::Memory;
        WebImage::setImageWithURL(view, server.url("/pic/b.png"), nullptr,
                                  [&](std::shared_ptr<UIImage> image, const std::optional<NSError>&,
                                      WebImageCacheType type, const std::string&) {
                                      ++answers;
                                      answeredType = type;
                                      EXPECT_EQ(view->image(), image) << "shown before its completion runs";
                                      // Drawing inside the completion is the first drawing of the
                                      // picture. One more hit and no new miss mean that the scaled
                                      // copy already existed.
                                      const auto before = ImageDrawing::scaledPictureStats();
                                      UIRenderer::renderToImage(*window, UIScreen::mainScreen().scale());
                                      const auto after = ImageDrawing::scaledPictureStats();
                                      EXPECT_EQ(after.misses, before.misses);
                                      EXPECT_EQ(after.hits, before.hits + 1)
                                          << "drawn from its copy, made before it shows";
                                  });
        EXPECT_EQ(view->image(), nullptr) << "not decoded in the call";
        // Waits for the manager to go idle instead of for the answer, so the checks that follow
        // also prove it was not idle before the picture was shown.
        ASSERT_TRUE(waitFor([&] { return !WebImageManager::sharedManager().isRunning(); }));
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(answeredType, expected);
        ASSERT_NE(view->image(), nullptr);
        // A view left in the window would be drawn on the next pass too and spoil its count of
        // exactly one hit.
        view->removeFromSuperview();
    }
    EXPECT_EQ(hits.load(), 1) << "the second came from disk";
}

} // namespace
