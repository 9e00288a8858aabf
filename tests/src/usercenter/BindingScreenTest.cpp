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
        EXPECT_TRUE(binding);
        return binding;
    }
    void askForCode(BindUserInfoViewController& binding)
    {
        tap(binding.validationBtn());
        settle();
    }
    void typeInto(const std::shared_ptr<PYLTextField>& field, const std::string& text)
    {
        field->setText("");
        type(field, text);
    }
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
    EXPECT_EQ(binding->emailTextField()->text(), "");
    EXPECT_TRUE(binding->emailTextField()->isEnabled());
    EXPECT_EQ(binding->sureButton()->currentTitle(), "确定");

    typeInto(binding->emailTextField(), "1391111");
    askForCode(*binding);
    EXPECT_TRUE(waitForText("您的手机号填写有误"));
    EXPECT_TRUE(binding->validationBtn()->isEnabled());
    advance(2.5);

    typeInto(binding->emailTextField(), "13911112222");
    askForCode(*binding);
    EXPECT_EQ(binding->validationBtn()->currentTitle(), "60s后重新获取");
    EXPECT_FALSE(binding->validationBtn()->isEnabled());
    EXPECT_TRUE(waitForText("发送验证码成功"));
    EXPECT_EQ(lastParameters("/user/getCheckCode"),
              (nlohmann::json{{"phone", "13911112222"}, {"type", "1"}, {"role", "1"}, {"eid", ""}}));
    advance(1);
    EXPECT_EQ(binding->validationBtn()->currentTitle(), "59s后重新获取");
    advance(58);
    EXPECT_EQ(binding->validationBtn()->currentTitle(), "1s后重新获取");
    advance(1);
    EXPECT_TRUE(binding->validationBtn()->isEnabled());
    EXPECT_EQ(binding->validationBtn()->currentTitle(), "获取验证码");

    tap(binding->sureButton());
    EXPECT_TRUE(waitForText("请填写完整的数据"));
    advance(2.5);
    typeInto(binding->validationTextField(), "000000");
    tap(binding->sureButton());
    EXPECT_TRUE(waitForText("您的验证码填写有误"));
    advance(2.5);
    typeInto(binding->validationTextField(), sentCode("13911112222"));
    tap(binding->sureButton());
    ASSERT_TRUE(waitFor([&] { return top<PersonalUserInfoViewController>() != nullptr; }));
    EXPECT_EQ(rowValue("手机号"), "13911112222");
    EXPECT_EQ(AccountManager::unarchiverUserModel()->telephone, "13911112222");
    EXPECT_EQ(storedUser("1")["telephone"], "13911112222");
}

TEST_F(BindingScreenTest, ABoundTelephoneIsChangedInTwoStepsAndBothScreensClose)
{
    openProfile("1", "1");
    auto first = openBinding("手机号");
    EXPECT_EQ(first->title(), "修改绑定手机号");
    EXPECT_EQ(first->emailTextField()->text(), "13800138001");
    EXPECT_FALSE(first->emailTextField()->isEnabled());
    EXPECT_EQ(first->sureButton()->currentTitle(), "下一步");

    askForCode(*first);
    ASSERT_TRUE(waitForText("发送验证码成功"));
    EXPECT_EQ(lastParameters("/user/getCheckCode")["type"], "2");
    advance(2.5);
    tap(first->sureButton());
    EXPECT_TRUE(waitForText("请填写验证码"));
    advance(2.5);
    typeInto(first->validationTextField(), "000000");
    tap(first->sureButton());
    EXPECT_TRUE(waitForText("原手机验证失败"));
    advance(2.5);
    typeInto(first->validationTextField(), sentCode("13800138001"));
    tap(first->sureButton());
    ASSERT_TRUE(waitFor([&] { return top<BindUserInfoViewController>() != first; }));
    advance(1);
    auto second = top<BindUserInfoViewController>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->title(), "绑定新手机号");
    EXPECT_EQ(second->emailTextField()->text(), "");

    typeInto(second->emailTextField(), "13922223333");
    askForCode(*second);
    ASSERT_TRUE(waitForText("发送验证码成功"));
    EXPECT_EQ(lastParameters("/user/getCheckCode")["type"], "1");
    advance(2.5); // the toast takes the touches while it shows
    const std::string code = sentCode("13922223333");
    typeInto(second->validationTextField(), code);
    tap(second->sureButton());
    ASSERT_TRUE(waitFor([&] { return navigation->viewControllers().size() == 1; }));
    EXPECT_EQ(lastParameters("/user/updateTelephone"),
              (nlohmann::json{{"userId", "1"}, {"type", "1"}, {"code", code}, {"telephone", "13922223333"}}));
    EXPECT_EQ(rowValue("手机号"), "13922223333");
    EXPECT_EQ(AccountManager::unarchiverUserModel()->telephone, "13922223333");
}

