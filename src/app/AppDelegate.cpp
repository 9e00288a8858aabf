/*
 * Starts the application and routes system events to the parts that handle them. Launch restores
 * the signed-in user, configures sharing, payment and push, shows either the guide pages or the
 * main frame, and queues a version check that may end in an update alert. Later events arrive
 * through the other entry points: a push can refresh the stored profile, a sign-out with a reason
 * raises an alert, and an opened URL goes to sharing or payment. NSUserDefaults carries two values
 * between launches: the last version run and the day of the last optional update reminder.
 */
#include "app/AppDelegate.h"

#include "Dispatch.h"
#include "NSBundle.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"
#include "NSRunLoop.h"
#include "NSUserDefaults.h"
#include "PushKit.h"
#include "SocialShareKit.h"
#include "UIAlertAction.h"
#include "UIAlertController.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "WeakSelf.h"
#include "app/AppScreens.h"
#include "app/GuidePageController.h"
#include "app/RootViewController.h"
#include "app/VersionReply.h"
#include "common/AccountManager.h"
#include "common/AppKitSettings.h"
#include "common/ModelMapping.h"
#include "common/NXDates.h"
#include "orders/payment/PayManager.h"
#include "ui/DesignSpace.h"
#include "ui/RQAlertView.h"
#include "usercenter/UserCenterSignedIn.h"
#include "usercenter/UserInfoCore.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

constexpr const char* kAppVersionKey = "appVersion";
constexpr const char* kUploadDayKey = "uploadDay";

// Splits a version at its dots into numbers: "1.10.2" gives {1, 10, 2} and "1..3" gives {1, 0, 3}.
// Characters other than digits and dots are skipped without ending the number, so "2b1" gives
// {21}. An empty string gives {0}.
std::vector<long> numericParts(const std::string& version)
{
    std::vector<long> parts;
    long value = 0;
    bool inNumber = false;
    // The added dot closes the last part, which would otherwise never be pushed.
    for (char c : version + ".") {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            // The cap keeps a long run of digits from growing until the multiplication overflows a
            // 64-bit long.
            value = std::min(value * 10 + (c - '0'), 1'000'000'000L);
            inNumber = true;
        } else if (c == '.') {
            parts.push_back(inNumber ? value : 0);
            value = 0;
            inNumber = false;
        }
    }
    return parts;
}

std::string currentVersion()
{
    return NSBundle::mainBundle().objectForInfoDictionaryKey("CFBundleShortVersionString");
}

} // namespace

// Compares part by part as numbers, so "1.10" is greater than "1.9", which a text comparison would
// get wrong. With nothing stored, as on a first launch, the current version counts as greater.
bool AppDelegate::isVersionGreater(const std::string& current, const std::optional<std::string>& stored)
{
    if (!stored)
        return true;
    std::vector<long> a = numericParts(current);
    std::vector<long> b = numericParts(*stored);
    const size_t length = std::max(a.size(), b.size());
    // Pads the shorter list with zeros so that "2.0" and "2.0.0" are equal; without this the
    // longer vector would compare as greater.
    a.resize(length, 0);
    b.resize(length, 0);
    return a > b;
}

