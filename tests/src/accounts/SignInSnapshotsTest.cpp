// The sign-in and registration screens at 375 x 667 and 320 x 568: each shows its title and its
// buttons, and no text runs off the screen or is cut short. The pictures are written when asked.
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

#include <string>
#include <vector>

namespace {

class SignInSnapshotsTest : public LoginScreenTest, public ::testing::WithParamInterface<CGSize> {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and the parameter's size applied after it, so the
        // screens a test creates later are laid out for that size.
        LoginScreenTest::SetUp();
        useScreenSize(GetParam());
    }
    // Shows `screen` alone in its own navigation stack, checks that it shows `texts` and that its
    // texts fit, and writes its picture.
    void write(const std::shared_ptr<UIViewController>& screen, const std::string& name,
               const std::vector<std::string>& texts)
    {
        // The screens of one test run share the fixture, so each is presented, given a second to
        // appear, and dismissed again before the next call. The picture is taken before the check,
        // and the check is an EXPECT, so a screen whose texts do not fit still leaves its picture
        // and the screens after it still run.
        present(screen);
        advance(1);
        snapshotIfAsked(name);
        EXPECT_TRUE(showsTextsThatFit(texts)) << name;
        root->dismissViewControllerAnimated(false);
        settle();
    }
};

TEST_P(SignInSnapshotsTest, EveryScreen)
{
    write(LoginViewController::create(), "login", {"登录", "注册", "动态密码登录", "忘记密码？", "第三方登录"});
    // Indexed by the loop's `type`, whose order belongs to this test: 0 personal traveller, 1 tour
    // guide, 2 company. The segment numbers in RegistrationScreenTest put the company at 1 and the
    // guide at 2.
    const char* titles[] = {"注册", "导游注册", "企业注册(1)"};
    for (long type : {0, 1, 2}) {
        auto registration = RegisterViewController::create({.type = type == 0   ? UserRole::PersonalTraveller
                                                                    : type == 1 ? UserRole::TourGuide
                                                                                : UserRole::Company});
        // A company goes on to steps 2 to 4, so its first step offers 下一步 and the agreement line
        // is expected on step 4. The other two kinds register on this one screen and must show the
        // agreement here.
        write(registration, "register-" + std::to_string(type),
              {titles[type], "获取验证码", type == 2 ? "下一步" : "我已经阅读和同意使用条款和隐私政策"});
    }
    write(RegisterSecondViewController::create({}), "register-step2", {"企业注册(2)", "下一步"});
    write(RegisterThirdViewController::create({}), "register-step3", {"企业注册(3)", "下一步"});
    write(RegisterForthViewController::create({}), "register-step4",
          {"企业注册(4)", "注册", "我已经阅读和同意使用条款和隐私政策"});
    // The role is made from its server text, here "1" and "3". The result is dereferenced at once,
    // so a number added to this list must be one that fromServerText accepts.
    for (long userType : {1, 3}) {
        auto reset =
            ForgetPasswordViewController::create({.userType = *UserRoles::fromServerText(std::to_string(userType))});
        write(reset, "forget-password-" + std::to_string(userType), {"忘记密码", "获取验证码", "确定"});
    }
    for (long loginType : {1, 2}) {
        auto binding =
            WeChatLoginViewController::create({.LoginType = *UserRoles::fromServerText(std::to_string(loginType))});
        write(binding, "phone-binding-" + std::to_string(loginType),
              {"绑定手机号", "获取验证码", "确定", "我已经阅读和同意使用条款和隐私政策"});
    }
    write(AdciceViewController::create(), "agreement", {"用户注册协议"});
    write(BlindAccountViewController::create(), "social-binding", {"其他账号绑定", "微信", "QQ", "微博"});
}

INSTANTIATE_TEST_SUITE_P(BothPhoneSizes, SignInSnapshotsTest,
                         ::testing::Values(CGSizeMake(375, 667), CGSizeMake(320, 568)));

} // namespace