TEST_F(BindingScreenTest, ACompanyAsksForACodeWithItsUserIdAsEid)
{
    openProfile("3", "3");
    auto binding = openBinding("手机号");
    askForCode(*binding);
    ASSERT_TRUE(waitForRequests("/user/getCheckCode", 1));
    EXPECT_EQ(lastParameters("/user/getCheckCode"),
              (nlohmann::json{{"phone", "13800138003"}, {"type", "2"}, {"role", "3"}, {"eid", "3"}}));
}

TEST_F(BindingScreenTest, ARefusedCheckOfTheBoundEmailShowsTheServersText)
{
    openProfile("3", "3");
    auto binding = openBinding("邮箱");
    EXPECT_EQ(binding->title(), "修改绑定邮箱");
    askForCode(*binding);
    ASSERT_TRUE(waitForText("验证码已发邮箱，请到邮箱查看。"));
    EXPECT_EQ(lastParameters("/company/getEmailCode"),
              (nlohmann::json{{"email", "company@travonix.test"}, {"type", "2"}}));
    advance(2.5);
    typeInto(binding->validationTextField(), "000000");
    tap(binding->sureButton());
    EXPECT_TRUE(waitForText("验证码错误"));
    EXPECT_EQ(top<BindUserInfoViewController>(), binding);
}

TEST_F(BindingScreenTest, ATravellersBoundEmailIsChangedWithFlagTwo)
{
    sandbox->withState(
        [](SandboxState& state) { (*state.store<AccountStore>().userWithId("1"))["email"] = "old@travonix.test"; });
    openProfile("1", "1");
    auto first = openBinding("邮箱");
    EXPECT_EQ(first->title(), "修改绑定邮箱");
    askForCode(*first);
    ASSERT_TRUE(waitForText("验证码已发邮箱，请到邮箱查看。"));
    advance(2.5);
    typeInto(first->validationTextField(), sentCode("old@travonix.test"));
    tap(first->sureButton());
    ASSERT_TRUE(waitFor([&] { return top<BindUserInfoViewController>() != first; }));
    advance(1);
    auto second = top<BindUserInfoViewController>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->title(), "绑定新邮箱");
    typeInto(second->emailTextField(), "new@travonix.test");
    askForCode(*second);
    ASSERT_TRUE(waitForText("验证码已发邮箱，请到邮箱查看。"));
    advance(2.5);
    typeInto(second->validationTextField(), sentCode("new@travonix.test"));
    tap(second->sureButton());
    ASSERT_TRUE(waitFor([&] { return navigation->viewControllers().size() == 1; }));
    EXPECT_EQ(lastParameters("/user/updateEmail")["flag"], "2");
    EXPECT_EQ(rowValue("邮箱"), "new@travonix.test");
}

TEST_F(BindingScreenTest, AFirstEmailAddressIsBoundWithFlagOne)
{
    openProfile("1", "1");
    auto binding = openBinding("邮箱");
    EXPECT_EQ(binding->title(), "绑定邮箱");
    typeInto(binding->emailTextField(), "wang@");
    askForCode(*binding);
    EXPECT_TRUE(waitForText("您的邮箱填写有误"));
    advance(2.5);
    typeInto(binding->emailTextField(), "wang@travonix.test");
    askForCode(*binding);
    EXPECT_TRUE(waitForText("验证码已发邮箱，请到邮箱查看。"));
    advance(2.5);
    typeInto(binding->validationTextField(), sentCode("wang@travonix.test"));
    tap(binding->sureButton());
    ASSERT_TRUE(waitFor([&] { return top<PersonalUserInfoViewController>() != nullptr; }));
    EXPECT_EQ(lastParameters("/user/updateEmail")["flag"], "1");
    EXPECT_EQ(rowValue("邮箱"), "wang@travonix.test");
}

} // namespace
