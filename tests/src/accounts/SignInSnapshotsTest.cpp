// Renders the sign-in and registration screens at 375 x 667 and 320 x 568 into
// $TRAVONIX_SNAPSHOT_DIR (skipped when unset), so that a person can look at them.
#include "LoginScreenTest.h"

#include "accounts/AdciceViewController.h"
#include "accounts/BlindAccountViewController.h"
#include "accounts/ForgetPasswordViewController.h"
#include "accounts/LoginViewController.h"
#include "accounts/RegisterForthViewController.h"
#include "accounts/RegisterSecondViewController.h"
#include "accounts/RegisterThirdViewController.h"
#include "accounts/RegisterViewController.h"
#include "accounts/WeChatLoginViewController.h"

#include <cstdlib>

namespace {

class SignInSnapshotsTest : public LoginScreenTest, public ::testing::WithParamInterface<CGSize> {
protected:
    void SetUp() override
    {
        LoginScreenTest::SetUp();
        if (!std::getenv("TRAVONIX_SNAPSHOT_DIR"))
            GTEST_SKIP() << "set TRAVONIX_SNAPSHOT_DIR to write the pictures";
        useScreenSize(GetParam());
    }
    // Shows `screen` alone in its own navigation stack and writes its picture.
    void write(const std::shared_ptr<UIViewController>& screen, const std::string& name)
    {
        present(screen);
        advance(1);
        snapshotIfAsked(name);
        root->dismissViewControllerAnimated(false);
        settle();
    }
};

TEST_P(SignInSnapshotsTest, EveryScreen)
{
    write(LoginViewController::create(), "login");
    for (long type : {0, 1, 2}) {
        auto registration = RegisterViewController::create({.type = type == 0   ? UserRole::PersonalTraveller
                                                                    : type == 1 ? UserRole::TourGuide
                                                                                : UserRole::Company});
        write(registration, "register-" + std::to_string(type));
    }
    write(RegisterSecondViewController::create({}), "register-step2");
    write(RegisterThirdViewController::create({}), "register-step3");
    write(RegisterForthViewController::create({}), "register-step4");
    for (long userType : {1, 3}) {
        auto reset =
            ForgetPasswordViewController::create({.userType = *UserRoles::fromServerText(std::to_string(userType))});
        write(reset, "forget-password-" + std::to_string(userType));
    }
    for (long loginType : {1, 2}) {
        auto binding =
            WeChatLoginViewController::create({.LoginType = *UserRoles::fromServerText(std::to_string(loginType))});
        write(binding, "phone-binding-" + std::to_string(loginType));
    }
    write(AdciceViewController::create(), "agreement");
    write(BlindAccountViewController::create(), "social-binding");
}

INSTANTIATE_TEST_SUITE_P(BothPhoneSizes, SignInSnapshotsTest,
                         ::testing::Values(CGSizeMake(375, 667), CGSizeMake(320, 568)));

} // namespace
