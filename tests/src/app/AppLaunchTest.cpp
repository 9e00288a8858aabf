/*
 * Launches the whole application again and again inside one test and checks what the new delegate
 * does: which root screen it shows, how it configures the kits, when it shows the update alert,
 * and where notifications and returning URLs go. A launch resets the shared application and builds
 * a new delegate and window, while the user defaults stay, so a second launch behaves like a later
 * start on the same phone. Tests of the version check start the sandbox and choose its answer
 * before launching, because the request goes out during the launch.
 */
#include "AppTestSupport.h"

#include "AccountStore.h"
#include "NSNotificationCenter.h"
#include "NSURLSession.h"
#include "NSUserDefaults.h"
#include "UIApplication.h"
#include "UITabBarController.h"
#include "app/AppDelegate.h"
#include "app/GuidePageController.h"
#include "app/RootViewController.h"
#include "common/AppKitSettings.h"
#include "ui/RQAlertView.h"

namespace {

class AppLaunchTest : public AppScreenTest {
protected:
    // Answers the version check with `status` (and a fixed text, title and address).
    void answerVersion(const std::string& status, const std::string& url = "https://update.travonix.example/app")
    {
        // The sandbox must have been started. Registering the path again replaces the answer for
        // later launches, and the texts are captured by value because the handler runs after this
        // function has returned.
        sandbox->addSignedEndpoint("/application/retrieveVersion", [status, url](const SandboxRequest&, SandboxState&) {
            return SandboxReply::ok(
                {{"status", status}, {"updateinfo", "修复了已知问题"}, {"reserved1", "发现新版本"}, {"url", url}});
        });
    }

    // A launch as the platform does it: a fresh application running a new delegate.
    void launch()
    {
        // The old screens leave their window before the application they belong to is reset.
        if (window)
            window->setRootViewController(nullptr);
        UIApplication::sharedApplication().reset();
        delegate = std::make_shared<AppDelegate>();
        UIApplication::sharedApplication().launchWithDelegate(delegate);
        // The fixture's window becomes the one this launch made, so root() and the later checks
        // look at the new screens instead of the previous launch's.
        window = delegate->window();
        settle();
    }

    // Launches and waits until the version check's reply has been handled.
    void launchAndCheckVersion()
    {
        launch();
        ASSERT_NE(delegate->versionTask(), nullptr);
        // Completed says that the transfer is over, whatever the answer was. The settle after it
        // lets the application act on the reply, so that a test may then trust the absence of an
        // alert.
        ASSERT_TRUE(
            waitFor([&] { return delegate->versionTask()->state() == NSURLSessionDataTask::State::Completed; }));
        settle();
    }

    std::shared_ptr<UIViewController> root() const { return window->rootViewController(); }

    std::shared_ptr<AppDelegate> delegate;
};

TEST_F(AppLaunchTest, FirstLaunchShowsTheGuidePagesAndTheNextOneTheTabFrame)
{
    launch();
    EXPECT_NE(std::dynamic_pointer_cast<GuidePageController>(root()), nullptr);
    // The fixture's SetUp removed this key, which made the launch a first one. The launch stores
    // the running version, and that is why the next launch goes to the tabs.
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("appVersion"), "1.0.0");
    EXPECT_EQ(window, UIApplication::sharedApplication().keyWindow());

    launch();
    EXPECT_NE(std::dynamic_pointer_cast<RootViewController>(root()), nullptr);
}