bool AppDelegate::didFinishLaunchingWithOptions(UIApplication& application, const nlohmann::json& launchOptions)
{
    (void)application;
    // The account and the screen registrations are set up before creatRootViewController builds
    // the first screen.
    AccountManager::loadSignedInUser();
    AppScreens::registerAll();

    auto& share = SocialShareKit::sharedManager();
    share.setAppKey(AppKitSettings::socialShareAppKey());
    const std::string landingPage = AppKitSettings::shareLandingPage();
    share.setPlatform("wechat", {AppKitSettings::weChatAppId(), AppKitSettings::weChatAppSecret(), landingPage});
    share.setPlatform("qq", {AppKitSettings::qqAppId(), AppKitSettings::qqAppKey(), landingPage});
    share.setPlatform(
        "sina", {AppKitSettings::weiboAppKey(), AppKitSettings::weiboAppSecret(), AppKitSettings::weiboRedirectURL()});
    PayManager::registerApp();

    m_window = UIWindow::create(UIScreen::mainScreen().bounds());
    m_window->setBackgroundColor(UIColor::whiteColor());
    m_window->makeKeyAndVisible();
    // Needs m_window to exist, since it installs the root controller on it.
    creatRootViewController();

    auto& push = PushKit::shared();
    push.registerForRemoteNotificationTypes(UIUserNotificationTypeBadge | UIUserNotificationTypeSound |
                                            UIUserNotificationTypeAlert);
    push.setupWithOption(launchOptions, AppKitSettings::pushAppKey(), "iOS", false);

    m_signedOutObservation = NotificationObservation(NSNotificationCenter::defaultCenter().addObserverForName(
        kLoginFailureNotification, nullptr, weakAction(this, &AppDelegate::signedOut)));

    // Queued rather than called, so the check starts only after this launch method has returned to
    // the main loop.
    dispatch_async(dispatch_get_main_queue(), weakAction(this, &AppDelegate::requestCurrentVersion));
    return true;
}

void AppDelegate::creatRootViewController()
{
    auto& defaults = NSUserDefaults::standardUserDefaults();
    const std::string version = currentVersion();
    std::shared_ptr<UIViewController> root;
    // The guide pages appear on a first launch and after a move to a higher version. The same or a
    // lower version goes straight to the main frame, and a lower one is stored too, so a later
    // upgrade shows the guide again.
    if (isVersionGreater(version, defaults.stringForKey(kAppVersionKey)))
        root = GuidePageController::create();
    else
        root = RootViewController::create();
    // Stored before the guide pages are seen: a process that ends during them shows the tab frame next.
    defaults.setObject(version, kAppVersionKey);
    defaults.synchronize();
    m_window->setRootViewController(root);
}

void AppDelegate::requestCurrentVersion()
{
    m_versionTask = VersionReply::retrieveVersion(currentVersion(), weakAction(this, &AppDelegate::versionAnswered));
}

void AppDelegate::versionAnswered(const Expected<VersionReply>& reply)
{
    // A failed check is only logged; the person sees nothing and the next launch asks again.
    if (!reply)
        return NSLog("error == " + reply.error().localizedDescription);
    handleVersionReply(*reply);
}

void AppDelegate::handleVersionReply(const VersionReply& reply)
{
    const std::string& status = reply.status;
    const std::string& content = reply.updateinfo;
    const std::string& title = reply.reserved1;
    const std::string& url = reply.url;
    // Status "1" offers a single labelled button, and its handler ignores the index, so any answer
    // opens the address. Status "2" adds a button to decline and appears at most once a day. Other
    // statuses show nothing.
    if (status == "1") {
        RQAlertView::create()->showAlertViewWithContent(content, title, "立即更新", "", false,
                                                        [url](long) { openUpdateAddress(url); });
    } else if (status == "2" && judgeTodayIsCanRemind()) {
        // The day check comes second in the condition because it also records today; asked for
        // another status, it would use up the day's reminder.
        RQAlertView::create()->showAlertViewWithContent(content, title, "立即更新", "暂不提醒", false,
                                                        [url](long index) {
                                                            if (index == 0)
                                                                openUpdateAddress(url);
                                                        });
    }
}

void AppDelegate::openUpdateAddress(const std::string& url)
{
    // Only web addresses leave the application; anything else in the reply is ignored.
    std::string scheme = url.substr(0, url.find(':'));
    // Lowercasing lets "HTTPS" match as well. The lambda takes an unsigned char because
    // std::tolower is undefined for negative values.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    // Without a colon the scheme is the whole text, and the search for "://" rejects it. An "ftp"
    // address fails the scheme test.
    if (url.find("://") == std::string::npos || (scheme != "http" && scheme != "https"))
        return;
    UIApplication::sharedApplication().openURL(url);
}

