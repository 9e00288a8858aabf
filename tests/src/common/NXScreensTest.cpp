// The login gate, the one-button system alert, text sizing and the picture helpers.
#include "PlatformTest.h"

#include "CGContext.h"
#include "UIAlertController.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UINavigationController.h"
#include "UITouchSimulator.h"
#include "UIWindow.h"
#include "accounts/LoginViewController.h"
#include "app/AppScreens.h"
#include "common/AccountManager.h"
#include "common/NXFiles.h"
#include "common/NXPictures.h"
#include "common/NXScreens.h"
#include "common/NXText.h"

#include <gtest/gtest.h>

namespace {

// Each test starts signed out, with a window whose root controller's view holds a box that holds
// the button. The button sits two levels below that view, so finding its controller takes more
// than a look at the direct parent.
class NXScreensTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        AppScreens::registerAll();
        // Login state is reached through static calls and not held by the fixture, so it is
        // cleared here and again in TearDown. Otherwise a test that signs a user in would change
        // what the next one sees.
        AccountManager::saveLoginStatus(false);
        AccountManager::clearUserInfo();
        window = UIWindow::create();
        screen = UIViewController::create();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        button = UIView::create(CGRect{{10, 10}, {40, 40}});
        auto box = UIView::create(CGRect{{0, 100}, {200, 200}});
        box->addSubview(button);
        screen->view()->addSubview(box);
    }
    void TearDown() override
    {
        AccountManager::saveLoginStatus(false);
        AccountManager::clearUserInfo();
        window.reset();
        PlatformTest::TearDown();
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<UIView> button;
};

TEST_F(NXScreensTest, GatePresentsTheLoginScreenWhenSignedOut)
{
    EXPECT_FALSE(NXScreens::loginStateHandlingWithView(button));
    // The login screen comes wrapped in a navigation controller. A cast to the wrong type gives
    // null, so each cast is asserted before it is used.
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(screen->presentedViewController());
    ASSERT_TRUE(navigation);
    auto login = std::dynamic_pointer_cast<LoginViewController>(navigation->topViewController());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->modalTransitionStyle(), UIModalTransitionStyle::FlipHorizontal);
    // The view's controller is still the one below, even while that one presents the login screen.
    EXPECT_EQ(NXScreens::viewControllerOfView(button), screen);
}

TEST_F(NXScreensTest, GateLetsASignedInUserThrough)
{
    TouristModel user;
    user.userId = "8";
    // Saving the user also marks it as signed in: SetUp cleared the status and nothing else sets
    // it before the gate opens.
    ASSERT_TRUE(AccountManager::saveLoginUser(user));
    EXPECT_TRUE(NXScreens::loginStateHandlingWithView(button));
    EXPECT_FALSE(screen->presentedViewController());
    // A flag without a readable profile is a signed-out user.
    AccountManager::clearUserInfo();
    EXPECT_FALSE(NXScreens::loginStateHandlingWithView(button));
    EXPECT_TRUE(screen->presentedViewController());
}

