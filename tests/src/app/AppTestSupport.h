#pragma once

#include "SandboxFixture.h"
#include "ScreenTest.h"

#include "NSUserDefaults.h"
#include "PushKit.h"
#include "SocialShareKit.h"
#include "WeChatKit.h"
#include "orders/payment/PayManager.h"

#include <memory>
#include <string>

// A screen test with fresh client kits, no signed-in user and, on request, the sandbox server in
// the process with the application pointed at it.
class AppScreenTest : public WithSandbox<ScreenTest> {
protected:
    void SetUp() override
    {
        WithSandbox::SetUp();
        resetKits();
        // The defaults file outlives a test: start each one as a fresh install.
        auto& defaults = NSUserDefaults::standardUserDefaults();
        defaults.removeObjectForKey("appVersion");
        defaults.removeObjectForKey("uploadDay");
        defaults.synchronize();
    }
    void TearDown() override
    {
        resetKits();
        WithSandbox::TearDown();
    }

    static void resetKits()
    {
        SocialShareKit::sharedManager().reset();
        WeChatKit::reset();
        PushKit::shared().reset();
        PayManager::reset();
    }
};
