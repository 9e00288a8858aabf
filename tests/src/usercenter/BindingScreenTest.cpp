/*
 * Walks through binding a telephone or e-mail address, from the row in the profile to the value in
 * the account, against the sandbox server. A first address takes one screen. A bound one takes
 * two: a code sent to the old address opens a second screen for the new one. Each test puts the
 * account into its starting state before it opens the profile, and lets a toast run out with
 * advance(2.5) before the next touch, since a showing toast takes the touches.
 */
#include "ProfileScreenTest.h"

#include "UIButton.h"
#include "ui/PYLTextField.h"
#include "usercenter/BindUserInfoViewController.h"

namespace {

class BindingScreenTest : public ProfileScreenTest {
protected:
    std::shared_ptr<BindUserInfoViewController> openBinding(const std::string& row)
    {
        tapRow(row);
        advance(1);
        auto binding = top<BindUserInfoViewController>();
        // EXPECT is used because ASSERT works only in functions that return void; after a failure
        // the caller gets null.
        EXPECT_TRUE(binding);
        return binding;
    }
    void askForCode()
    {
        tap("获取验证码");
        settle();
    }
    // The telephone ("填写手机号") or e-mail ("填写邮箱") field, or the code field ("填写验证码").
    std::shared_ptr<UITextField> field(const std::string& placeholder) const
    {
        auto found = textFieldWithPlaceholder(placeholder);
        EXPECT_TRUE(found) << placeholder;
        return found;
    }
    void typeInto(const std::shared_ptr<UITextField>& field, const std::string& text)
    {
        // Emptied first so that the field ends up with just `text`, whatever it held before, such
        // as a refused code.
        field->setText("");
        tapAndType(field, text);
    }
    // Changes the sandbox's stored account and not the app, so it must run before openProfile for
    // the row to read "未绑定".
    void unbindTelephone(const std::string& userId)
    {
        sandbox->withState(
            [&](SandboxState& state) { state.store<AccountStore>().userWithId(userId)->erase("telephone"); });
    }
};

TEST_F(BindingScreenTest, ANewTelephoneIsBoundWithACodeAndTheSixtySecondCountdown)
{
    unbindTelephone("1");
    openProfile("1", "1");
    ASSERT_EQ(rowValue("手机号"), "未绑定");
    auto binding = openBinding("手机号");
    EXPECT_EQ(binding->title(), "绑定手机号");
    EXPECT_EQ(field("填写手机号")->text(), "");
    EXPECT_TRUE(field("填写手机号")->isEnabled());
    EXPECT_TRUE(button("确定"));

    // Seven digits are refused with a toast, and the button stays enabled because no countdown has
    // begun.
    typeInto(field("填写手机号"), "1391111");
    auto code = button("获取验证码");
    ASSERT_TRUE(code);
    askForCode();
    EXPECT_TRUE(waitForText("您的手机号填写有误"));
    EXPECT_TRUE(code->isEnabled());
    advance(2.5);

    typeInto(field("填写手机号"), "13911112222");
    askForCode();
    // The countdown starts with the request and does not wait for the server's answer.
    EXPECT_EQ(code->currentTitle(), "60s后重新获取");
    EXPECT_FALSE(code->isEnabled());
    EXPECT_TRUE(waitForText("发送验证码成功"));
    EXPECT_EQ(lastParameters("/user/getCheckCode"),
              (nlohmann::json{{"phone", "13911112222"}, {"type", "1"}, {"role", "1"}, {"eid", ""}}));
    advance(1);
    EXPECT_EQ(code->currentTitle(), "59s后重新获取");
    // 1 + 58 seconds bring the title from 60 to 1; the next second ends the countdown and gives
    // the button its first title back.
    advance(58);
    EXPECT_EQ(code->currentTitle(), "1s后重新获取");
    advance(1);
    EXPECT_TRUE(code->isEnabled());
    EXPECT_EQ(code->currentTitle(), "获取验证码");

    tap("确定");
    EXPECT_TRUE(waitForText("请填写完整的数据"));
    advance(2.5);
    typeInto(field("填写验证码"), "000000");
    tap("确定");
    EXPECT_TRUE(waitForText("您的验证码填写有误"));
    advance(2.5);
    // sentCode supplies the code that the sandbox issued for this number, which replaces the wrong
    // one typed above.
    typeInto(field("填写验证码"), sentCode("13911112222"));
    tap("确定");
    ASSERT_TRUE(waitFor([&] { return top<PersonalUserInfoViewController>() != nullptr; }));
    // The new number has to reach three places: the row on screen, the signed-in user held by the
    // app, and the account stored in the sandbox.
    EXPECT_EQ(rowValue("手机号"), "13911112222");
    EXPECT_EQ(AccountManager::signedInUser()->telephone, "13911112222");
    EXPECT_EQ(storedUser("1")["telephone"], "13911112222");
}

TEST_F(BindingScreenTest, ABoundTelephoneIsChangedInTwoStepsAndBothScreensClose)
{
    openProfile("1", "1");
    auto first = openBinding("手机号");
    EXPECT_EQ(first->title(), "修改绑定手机号");
    EXPECT_EQ(field("填写手机号")->text(), "13800138001");
    // The bound number is only being confirmed in this step, so it is filled in and locked.
    EXPECT_FALSE(field("填写手机号")->isEnabled());
    EXPECT_TRUE(button("下一步"));
    EXPECT_FALSE(button("确定"));

    askForCode();
    ASSERT_TRUE(waitForText("发送验证码成功"));
    // Type "2" asks for a code to the number already bound; the second screen asks with type "1",
    // as a first binding does.
    EXPECT_EQ(lastParameters("/user/getCheckCode")["type"], "2");
    advance(2.5);
    tap("下一步");
    EXPECT_TRUE(waitForText("请填写验证码"));
    advance(2.5);
    typeInto(field("填写验证码"), "000000");
    tap("下一步");
    EXPECT_TRUE(waitForText("原手机验证失败"));
    advance(2.5);
    typeInto(field("填写验证码"), sentCode("13800138001"));
    tap("下一步");
    // top gives null when another kind of screen is on top, and null also differs from `first`.
    // The wait alone therefore does not prove that a second binding screen came; the assertion on
    // `second` does.
    ASSERT_TRUE(waitFor([&] { return top<BindUserInfoViewController>() != first; }));
    advance(1);
    auto second = top<BindUserInfoViewController>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->title(), "绑定新手机号");
    EXPECT_EQ(field("填写手机号")->text(), "");

