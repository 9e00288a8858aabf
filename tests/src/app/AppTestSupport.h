#pragma once

#include "ScreenTest.h"

#include "NSUserDefaults.h"
#include "PushKit.h"
#include "SandboxModules.h"
#include "SandboxServer.h"
#include "SocialShareKit.h"
#include "WeChatKit.h"
#include "common/AccountManager.h"
#include "net/NXServerConfig.h"
#include "orders/payment/PayManager.h"

#include <memory>
#include <string>

// A screen test with fresh client kits, no signed-in user and, on request, the sandbox server in
// the process with the application pointed at it.
class AppScreenTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        resetKits();
        AccountManager::saveLoginStatus(false);
        AccountManager::clearUserInfo();
        // The defaults file outlives a test: start each one as a fresh install.
        auto& defaults = NSUserDefaults::standardUserDefaults();
        defaults.removeObjectForKey("appVersion");
        defaults.removeObjectForKey("uploadDay");
        defaults.synchronize();
    }
    void TearDown() override
    {
        if (sandbox) {
            sandbox->stop();
            NXServerConfig::clearOverride();
        }
        resetKits();
        AccountManager::clearUserInfo();
        ScreenTest::TearDown();
    }

    static void resetKits()
    {
        SocialShareKit::sharedManager().reset();
        WeChatKit::reset();
        PushKit::shared().reset();
        PayManager::reset();
    }

    void startSandbox()
    {
        sandbox = std::make_unique<SandboxServer>();
        registerAllModules(*sandbox);
        ASSERT_TRUE(sandbox->start());
        NXServerConfig::setOverride(sandbox->host(), std::to_string(sandbox->port()));
    }

    std::unique_ptr<SandboxServer> sandbox;
};
