/*
 * Drives the shared UIApplication through launch, URL handling, remote notifications, background
 * changes, the status bar and root changes, and checks what the delegate, the windows and the bars
 * see of it. RecordingDelegate turns the callbacks it overrides, apart from the window getter,
 * into strings in one list, so that order and arguments can be compared as plain text. The
 * application is one object reached by reference, so its settings are shared state. Work put off
 * to a later turn arrives only once the test advances the clock.
 */
#include "ControllerTestSupport.h"

#include "NSNotificationCenter.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// An application delegate that writes down what it is told.
class RecordingDelegate : public UIApplicationDelegate {
public:
    // Null until launching has finished, because the window is made in that callback.
    std::shared_ptr<UIWindow> window() const override { return m_window; }

    bool didFinishLaunchingWithOptions(UIApplication& application, const nlohmann::json&) override
    {
        calls.emplace_back("didFinishLaunching");
        m_window = UIWindow::create();
        m_window->setRootViewController(UINavigationController::initWithRootViewController(UIViewController::create()));
        m_window->makeKeyAndVisible();
        application.registerUserNotificationSettings(UIUserNotificationTypeBadge | UIUserNotificationTypeSound |
                                                     UIUserNotificationTypeAlert);
        // The token does not come back from this call; it arrives through the token callback on a
        // later turn.
        application.registerForRemoteNotifications();
        return true;
    }
    bool openURL(UIApplication&, const std::string& url, const nlohmann::json& options) override
    {
        // The options object may lack the source key, and then the entry simply ends in a space
        // after the URL.
        calls.push_back("openURL " + url + " " + options.value(UIApplicationOpenURLOptionsSourceApplicationKey, ""));
        return url.rfind("wx", 0) == 0;
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const std::string& token) override
    {
        // Only the length is recorded, so the expected entry does not depend on the token's
        // content.
        calls.push_back("token " + std::to_string(token.size()));
    }
    void didReceiveRemoteNotification(UIApplication&, const nlohmann::json& userInfo,
                                      std::function<void(UIBackgroundFetchResult)> completion) override
    {
        calls.push_back("notification " + userInfo.value("type", ""));
        // Completing before returning lets receiveRemoteNotification hand this result straight
        // back to its caller.
        completion(UIBackgroundFetchResult::NewData);
    }
    void applicationDidBecomeActive(UIApplication&) override { calls.push_back("active"); }

    std::vector<std::string> calls;

private:
    std::shared_ptr<UIWindow> m_window;
};

class ApplicationTest : public ScreenTest {
protected:
    UIApplication& app = UIApplication::sharedApplication();
};

TEST_F(ApplicationTest, LaunchingRunsTheDelegateThenBecomesActive)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    EXPECT_TRUE(app.launchWithDelegate(delegate));
    // The exact match also proves that no token has been delivered yet during launch.
    EXPECT_THAT(delegate->calls, ElementsAre("didFinishLaunching", "active"));
    EXPECT_EQ(app.applicationState(), UIApplicationState::Active);
    EXPECT_EQ(app.keyWindow(), delegate->window());
    EXPECT_EQ(app.delegate(), delegate);
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
    // The three types are separate bits: badge 1, sound 2 and alert 4 make 7.
    EXPECT_EQ(app.registeredNotificationTypes(), 7u);

    // No time passes, but the queued turn runs.
    clock->advance(0);
    EXPECT_EQ(delegate->calls.back(), "token 32") << "the token comes on a later turn";

    EXPECT_TRUE(app.handleOpenURL("wx1234://pay/?returnKey=1", "com.tencent.xin"));
    EXPECT_FALSE(app.handleOpenURL("safepay://result"));
    // Two URLs were handled just before, so the first of them is the last entry but one.
    EXPECT_EQ(delegate->calls[delegate->calls.size() - 2], "openURL wx1234://pay/?returnKey=1 com.tencent.xin");
    EXPECT_EQ(app.receiveRemoteNotification({{"type", "2"}}), UIBackgroundFetchResult::NewData);
    EXPECT_EQ(delegate->calls.back(), "notification 2");

    int resigned = 0;
    // The block counts through a reference to resigned, which is declared first and so outlives
    // the observation.
    auto observation = NotificationObservation(NSNotificationCenter::defaultCenter().addObserverForName(
        UIApplicationWillResignActiveNotification, nullptr, [&](const NSNotification&) { ++resigned; }));
    app.enterBackground();
    EXPECT_EQ(resigned, 1);
    EXPECT_EQ(app.applicationState(), UIApplicationState::Background);
    app.enterForeground();
    // The last entry was "notification 2", so this must be a fresh call and not the one from
    // launch.
    EXPECT_EQ(delegate->calls.back(), "active");
}