    typeInto(field("填写手机号"), "13922223333");
    askForCode();
    ASSERT_TRUE(waitForText("发送验证码成功"));
    EXPECT_EQ(lastParameters("/user/getCheckCode")["type"], "1");
    advance(2.5); // the toast takes the touches while it shows
    // Kept in a variable because the update request is compared with it below.
    const std::string code = sentCode("13922223333");
    typeInto(field("填写验证码"), code);
    tap("确定");
    // One controller left means that both binding screens closed together and the profile is on
    // top again.
    ASSERT_TRUE(waitFor([&] { return navigation->viewControllers().size() == 1; }));
    EXPECT_EQ(lastParameters("/user/updateTelephone"),
              (nlohmann::json{{"userId", "1"}, {"type", "1"}, {"code", code}, {"telephone", "13922223333"}}));
    EXPECT_EQ(rowValue("手机号"), "13922223333");
    EXPECT_EQ(AccountManager::signedInUser()->telephone, "13922223333");
}

// A refused code request says which step it refused, whatever the server's text; the countdown
// keeps running.
TEST_F(BindingScreenTest, ARefusedCodeRequestSaysWhichStepItRefused)
{
    const struct {
        bool bound;
        const char* phone;
        const char* shown;
    } cases[] = {
        {true, "", "发送验证码失败"},
        {false, "13911112222", "该手机号已绑定用户,请填写其他手机号"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Undoes the fixed answer of the case before, so that the profile can load from the
        // sandbox again.
        backToSandbox();
        if (!c.bound)
            unbindTelephone("1");
        openProfile("1", "1");
        openBinding("手机号");
        if (*c.phone)
            typeInto(field("填写手机号"), c.phone);
        // Set only after the binding screen is open, so that the refusal meets the code request
        // and not the loading of the profile.
        answerWith(R"({"resultCode":"5","resultMsg":"服务器的话"})");
        askForCode();
        EXPECT_TRUE(waitForText(c.shown));
        EXPECT_FALSE(showsText("服务器的话"));
        // No button has this title while the countdown is running, so its absence shows that the
        // refusal did not stop it.
        EXPECT_FALSE(button("获取验证码"));
    }
}

TEST_F(BindingScreenTest, ACompanyAsksForACodeWithItsUserIdAsEid)
{
    openProfile("3", "3");
    auto binding = openBinding("手机号");
    askForCode();
    // Waits for the request itself, since this test is about its parameters and not about the
    // answer.
    ASSERT_TRUE(waitForRequests("/user/getCheckCode", 1));
    EXPECT_EQ(lastParameters("/user/getCheckCode"),
              (nlohmann::json{{"phone", "13800138003"}, {"type", "2"}, {"role", "3"}, {"eid", "3"}}));
}

TEST_F(BindingScreenTest, ARefusedCheckOfTheBoundEmailShowsTheServersText)
{
    openProfile("3", "3");
    auto binding = openBinding("邮箱");
    EXPECT_EQ(binding->title(), "修改绑定邮箱");
    askForCode();
    ASSERT_TRUE(waitForText("验证码已发邮箱，请到邮箱查看。"));
    EXPECT_EQ(lastParameters("/company/getEmailCode"),
              (nlohmann::json{{"email", "company@travonix.test"}, {"type", "2"}}));
    advance(2.5);
    typeInto(field("填写验证码"), "000000");
    tap("下一步");
    // Unlike the telephone's check, which shows the app's own "原手机验证失败", the e-mail check passes
    // on the server's message.
    EXPECT_TRUE(waitForText("验证码错误"));
    // The same screen must still be on top: a wrong code does not lead on to the second step.
    EXPECT_EQ(top<BindUserInfoViewController>(), binding);
}

TEST_F(BindingScreenTest, ATravellersBoundEmailIsChangedWithFlagTwo)
{
    // The traveller's account has no e-mail address to begin with, so one is stored before the
    // profile opens; without it the row would lead to a first binding.
    sandbox->withState(
        [](SandboxState& state) { (*state.store<AccountStore>().userWithId("1"))["email"] = "old@travonix.test"; });
    openProfile("1", "1");
    auto first = openBinding("邮箱");
    EXPECT_EQ(first->title(), "修改绑定邮箱");
    askForCode();
    ASSERT_TRUE(waitForText("验证码已发邮箱，请到邮箱查看。"));
    advance(2.5);
    typeInto(field("填写验证码"), sentCode("old@travonix.test"));
    tap("下一步");
    ASSERT_TRUE(waitFor([&] { return top<BindUserInfoViewController>() != first; }));
    advance(1);
    auto second = top<BindUserInfoViewController>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->title(), "绑定新邮箱");
    typeInto(field("填写邮箱"), "new@travonix.test");
    askForCode();
    ASSERT_TRUE(waitForText("验证码已发邮箱，请到邮箱查看。"));
    advance(2.5);
    typeInto(field("填写验证码"), sentCode("new@travonix.test"));
    tap("确定");
    ASSERT_TRUE(waitFor([&] { return navigation->viewControllers().size() == 1; }));
    // The flag tells the server which case it has: "2" replaces a bound address, "1" sets the
    // first one.
    EXPECT_EQ(lastParameters("/user/updateEmail")["flag"], "2");
    EXPECT_EQ(rowValue("邮箱"), "new@travonix.test");
}

TEST_F(BindingScreenTest, AFirstEmailAddressIsBoundWithFlagOne)
{
    openProfile("1", "1");
    auto binding = openBinding("邮箱");
    EXPECT_EQ(binding->title(), "绑定邮箱");
    // An address without a domain is refused on the screen, and the full one typed next goes
    // through.
    typeInto(field("填写邮箱"), "wang@");
    askForCode();
    EXPECT_TRUE(waitForText("您的邮箱填写有误"));
    advance(2.5);
    typeInto(field("填写邮箱"), "wang@travonix.test");
    askForCode();
    EXPECT_TRUE(waitForText("验证码已发邮箱，请到邮箱查看。"));
    advance(2.5);
    typeInto(field("填写验证码"), sentCode("wang@travonix.test"));
    tap("确定");
    ASSERT_TRUE(waitFor([&] { return top<PersonalUserInfoViewController>() != nullptr; }));
    EXPECT_EQ(lastParameters("/user/updateEmail")["flag"], "1");
    EXPECT_EQ(rowValue("邮箱"), "wang@travonix.test");
}

} // namespace
