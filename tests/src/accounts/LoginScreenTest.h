#pragma once

#include "ScreenTest.h"

#include "AccountRoutes.h"
#include "NSRunLoop.h"
#include "PushKit.h"
#include "SandboxModules.h"
#include "SandboxServer.h"
#include "SocialShareKit.h"
#include "UINavigationController.h"
#include "app/AppScreens.h"
#include "common/AccountManager.h"
#include "net/NXServerConfig.h"

#include <memory>
#include <string>

// Screens of the sign-in flow against the sandbox in the process, with fresh kits and nobody signed in.
class LoginScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        AppScreens::registerAll();
        SocialShareKit::sharedManager().reset();
        PushKit::shared().reset();
        AccountManager::saveLoginStatus(false);
        AccountManager::clearUserInfo();
        sandbox = std::make_unique<SandboxServer>();
        registerAllModules(*sandbox);
        ASSERT_TRUE(sandbox->start());
        NXServerConfig::setOverride(sandbox->host(), std::to_string(sandbox->port()));
    }
    void TearDown() override
    {
        sandbox->stop();
        NXServerConfig::clearOverride();
        SocialShareKit::sharedManager().reset();
        PushKit::shared().reset();
        AccountManager::saveLoginStatus(false);
        AccountManager::clearUserInfo();
        ScreenTest::TearDown();
    }

    // Presents `screen` modally in a navigation controller over a plain root screen.
    std::shared_ptr<UINavigationController> present(const std::shared_ptr<UIViewController>& screen)
    {
        root = UIViewController::create();
        show(root);
        auto navigation = UINavigationController::initWithRootViewController(screen);
        root->presentViewController(navigation, false);
        settle();
        return navigation;
    }

    // Turns the main loop (network replies) until the condition holds.
    bool waitFor(const std::function<bool()>& condition, double limit = 10.0)
    {
        const bool met = NSRunLoop::mainRunLoop().runUntil(condition, limit);
        settle();
        return met;
    }
    bool waitForText(const std::string& text)
    {
        return waitFor([&] { return showsText(text); });
    }

    std::string sentCode(const std::string& target)
    {
        return sandbox->withState([&](SandboxState& state) {
            for (const auto& entry : state.table("accounts.codes"))
                if (entry.value("target", "") == target)
                    return entry.value("code", "");
            return std::string();
        });
    }
    nlohmann::json lastParameters(const std::string& path) const
    {
        nlohmann::json last;
        for (auto& record : sandbox->receivedRequests())
            if (record.path == "/travonix" + path)
                last = record.parameters;
        return last;
    }
    static void pointAtClosedPort() { NXServerConfig::setOverride("127.0.0.1", "1"); }

    std::unique_ptr<SandboxServer> sandbox;
    std::shared_ptr<UIViewController> root;
};