TEST_F(AppLaunchTest, AnUpdateShowsTheGuidePagesComparingVersionsByNumber)
{
    // Older than the running 1.0.0, so this launch counts as an update.
    NSUserDefaults::standardUserDefaults().setObject("0.9.5", "appVersion");
    launch();
    EXPECT_NE(std::dynamic_pointer_cast<GuidePageController>(root()), nullptr);

    struct Case {
        const char* current;
        std::optional<std::string> stored;
        bool greater;
    };
    // The parts are compared as numbers: 1.10.0 is above 1.9.0 because 10 > 9, though as text
    // "1.10.0" sorts first. A missing part counts as zero, so 1.3 is not above 1.3.0 while 1.3.1
    // is above 1.3. With no stored version, the current one counts as greater.
    const Case cases[] = {
        {"1.3.0", "1.2.0", true}, {"1.10.0", "1.9.0", true}, {"1.9.0", "1.10.0", false},  {"1.3.0", "1.3.0", false},
        {"1.3", "1.3.0", false},  {"1.3.1", "1.3", true},    {"2.0", std::nullopt, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppDelegate::isVersionGreater(c.current, c.stored), c.greater)
            << c.current << " vs " << c.stored.value_or("none");
}

TEST_F(AppLaunchTest, TheLaunchConfiguresTheKitsFromTheSettingsFile)
{
    launch();
    const auto& share = SocialShareKit::sharedManager();
    EXPECT_EQ(share.appKey(), AppKitSettings::socialShareAppKey());
    EXPECT_FALSE(share.appKey().empty());
    ASSERT_TRUE(share.platformConfig("wechat"));
    EXPECT_EQ(share.platformConfig("wechat")->appKey, AppKitSettings::weChatAppId());
    EXPECT_EQ(share.platformConfig("qq")->appSecret, AppKitSettings::qqAppKey());
    EXPECT_EQ(share.platformConfig("sina")->redirectURL, AppKitSettings::weiboRedirectURL());
    EXPECT_EQ(WeChatKit::registeredAppId(), AppKitSettings::weChatAppId());

    const auto& push = PushKit::shared();
    // The types are bit flags, and equality demands exactly these three, no more and no fewer.
    EXPECT_EQ(push.registeredTypes(),
              UIUserNotificationTypeBadge | UIUserNotificationTypeSound | UIUserNotificationTypeAlert);
    ASSERT_TRUE(push.setup());
    EXPECT_EQ(push.setup()->channel, "iOS");
    EXPECT_FALSE(push.setup()->apsForProduction);
    EXPECT_EQ(push.setup()->appKey, AppKitSettings::pushAppKey());
    // The token issued by the application has travelled through the delegate to the push kit.
    EXPECT_EQ(push.deviceToken(), UIApplication::standInDeviceToken());
    // SetUp reset the kits, so the count covers this launch alone: becoming active is reported
    // once.
    EXPECT_EQ(share.becameActiveCount(), 1);
}

TEST_F(AppLaunchTest, TheForcedUpdateAlertComesOnEveryLaunchAndOpensOnlyWebAddresses)
{
    startSandbox();
    answerVersion("1");
    launchAndCheckVersion();
    ASSERT_NE(find<RQAlertView>(), nullptr);
    EXPECT_TRUE(showsText("发现新版本"));
    EXPECT_TRUE(showsText("修复了已知问题"));
    // Status "1" leaves no way to put the update off; status "2", tested below, adds this button.
    EXPECT_EQ(button("暂不提醒"), nullptr);
    tap("立即更新");
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(),
              std::vector<std::string>{"https://update.travonix.example/app"});
    // The last request received is the version check of this launch, and it carries the same
    // version that the launch stores in the defaults.
    const auto request = sandbox->receivedRequests().back();
    EXPECT_EQ(request.parameters.value("versionno", ""), "1.0.0");
    EXPECT_EQ(request.parameters.value("clientType", ""), "1");

    launchAndCheckVersion();
    EXPECT_NE(find<RQAlertView>(), nullptr);

    // The alert still appears with such an address, but its button must not hand a non-web scheme
    // to the system. The empty list also shows that a relaunch forgets the address opened after
    // the first launch.
    answerVersion("1", "javascript:alert(1)");
    launchAndCheckVersion();
    ASSERT_NE(find<RQAlertView>(), nullptr);
    tap("立即更新");
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().empty());
}

TEST_F(AppLaunchTest, TheOptionalUpdateAlertComesOnceACalendarDay)
{
    startSandbox();
    answerVersion("2");
    launchAndCheckVersion();
    ASSERT_NE(find<RQAlertView>(), nullptr);
    ASSERT_NE(button("立即更新"), nullptr);
    tap("暂不提醒");
    EXPECT_EQ(find<RQAlertView>(), nullptr);
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().empty());
    // The day is kept in the defaults, which outlive the launch; the next launch on the same day
    // therefore stays silent.
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults().stringForKey("uploadDay").has_value());

    launchAndCheckVersion();
    EXPECT_EQ(find<RQAlertView>(), nullptr);

    // A full day moves the test's clock on to the next calendar day, and the alert is due again.
    clock->advance(24 * 60 * 60);
    launchAndCheckVersion();
    ASSERT_NE(find<RQAlertView>(), nullptr);
    tap("立即更新");
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs().size(), 1u);
}

TEST_F(AppLaunchTest, OtherStatusesAndFailuresShowNothing)
{
    startSandbox();
    answerVersion("0");
    launchAndCheckVersion();
    EXPECT_EQ(find<RQAlertView>(), nullptr);
    // The refusal carries the status that would force an update, so this shows that the status of
    // a failed reply is not acted on.
    sandbox->addSignedEndpoint("/application/retrieveVersion", [](const SandboxRequest&, SandboxState&) {
        return SandboxReply::failure("600", "暂无数据", {{"status", "1"}});
    });
    launchAndCheckVersion();
    EXPECT_EQ(find<RQAlertView>(), nullptr);
}

