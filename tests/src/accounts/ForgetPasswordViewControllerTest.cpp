#include "LoginScreenTest.h"

#include "UIButton.h"
#include "UINavigationController.h"
#include "accounts/ForgetPasswordViewController.h"
#include "accounts/LoginCore.h"
#include "accounts/LoginViewController.h"

#include <string>

namespace {

class ForgetPasswordViewControllerTest : public LoginScreenTest {
protected:
    void open(UserRole userType)
    {
        auto login = LoginViewController::create();
        navigation = present(login);
        screen = ForgetPasswordViewController::create();
        screen->userType = userType;
        navigation->pushViewController(screen, false);
        settle();
    }
    std::shared_ptr<UITextField> field(long tag)
    {
        return std::dynamic_pointer_cast<UITextField>(screen->view()->viewWithTag(tag));
    }
    void fill(const std::string& account, const std::string& code, const std::string& password,
              const std::string& again)
    {
        for (long tag = 10; tag <= 13; ++tag)
            field(tag)->setText("");
        type(field(10), account);
        type(field(11), code);
        type(field(12), password);
        type(field(13), again);
    }
    bool signsIn(const std::string& account, const std::string& password, bool company)
    {
        int done = 0;
        bool ok = false;
        auto success = [&] { ok = true, done = 1; };
        auto failed = [&](const NSError&) { done = 1; };
        if (company)
            LoginCore::loginAppWithEmail(account, password, success, failed);
        else
            LoginCore::loginAppWithAccount(account, password, "1", success, failed);
        waitFor([&] { return done != 0; });
        return ok;
    }

    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<ForgetPasswordViewController> screen;
};

TEST_F(ForgetPasswordViewControllerTest, ChecksRunInOrder)
{
    open(UserRole::PersonalTraveller);
    struct Case {
        const char* account;
        const char* password;
        const char* again;
        const char* toast;
    };
    const Case cases[] = {
        {"1380013800", "abc123", "abc123", "请输入正确的手机号码"},
        {"13800138001", "abc12", "abc12", "密码由6-16位数组、字母和特殊符号组成"},
        {"13800138001", "abcdefghij1234567", "abcdefghij1234567", "密码由6-16位数组、字母和特殊符号组成"},
        {"13800138001", "abc 123", "abc 124", "您输入的密码不一致"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        fill(c.account, "123456", c.password, c.again);
        EXPECT_TRUE(screen->sureBtn()->isEnabled());
        tap(screen->sureBtn());
        EXPECT_TRUE(showsText(c.toast));
        advance(2.5);
    }
}

TEST_F(ForgetPasswordViewControllerTest, PersonResetsWithTheSmsCodeAndSignsInWithTheNewPassword)
{
    open(UserRole::PersonalTraveller);
    type(field(10), "13800138001");
    tap(screen->codeBtn());
    EXPECT_EQ(screen->codeBtn()->currentTitle(), "59s");
    ASSERT_TRUE(waitForText("验证码已发送"));
    // The toast covers the lower buttons while it shows.
    advance(2.5);
    EXPECT_EQ(lastParameters("/user/getCheckCode")["type"], "2");

    // A wrong code: the countdown ends at once so a new code can be asked for.
    type(field(11), "000000");
    type(field(12), "newpass1");
    type(field(13), "newpass1");
    EXPECT_TRUE(tap(screen->sureBtn()));
    ASSERT_TRUE(waitFor([&] { return !screen->isCountingDown(); }));
    EXPECT_EQ(screen->codeBtn()->currentTitle(), "重新获取");
    EXPECT_TRUE(screen->codeBtn()->isEnabled());
    advance(2.5);

    field(11)->setText("");
    type(field(11), sentCode("13800138001"));
    tap(screen->sureBtn());
    ASSERT_TRUE(waitForText("设置成功"));
    EXPECT_FALSE(AccountManager::loginStatus());
    advance(0.5);
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(navigation->topViewController()));
    EXPECT_TRUE(signsIn("13800138001", "newpass1", false));
}

TEST_F(ForgetPasswordViewControllerTest, CompanyResetsWithTheEmailCode)
{
    open(UserRole::Company);
    EXPECT_EQ(field(10)->placeholder(), "请输入邮箱账号");
    type(field(10), "13800138001");
    tap(screen->codeBtn());
    EXPECT_TRUE(showsText("请输入正确的邮箱账号"));
    advance(2.5);
    field(10)->setText("");
    type(field(10), "company@travonix.test");
    tap(screen->codeBtn());
    ASSERT_TRUE(waitForText("验证码已发送"));
    // The toast covers the lower buttons while it shows.
    advance(2.5);
    type(field(11), sentCode("company@travonix.test"));
    type(field(12), "company99");
    type(field(13), "company99");
    EXPECT_TRUE(tap(screen->sureBtn()));
    ASSERT_TRUE(waitForText("设置成功"));
    EXPECT_TRUE(signsIn("company@travonix.test", "company99", true));
}

} // namespace
