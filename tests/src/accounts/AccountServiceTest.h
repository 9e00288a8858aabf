#pragma once

#include "SandboxFixture.h"

#include "AccountRoutes.h"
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

    // The code the sandbox last sent to a telephone number or e-mail address.
    std::string sentCode(const std::string& target)
    {
        return sandbox->withState([&](SandboxState& state) {
            for (const auto& entry : state.table("accounts.codes"))
                if (entry.value("target", "") == target)
                    return entry.value("code", "");
            return std::string();
        });
    }
};
