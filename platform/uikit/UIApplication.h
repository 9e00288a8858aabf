#pragma once

#include "UIApplicationDelegate.h"
#include "UIGeometry.h"
#include "UIResponder.h"
#include "UIStatusBar.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class UIWindow;

inline constexpr const char* UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* UIApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* UIApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";

enum class UIApplicationState { Active, Inactive, Background };

enum UIUserNotificationType : unsigned {
    UIUserNotificationTypeNone = 0,
    UIUserNotificationTypeBadge = 1u << 0,
    UIUserNotificationTypeSound = 1u << 1,
    UIUserNotificationTypeAlert = 1u << 2,
};

// The running application, one per process: its delegate, windows and key window, the status
// bar, the icon badge, remote-notification registration, and the doors to the outside. URLs it
// is asked to open are recorded (tests read them) and handed to an opener that the desktop
// shell installs; canOpenURL answers from the schemes marked available. Returning URLs and
// remote notifications come in through handleOpenURL and receiveRemoteNotification.
class UIApplication : public UIResponder {
public:
    static UIApplication& sharedApplication();

    // Lifecycle: sets the delegate, runs didFinishLaunchingWithOptions, then becomes active.
    bool launchWithDelegate(std::shared_ptr<UIApplicationDelegate> delegate,
                            const nlohmann::json& launchOptions = nlohmann::json::object());
    const std::shared_ptr<UIApplicationDelegate>& delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) { m_delegate = std::move(delegate); }
    UIApplicationState applicationState() const { return m_state; }
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void terminate();

    // Windows: the key window receives touches and typing; the others are kept weakly.
    std::shared_ptr<UIWindow> keyWindow() const { return m_keyWindow.lock(); }
    void setKeyWindow(const std::shared_ptr<UIWindow>& window);
    std::vector<std::shared_ptr<UIWindow>> windows() const;

    UIStatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(UIStatusBarStyle style, bool animated = false);
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    // Bars below the status bar move up or down: the windows are laid out again.
    void setStatusBarHidden(bool hidden, UIStatusBarAnimation animation = UIStatusBarAnimation::None);
    // The status bar's area on the screen (empty while hidden).
    CGRect statusBarFrame() const;

    long applicationIconBadgeNumber() const { return m_iconBadgeNumber; }
    void setApplicationIconBadgeNumber(long number) { m_iconBadgeNumber = number < 0 ? 0 : number; }

    // Opening URLs. Every request is recorded; an available scheme goes to the opener.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return m_openedURLs; }
    const std::vector<std::string>& canOpenURLQueries() const { return m_canOpenQueries; }
    // Schemes answered yes by canOpenURL: "http", "https", "tel", "mailto" and "sms" at first;
    // the kit stand-ins and tests mark applications as installed ("weixin", "alipay", ...).
    void setURLSchemeAvailable(const std::string& scheme, bool available);
    using URLOpener = std::function<void(const std::string& url)>;
    void setURLOpener(URLOpener opener) { m_urlOpener = std::move(opener); }

    // Remote notifications. Registration is recorded and answered on the next turn of the main
    // loop with a stand-in device token through the delegate.
    void registerUserNotificationSettings(unsigned types);
    unsigned registeredNotificationTypes() const { return m_notificationTypes; }
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return m_registeredForRemote; }
    int remoteNotificationRegistrationCount() const { return m_remoteRegistrations; }
    static std::string standInDeviceToken();

    // From outside: a URL handed back by another application (offered to the delegate's
    // openURL; answers what it answers), and a remote notification's payload (handed to the
    // delegate; answers the result it reported, if it called its completion).
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication = "");
    std::optional<UIBackgroundFetchResult> receiveRemoteNotification(const nlohmann::json& payload);

    // Back to a fresh application: no delegate or windows, nothing recorded (between tests).
    void reset();

private:
    UIApplication();
    void relayoutWindows();

    std::shared_ptr<UIApplicationDelegate> m_delegate;
    UIApplicationState m_state = UIApplicationState::Inactive;
    std::weak_ptr<UIWindow> m_keyWindow;
    std::vector<std::weak_ptr<UIWindow>> m_windows;
    UIStatusBarStyle m_statusBarStyle = UIStatusBarStyle::Default;
    bool m_statusBarHidden = false;
    long m_iconBadgeNumber = 0;
    std::vector<std::string> m_openedURLs;
    std::vector<std::string> m_canOpenQueries;
    std::set<std::string> m_availableSchemes;
    URLOpener m_urlOpener;
    unsigned m_notificationTypes = UIUserNotificationTypeNone;
    bool m_registeredForRemote = false;
    int m_remoteRegistrations = 0;
};