// Answers whether today's reminder is still unused and, if so, uses it up: the first call on a day
// returns true and stores the date, later calls that day return false. Call it only when the
// reminder will really be shown.
bool AppDelegate::judgeTodayIsCanRemind()
{
    auto& defaults = NSUserDefaults::standardUserDefaults();
    const std::string today = NXDates::dateToString(NSRunLoop::mainRunLoop().now(), "yyyy-MM-dd");
    if (defaults.stringForKey(kUploadDayKey) == today)
        return false;
    defaults.setObject(today, kUploadDayKey);
    defaults.synchronize();
    return true;
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(UIApplication& application,
                                                                   const std::string& deviceToken)
{
    (void)application;
    PushKit::shared().registerDeviceToken(deviceToken);
}

void AppDelegate::didReceiveRemoteNotification(UIApplication& application, const nlohmann::json& userInfo,
                                               std::function<void(UIBackgroundFetchResult)> completionHandler)
{
    (void)application;
    // Posted for every push, whatever its type, before the payload is looked at.
    NSNotificationCenter::defaultCenter().postNotificationName(KReceivesMessageNotification);
    // An account's review changed: what it is now is the server's profile, never the notification.
    if (userInfo.is_object() && ModelMapping::textOf(userInfo.value("type", nlohmann::json())) == "2")
        refreshSignedInProfile();
    PushKit::shared().handleRemoteNotification(userInfo);
    // An empty std::function would throw when called. The handler runs at once and does not wait
    // for a profile refresh started above.
    if (completionHandler)
        completionHandler(UIBackgroundFetchResult::NewData);
}

void AppDelegate::refreshSignedInProfile()
{
    const auto user = AccountManager::signedInUser();
    // Without a login, a user and a user id there is no profile to ask for.
    if (!AccountManager::loginStatus() || !user || !user->userId)
        return;
    // Copied so that the reply can be matched against the user who was signed in when the request
    // was sent, even if the account changes in between.
    const std::string userId = *user->userId;
    UserInfoCore::requestUserInfoWithUserId(userId, user->userRole(), [userId](const Expected<TouristModel>& model) {
        if (!model)
            return NSLog("profile refresh failed: " + model.error().localizedDescription);
        // A reply for a user who has signed out meanwhile stores nothing.
        if (model->userId == userId && UserCenterSignedIn::isStillSignedIn(userId))
            AccountManager::archiverUserModel(*model);
    });
}

// A sign-out the server caused carries its words: they are told over the screen the person is on,
// with the sign-in offered there.
void AppDelegate::signedOut(const NSNotification& notification)
{
    // A sign-out notification without a reason in text form ends here without an alert.
    const auto reason = notification.userInfo.find(kLogoutReasonKey);
    if (reason == notification.userInfo.end() || !reason->is_string() || !m_window)
        return;
    auto top = m_window->rootViewController();
    // Follows the chain of presented controllers to the one on top, because UIKit does not present
    // from a controller that is already presenting another.
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    if (!top)
        return;
    auto alert = UIAlertController::alertControllerWithTitle("温馨提示", reason->get<std::string>(),
                                                             UIAlertControllerStyle::Alert);
    alert->addAction(UIAlertAction::actionWithTitle("取消", UIAlertActionStyle::Cancel));
    // The screen is held weakly, so the alert does not keep it alive; if it has gone by the time
    // of the tap, nothing is presented.
    alert->addAction(UIAlertAction::actionWithTitle("登录", UIAlertActionStyle::Default,
                                                    [where = std::weak_ptr<UIViewController>(top)](UIAlertAction*) {
                                                        if (auto screen = where.lock())
                                                            UserCenterSignedIn::presentLogin(*screen);
                                                    }));
    top->presentViewController(alert, true);
}

bool AppDelegate::openURL(UIApplication& application, const std::string& url, const nlohmann::json& options)
{
    (void)application;
    (void)options;
    // The share kit is asked first, and PayManager sees only the URLs it did not take.
    const bool taken = SocialShareKit::sharedManager().handleOpenURL(url);
    if (!taken)
        PayManager::handleOpenURL(url);
    return taken;
}

void AppDelegate::applicationDidBecomeActive(UIApplication& application)
{
    (void)application;
    SocialShareKit::sharedManager().applicationDidBecomeActive();
}
