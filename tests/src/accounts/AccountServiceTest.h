#pragma once

#include "SandboxFixture.h"

#include "AccountStore.h"
#include "PushKit.h"

#include <string>

// Account service tests against the sandbox: its sample accounts (password "abc12345") and the codes
// it "sends".
class AccountServiceTest : public SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        PushKit::shared().reset();
    }
    void TearDown() override
    {
        PushKit::shared().reset();
        setVerificationCodeLifetime(300);
        SandboxFixture::TearDown();
    }

    static constexpr const char* kPassword = "abc12345";
};
