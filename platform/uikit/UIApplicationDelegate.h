#pragma once

#include "NSError.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

class UIApplication;
class UIWindow;

enum class UIBackgroundFetchResult { NewData, NoData, Failed };

inline constexpr const char* UIApplicationOpenURLOptionsSourceApplicationKey =
    "UIApplicationOpenURLOptionsSourceApplicationKey";
inline constexpr const char* UIApplicationLaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";
inline constexpr const char* UIApplicationLaunchOptionsRemoteNotificationKey =
    "UIApplicationLaunchOptionsRemoteNotificationKey";

// What the application tells its delegate over its life; every operation is optional. The
// delegate usually owns the window (window()).
class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;

    // The application's window, through which other code reaches it to add overlays.
    virtual std::shared_ptr<UIWindow> window() const { return nullptr; }

    virtual bool didFinishLaunchingWithOptions(UIApplication& application, const nlohmann::json& launchOptions)
    {
        (void)application;
        (void)launchOptions;
        return true;
    }
    // A URL handed back by another application (payment, social login). `options` may carry
    // UIApplicationOpenURLOptionsSourceApplicationKey. Answers whether it was handled.
    virtual bool openURL(UIApplication& application, const std::string& url, const nlohmann::json& options)
    {
        (void)application;
        (void)url;
        (void)options;
        return false;
    }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication& application,
                                                                  const std::string& deviceToken)
    {
        (void)application;
        (void)deviceToken;
    }
    virtual void didFailToRegisterForRemoteNotificationsWithError(UIApplication& application, const NSError& error)
    {
        (void)application;
        (void)error;
    }
    // A remote notification; the delegate calls `completionHandler` once with what it fetched.
    virtual void didReceiveRemoteNotification(UIApplication& application, const nlohmann::json& userInfo,
                                              std::function<void(UIBackgroundFetchResult)> completionHandler)
    {
        (void)application;
        (void)userInfo;
        if (completionHandler)
            completionHandler(UIBackgroundFetchResult::NoData);
    }
    virtual void applicationDidBecomeActive(UIApplication& application) { (void)application; }
    virtual void applicationWillResignActive(UIApplication& application) { (void)application; }
    virtual void applicationDidEnterBackground(UIApplication& application) { (void)application; }
    virtual void applicationWillEnterForeground(UIApplication& application) { (void)application; }
    virtual void applicationWillTerminate(UIApplication& application) { (void)application; }
};