// A notification is an event, never the account's state: an account-review notification ("type"
// "2") has the profile asked of the server again, and what the server says is what is stored.
TEST_F(AppLaunchTest, ARemoteNotificationPostsTheEventAndTypeTwoRefreshesTheProfileFromTheServer)
{
    startSandbox();
    // Changes the account in the sandbox's own store, behind the application's back. The
    // application can learn of it only by asking for the profile again.
    auto serverStatus = [&](const char* status) {
        sandbox->withState(
            [&](SandboxState& state) { (*state.store<AccountStore>().userWithId("2"))["status"] = status; });
    };
    launch();
    int events = 0;
    NotificationObservation observation(NSNotificationCenter::defaultCenter().addObserverForName(
        KReceivesMessageNotification, nullptr, [&](const NSNotification&) { ++events; }));
    auto& application = UIApplication::sharedApplication();
    auto profileAsks = [&] { return requestsTo("/user/getUserInfo").size(); };
    // Waits until no transfer is under way before anything is counted, so a count of zero asks
    // means that none was sent and not that one is still travelling.
    auto repliesArrived = [&] {
        EXPECT_TRUE(waitFor([] { return NSURLSession::transfersInFlight() == 0; }));
        settle();
    };

    EXPECT_EQ(application.receiveRemoteNotification({{"type", "2"}}), UIBackgroundFetchResult::NewData);
    repliesArrived();
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(AccountManager::signedInUser().has_value());
    EXPECT_EQ(profileAsks(), 0u) << "nobody signed in to ask for";

    serverStatus("2");
    signIn("2", "2", false);
    application.receiveRemoteNotification({{"aps", {{"alert", "你好"}}}});
    repliesArrived();
    EXPECT_EQ(profileAsks(), 0u);
    // The type comes as a number here and as text in the other calls; both forms must be
    // understood.
    application.receiveRemoteNotification({{"type", 2}});
    repliesArrived();
    ASSERT_EQ(profileAsks(), 1u);
    // The profile was fetched again, yet the status stays "2": the notification itself approves
    // nothing.
    EXPECT_EQ(AccountManager::signedInUser()->status, "2") << "the server has not approved the account";
    EXPECT_FALSE(AccountManager::accountPass());

    serverStatus("1");
    application.receiveRemoteNotification({{"type", "2"}});
    repliesArrived();
    ASSERT_EQ(profileAsks(), 2u);
    EXPECT_EQ(AccountManager::signedInUser()->status, "1");
    EXPECT_TRUE(AccountManager::accountPass());
    // Four notifications were received: type "2" with nobody signed in, one with an alert only,
    // the number 2, and type "2" after the approval. All four posted the event, but only the last
    // two asked for the profile. Index 1 below is the alert-only one.
    EXPECT_EQ(events, 4);
    ASSERT_EQ(PushKit::shared().handledPayloads().size(), 4u);
    EXPECT_EQ(PushKit::shared().handledPayloads()[1]["aps"]["alert"], "你好");
}

TEST_F(AppLaunchTest, ReturningURLsGoToTheShareKitFirstThenToPayment)
{
    launch();
    auto& application = UIApplication::sharedApplication();
    const std::string wechat = "wx" + AppKitSettings::weChatAppId();

    EXPECT_TRUE(application.handleOpenURL(wechat + "://oauth?code=abc&state=login"));
    EXPECT_TRUE(application.handleOpenURL("tencent" + AppKitSettings::qqAppId() + "://response_from_qq?source=qq"));
    EXPECT_TRUE(PayManager::offeredURLs().empty());

    // The share kit does not take payment addresses, so they go on to PayManager. The result is
    // false even though PayManager was offered them.
    EXPECT_FALSE(application.handleOpenURL(wechat + "://pay/?returnKey=&ret=0"));
    EXPECT_FALSE(application.handleOpenURL("travonixalipay://safepay/?memo=ok"));
    EXPECT_EQ(PayManager::offeredURLs(),
              (std::vector<std::string>{wechat + "://pay/?returnKey=&ret=0", "travonixalipay://safepay/?memo=ok"}));
    // The share kit saw all four addresses, PayManager only the two left over, which proves the
    // order of asking.
    EXPECT_EQ(SocialShareKit::sharedManager().offeredURLs().size(), 4u);
}

} // namespace
