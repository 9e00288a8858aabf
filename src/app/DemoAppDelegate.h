#pragma once

#include "UIApplicationDelegate.h"

#include <memory>

class UITabBarController;

// The demonstration that runs until the application's real frame exists: a window whose root is
// a tab bar controller with five navigation stacks of plain screens ("首页", "保障", "商城",
// "消息", "个人中心"), theme-blue opaque navigation bars and a tab bar with drawn icons.
class DemoAppDelegate : public UIApplicationDelegate {
public:
    std::shared_ptr<UIWindow> window() const override { return m_window; }
    bool didFinishLaunchingWithOptions(UIApplication& application, const nlohmann::json& launchOptions) override;

    const std::shared_ptr<UITabBarController>& tabBarController() const { return m_tabs; }

private:
    std::shared_ptr<UIWindow> m_window;
    std::shared_ptr<UITabBarController> m_tabs;
};
