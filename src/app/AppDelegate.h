#pragma once

#include "NSNotificationCenter.h"
#include "UIApplicationDelegate.h"
#include "UIResponder.h"
#include "common/RemoteNotifications.h"
#include "net/Expected.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

class NSURLSessionDataTask;
class UIWindow;
struct VersionReply;

// The application delegate: configures the outside kits, makes the one window and chooses its root
// (guide pages after an install or update, else the tab frame), registers for remote notifications,
// asks the server once per launch for the current version, turns remote notifications into an
// application event (an account's approval into a refresh of the profile from the server), tells
// the person when the server has ended their session and offers the sign-in where they are, and
// routes returning URLs to the share kit, then to payment.
class AppDelegate : public UIResponder, public UIApplicationDelegate {
public:
    std::shared_ptr<UIWindow> window() const override { return m_window; }

    bool didFinishLaunchingWithOptions(UIApplication& application, const nlohmann::json& launchOptions) override;
    void creatRootViewController();
    void requestCurrentVersion();
    bool judgeTodayIsCanRemind();

    void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication& application,
                                                          const std::string& deviceToken) override;
    void didReceiveRemoteNotification(UIApplication& application, const nlohmann::json& userInfo,
                                      std::function<void(UIBackgroundFetchResult)> completionHandler) override;
    bool openURL(UIApplication& application, const std::string& url, const nlohmann::json& options) override;
    void applicationDidBecomeActive(UIApplication& application) override;

    // Whether version `current` is newer than `stored`, comparing the numeric parts in order
    // ("1.10.0" > "1.9.0"); a missing stored version counts as older.
    static bool isVersionGreater(const std::string& current, const std::optional<std::string>& stored);

    // This launch's version check (nullptr before it is sent).
    const std::shared_ptr<NSURLSessionDataTask>& versionTask() const { return m_versionTask; }

private:
    void versionAnswered(const Expected<VersionReply>& reply);
    void handleVersionReply(const VersionReply& reply);
    static void openUpdateAddress(const std::string& url);
    void signedOut(const NSNotification& notification);
    static void refreshSignedInProfile();

    std::shared_ptr<UIWindow> m_window;
    std::shared_ptr<NSURLSessionDataTask> m_versionTask;
    NotificationObservation m_signedOutObservation;
};
