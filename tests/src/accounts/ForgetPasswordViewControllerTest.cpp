/*
 * Drives the password reset screen through its visible fields, buttons and toasts, once as a
 * personal traveller with a phone number and once as a company with an email address. The fixture
 * puts the reset screen on top of a login screen, finds fields by their placeholder, and ends a
 * reset by signing in through LoginCore, which shows that the server took the new password. A test
 * has to open the screen before it touches a field, and lets a toast run out before it taps on.
 */
#include "LoginScreenTest.h"

#include "UIButton.h"
#include "UINavigationController.h"
#include "accounts/ForgetPasswordViewController.h"
#include "accounts/LoginCore.h"
#include "accounts/LoginViewController.h"

#include <string>
#include <utility>

namespace {

class ForgetPasswordViewControllerTest : public LoginScreenTest {
protected:
    void open(UserRole userType)
    {
        // The login screen goes in first so that the reset screen has something to return to; the
        // traveller's test expects to find it on top again.
        auto login = LoginViewController::create();
        navigation = present(login);
        screen = ForgetPasswordViewController::create({.userType = userType});
        navigation->pushViewController(screen, false);
        settle();
    }
    std::shared_ptr<UITextField> field(const std::string& placeholder)
    {
        auto found = textFieldWithPlaceholder(placeholder);
        // A missing field is reported here by its placeholder. ASSERT_TRUE cannot be used, because
        // it needs a function that returns void.
        EXPECT_TRUE(found) << placeholder;
        return found;
    }
    void fill(const std::string& account, const std::string& code, const std::string& password,
              const std::string& again)
    {
        const std::pair<const char*, std::string> rows[] = {
            {"请输入手机号", account}, {"请输入验证码", code}, {"请输入新密码", password}, {"请再次输入新密码", again}};
        for (const auto& [placeholder, text] : rows) {
            // Clears what an earlier row left behind, so that the field ends up holding this text
            // alone.
            field(placeholder)->setText("");
            tapAndType(field(placeholder), text);
        }
    }
    // The code button, found by its title before it counts down.
    std::shared_ptr<UIButton> codeButton;
    bool signsIn(const std::string& account, const std::string& password, bool company)
    {
        int done = 0;
        bool ok = false;
        // The result is stored before the flag that the wait watches. If no answer comes, ok stays
        // false and counts as a refused sign-in.
        auto answered = [&](const Expected<Done>& reply) { ok = reply.has_value(), done = 1; };
        // Companies sign in by email and name no role. The phone branch is fixed to
        // PersonalTraveller, so it suits no other kind of account.
        if (company)
            LoginCore::loginAppWithEmail(account, password, answered);
        else
            LoginCore::loginAppWithAccount(account, password, UserRole::PersonalTraveller, answered);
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
    // Each row breaks one rule and keeps the others: a phone number of 10 digits, a password of 5
    // characters, one of 17, and two of 7 that differ in the last digit. The space in the last row
    // must not bring up the format message.
    const Case cases[] = {
        {"1380013800", "abc123", "abc123", "请输入正确的手机号码"},
        {"13800138001", "abc12", "abc12", "密码由6-16位数组、字母和特殊符号组成"},
        {"13800138001", "abcdefghij1234567", "abcdefghij1234567", "密码由6-16位数组、字母和特殊符号组成"},
        {"13800138001", "abc 123", "abc 124", "您输入的密码不一致"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        fill(c.account, "123456", c.password, c.again);
        // Filled fields are enough to enable the button; whether their content is valid is only
        // answered by the toast after the tap.
        EXPECT_TRUE(button("确定")->isEnabled());
        tap("确定");
        EXPECT_TRUE(showsText(c.toast));
        // The second and third rows expect the same text, so a toast still showing from the second
        // would let the third pass by itself.
        advance(2.5);
    }
}

TEST_F(ForgetPasswordViewControllerTest, PersonResetsWithTheSmsCodeAndSignsInWithTheNewPassword)
{
    open(UserRole::PersonalTraveller);
    tapAndType(field("请输入手机号"), "13800138001");
    codeButton = button("获取验证码");
    tap(codeButton);
    EXPECT_EQ(codeButton->currentTitle(), "59s");
    ASSERT_TRUE(waitForText("验证码已发送"));
    // The toast covers the lower buttons while it shows.
    advance(2.5);
    EXPECT_EQ(lastParameters("/user/getCheckCode")["type"], "2");

    // A wrong code: the countdown ends at once so a new code can be asked for.
    tapAndType(field("请输入验证码"), "000000");
    tapAndType(field("请输入新密码"), "newpass1");
    tapAndType(field("请再次输入新密码"), "newpass1");
    EXPECT_TRUE(tap("确定"));
    // The entries satisfy the screen's own checks, newpass1 having 8 characters, so the refusal
    // comes with a reply and has to be waited for.
    ASSERT_TRUE(waitFor([&] { return !screen->isCountingDown(); }));
    EXPECT_EQ(codeButton->currentTitle(), "重新获取");
    EXPECT_TRUE(codeButton->isEnabled());
    advance(2.5);

    // Only the code is entered again. Both passwords must have survived the refusal, since the
    // second attempt sends them as they stand.
    field("请输入验证码")->setText("");
    tapAndType(field("请输入验证码"), sentCode("13800138001"));
    tap("确定");
    ASSERT_TRUE(waitForText("设置成功"));
    EXPECT_FALSE(AccountManager::loginStatus());
    // The clock runs on for 1.5 seconds in all, by which time the screen must have gone back to
    // the login screen beneath it.
    advance(0.5);
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(navigation->topViewController()));
    EXPECT_TRUE(signsIn("13800138001", "newpass1", false));
}

TEST_F(ForgetPasswordViewControllerTest, CompanyResetsWithTheEmailCode)
{
    open(UserRole::Company);
    // Asks for the field directly, because field() would record its absence as a failure.
    EXPECT_FALSE(textFieldWithPlaceholder("请输入手机号"));
    // A phone number is no email address, so the tap must bring up the complaint at once and leave
    // the button usable for the second try.
    tapAndType(field("请输入邮箱账号"), "13800138001");
    codeButton = button("获取验证码");
    tap(codeButton);
    EXPECT_TRUE(showsText("请输入正确的邮箱账号"));
    advance(2.5);
    field("请输入邮箱账号")->setText("");
    tapAndType(field("请输入邮箱账号"), "company@travonix.test");
    tap(codeButton);
    ASSERT_TRUE(waitForText("验证码已发送"));
    // The toast covers the lower buttons while it shows.
    advance(2.5);
    tapAndType(field("请输入验证码"), sentCode("company@travonix.test"));
    tapAndType(field("请输入新密码"), "company99");
    tapAndType(field("请再次输入新密码"), "company99");
    EXPECT_TRUE(tap("确定"));
    ASSERT_TRUE(waitForText("设置成功"));
    EXPECT_TRUE(signsIn("company@travonix.test", "company99", true));
}

} // namespace
