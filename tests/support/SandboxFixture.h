#pragma once

#include "PlatformTest.h"
#include "SandboxModules.h"
#include "SandboxServer.h"
#include "common/AccountManager.h"
#include "net/NXServerConfig.h"

#include <memory>
#include <string>

// A test with the sandbox server running in the process on a free port, the application pointed at
// it, and no signed-in user.
class SandboxFixture : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        sandbox = std::make_unique<SandboxServer>();
        registerAllModules(*sandbox);
        ASSERT_TRUE(sandbox->start());
        NXServerConfig::setOverride(sandbox->host(), std::to_string(sandbox->port()));
        resetAccountStore();
    }
    void TearDown() override
    {
        sandbox->stop();
        NXServerConfig::clearOverride();
        resetAccountStore();
        PlatformTest::TearDown();
    }

    static void resetAccountStore()
    {
        AccountManager::saveLoginStatus(false);
        AccountManager::clearUserInfo();
    }

    std::unique_ptr<SandboxServer> sandbox;
};