TEST_F(NXScreensTest, GateWithoutAControllerPresentsNothing)
{
    // This view has no superview, so no controller can be found from it. The gate still answers
    // false, as it does for null.
    auto loose = UIView::create();
    EXPECT_FALSE(NXScreens::loginStateHandlingWithView(loose));
    EXPECT_FALSE(NXScreens::loginStateHandlingWithView(nullptr));
    // The window has a controller that could present, but the gate must not fall back on it.
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(NXScreensTest, SystemAlertFillsMissingTextsAndCallsItsHandler)
{
    int calls = 0;
    NXScreens::showSystemAlertViewWithController(screen, std::nullopt, std::nullopt, std::nullopt,
                                                 [&calls](UIAlertAction*) { ++calls; });
    auto alert = std::dynamic_pointer_cast<UIAlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "温馨提示");
    EXPECT_EQ(alert->message(), "");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "确定");
    // Moves the test clock on so that the alert has finished appearing before the tap. The second
    // step gives the tap's effects time to run before the calls are counted.
    clock->advance(1.0);
    ASSERT_TRUE(UITouchSimulator::tap(alert->buttonForAction(alert->actions()[0].get())));
    clock->advance(1.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(NXScreensTest, TextSizeGrowsWithTheTextAndWrapsInTheLimit)
{
    const UIFont font = UIFont::systemFontOfSize(14);
    const CGSize one = NXText::sizeOfText("保障", font, {1000, 1000});
    const CGSize longer = NXText::sizeOfText("保障保障保障保障", font, {1000, 1000});
    EXPECT_GT(one.width, 0);
    EXPECT_GT(longer.width, one.width);
    // The same eight characters that fit a limit of 1000 must break at 40, so the height grows
    // while the width stays inside the limit.
    const CGSize wrapped = NXText::sizeOfText("保障保障保障保障", font, {40, 1000});
    EXPECT_LE(wrapped.width, 40);
    EXPECT_GT(wrapped.height, longer.height);
}

TEST_F(NXScreensTest, PictureHelpers)
{
    // Only the size of the rectangle counts: its origin of 5, 5 adds nothing to the 20 by 10
    // pixels.
    auto red = NXPictures::ImageWithColor(UIColor::rgb(255, 0, 0), CGRect{{5, 5}, {20, 10}});
    ASSERT_TRUE(red);
    EXPECT_EQ(red->pixelWidth(), 20);
    EXPECT_EQ(red->pixelHeight(), 10);
    auto small = NXPictures::scale(red, {8, 4}, 0.9);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->pixelWidth(), 8);

    // A sharp edge between white and black softens under the blur; far from it nothing changes.
    UIGraphicsBeginImageContextWithOptions({40, 10}, false, 1.0);
    CGContextRef c = UIGraphicsGetCurrentContext();
    CGContextSetFillColorWithColor(c, UIColor::whiteColor());
    CGContextFillRect(c, CGRectMake(0, 0, 40, 10));
    CGContextSetFillColorWithColor(c, UIColor::blackColor());
    // Black covers the right half, so the edge lies between columns 19 and 20.
    CGContextFillRect(c, CGRectMake(20, 0, 20, 10));
    auto edge = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    std::shared_ptr<UIImage> result;
    // The blurred picture arrives through a callback, so the test has to wait for it before
    // reading pixels.
    NXPictures::GaussianBlur(edge, 2.0, [&result](std::shared_ptr<UIImage> image) { result = std::move(image); });
    ASSERT_TRUE(waitFor([&] { return result != nullptr; }));
    ASSERT_EQ(result->pixelWidth(), 40);
    // Pixels are packed with red in the top byte and alpha in the lowest, so these two values are
    // opaque white and opaque black. Columns 2 and 37 lie too far from the edge for a radius of 2
    // to reach.
    EXPECT_EQ(result->pixelAt(2, 5), 0xFFFFFFFFu);
    EXPECT_EQ(result->pixelAt(37, 5), 0x000000FFu);
    // Column 19 was pure white, 255 in red. A value well inside both ends shows that black was
    // mixed in.
    const uint32_t edgeRed = result->pixelAt(19, 5) >> 24;
    EXPECT_GT(edgeRed, 40u);
    EXPECT_LT(edgeRed, 215u);

    auto path = NXFiles::saveImage(red, "photo.jpg", "1024");
    ASSERT_TRUE(path);
    EXPECT_TRUE(UIImage::imageWithContentsOfFile(*path));
    // A file name or a folder that climbs with two dots is refused, so nothing is written outside
    // the picture folder.
    EXPECT_FALSE(NXFiles::saveImage(red, "../photo.jpg", "1024"));
    EXPECT_FALSE(NXFiles::saveImage(red, "photo.jpg", ".."));
}

} // namespace