TEST_F(ApplicationTest, OpeningURLsIsRecordedAndHandedToTheOpener)
{
    std::vector<std::string> handed;
    app.setURLOpener([&](const std::string& url) { handed.push_back(url); });

    EXPECT_TRUE(app.openURL("https://example.com/update"));
    EXPECT_TRUE(app.openURL("tel://400-000-0000"));
    EXPECT_FALSE(app.openURL("weixin://")) << "not installed";
    // Refused URLs are listed here too, while the opener below gets only the accepted ones.
    EXPECT_THAT(app.openedURLs(), ElementsAre("https://example.com/update", "tel://400-000-0000", "weixin://"));
    EXPECT_THAT(handed, ElementsAre("https://example.com/update", "tel://400-000-0000"));

    EXPECT_FALSE(app.canOpenURL("weixin://"));
    app.setURLSchemeAvailable("weixin", true);
    // Schemes compare without regard to case: it was made available in lower case and is asked for
    // in capitals.
    EXPECT_TRUE(app.canOpenURL("WEIXIN://"));
    EXPECT_FALSE(app.canOpenURL("not a url"));
    // Queries are kept as they were written, with their case, and even when they are no URL.
    EXPECT_THAT(app.canOpenURLQueries(), ElementsAre("weixin://", "WEIXIN://", "not a url"));
}

TEST_F(ApplicationTest, StatusBarAndBadge)
{
    app.setApplicationIconBadgeNumber(3);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
    app.setStatusBarStyle(UIStatusBarStyle::LightContent);
    EXPECT_EQ(app.statusBarStyle(), UIStatusBarStyle::LightContent);

    auto stack = UINavigationController::initWithRootViewController(UIViewController::create());
    show(stack);
    EXPECT_EQ(stack->navigationBar()->frame().origin.y, 20);
    EXPECT_EQ(app.statusBarFrame(), CGRectMake(0, 0, 375, 20));
    app.setStatusBarHidden(true);
    // Nothing asks for layout in between, so hiding the status bar must move the navigation bar by
    // itself.
    EXPECT_EQ(stack->navigationBar()->frame().origin.y, 0) << "the bar moves up into the status bar's place";
    EXPECT_EQ(app.statusBarFrame(), CGRectZero);
}

TEST_F(ApplicationTest, TheKeyWindowAndOverlaysOverEverything)
{
    auto stack = UINavigationController::initWithRootViewController(UIViewController::create());
    show(stack);
    EXPECT_TRUE(window->isKeyWindow());
    auto overlay = UIView::create(window->bounds());
    window->addSubview(overlay);
    EXPECT_EQ(UITouchSimulator::tapAt(*window, {187, 40}), overlay) << "over the navigation bar";

    // A new root goes beneath the overlay.
    auto next = UIViewController::create();
    window->setRootViewController(next);
    // Subviews run from back to front, so the first is the lowest and the last is on top.
    EXPECT_EQ(window->subviews().front(), next->view());
    EXPECT_EQ(window->subviews().back(), overlay);
    EXPECT_FALSE(stack->isVisible());
    EXPECT_TRUE(next->isVisible());
}

} // namespace
