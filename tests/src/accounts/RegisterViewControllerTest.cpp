/*
 * Drives the registration form for travellers and tour guides: filling it in, asking for a code,
 * the checks before sending, the server's refusals and the agreement page. A test opens the form
 * for segment 0 or 2, and fill() then writes its texts into the fields in the order the screen
 * shows them. A code has to be requested before a registration can succeed, while the form's own
 * checks run without one and send nothing. Registering signs nobody in; it leads back to the
 * sign-in screen, and signsIn then tries the new account.
 */
#include "RegistrationScreenTest.h"

#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "accounts/AdciceViewController.h"
#include "ui/PYLTextField.h"
#include "ui/Palette.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// The two lists are the expected placeholders, and their order is also the order in which fill()
// takes its texts.
class RegisterViewControllerTest : public RegistrationScreenTest {
protected:
    // The fields of each kind from the top down.
    const std::vector<std::string> travellerFields = {"请输入手机号", "请输入验证码", "请输入密码", "请再次输入密码",
                                                      "请输入昵称"};
    const std::vector<std::string> guideFields = {"请输入手机号", "请输入验证码", "姓名",
                                                  "导游证号码",   "请输入密码",   "请再次输入密码"};
    // Fills the shown fields from the top down.
    void fill(const std::vector<std::string>& texts)
    {
        // The fields are read from the screen, so the texts must match the shown form in number
        // and order. A wrong count leaves fill() only, and the calling test goes on with the form
        // unchanged.
        const auto placeholders = placeholdersShown();
        ASSERT_EQ(placeholders.size(), texts.size());
        for (size_t i = 0; i < texts.size(); ++i)
            retype(placeholders[i], texts[i]);
    }
};

TEST_F(RegisterViewControllerTest, TravellerRegistersWithTheSmsCodeWithoutSigningInAndThenSignsIn)
{
    open(0);
    EXPECT_EQ(registration->title(), "注册");
    EXPECT_EQ(placeholdersShown(), travellerFields);
    EXPECT_TRUE(field("请输入手机号")->isFirstResponder());
    EXPECT_TRUE(imageButton("Login_Selected"));
    // The agreement box is already ticked on opening, so it is the empty fields that keep the
    // button off.
    EXPECT_FALSE(button("注册")->isEnabled());

    tapAndType(field("请输入手机号"), "13700000011");
    askForCode();
    const auto sent = lastParameters("/user/getCheckCode");
    EXPECT_EQ(sent["phone"], "13700000011");
    EXPECT_EQ(sent["type"], "1");
    EXPECT_EQ(sent["role"], "1");
    EXPECT_EQ(sent["eid"], "");
    // All the fields are typed anew, the phone number included, so it has to be the one the code
    // was sent to.
    fill({"13700000011", sentCode("13700000011"), "pass1234", "pass1234", "新旅客"});
    ASSERT_TRUE(button("注册")->isEnabled());
    tap("注册");
    ASSERT_TRUE(waitForText("注册成功"));
    EXPECT_FALSE(AccountManager::loginStatus());
    EXPECT_FALSE(AccountManager::signedInUser());
    EXPECT_EQ(lastParameters("/user/register.action")["nickname"], "新旅客");
    // After the message the form gives way to the sign-in screen, still with nobody signed in.
    advance(0.5);
    advance(1);
    EXPECT_EQ(navigation->topViewController(), login);
    EXPECT_FALSE(AccountManager::loginStatus());
    EXPECT_TRUE(signsIn("13700000011", "pass1234", UserRole::PersonalTraveller));
}

TEST_F(RegisterViewControllerTest, TourGuideSendsTheNameAsNicknameAndTheCardNumber)
{
    open(2);
    EXPECT_EQ(registration->title(), "导游注册");
    EXPECT_EQ(placeholdersShown(), guideFields);
    tapAndType(field("请输入手机号"), "13700000012");
    askForCode();
    EXPECT_EQ(lastParameters("/user/getCheckCode")["role"], "2");
    // A guide's form asks for name and card number before the passwords, unlike the traveller's,
    // where the nickname comes last.
    fill({"13700000012", sentCode("13700000012"), "王导游", "D-1234-567890", "guide123", "guide123"});
    tap("注册");
    ASSERT_TRUE(waitForText("注册成功"));
    const auto sent = lastParameters("/user/register.action");
    // The guide's name travels as `nickname`, since the form has no nickname field of its own.
    EXPECT_EQ(sent["nickname"], "王导游");
    EXPECT_EQ(sent["guidenum"], "D-1234-567890");
    EXPECT_EQ(sent["type"], "2");
    EXPECT_FALSE(AccountManager::loginStatus());
    EXPECT_TRUE(signsIn("13700000012", "guide123", UserRole::TourGuide));
}

TEST_F(RegisterViewControllerTest, EachCheckShowsItsTextInTheScreensOrder)
{
    struct Case {
        long segment;
        std::vector<std::string> fields;
        const char* toast;
    };
    // Some rows break two rules to fix the order: abc12 and abc13 are both too short and unequal,
    // and the text about the length wins. Others isolate one rule: ten digits instead of eleven, a
    // blank inside a password or nickname, a name mixing scripts, a card number without hyphens.
    // The last row shows that a card number may also begin with L.
    const Case cases[] = {
        {0, {"1370000001", "1", "abc123", "abc123", "旅客"}, "请输入正确的手机号码"},
        {0, {"13700000013", "1", "abc12", "abc13", "旅客"}, "密码由6-16位数组、字母和特殊符号组成"},
        {0, {"13700000013", "1", "abc 123", "abc 123", "旅客"}, "密码由6-16位数组、字母和特殊符号组成"},
        {0, {"13700000013", "1", "abc123", "abc124", "旅客"}, "您输入的密码不一致"},
        {0, {"13700000013", "1", "abc123", "abc123", "旅 客"}, "昵称由1-15位数组、字母和特殊符号组成"},
        {2, {"1370000001", "1", "王导", "D-1234-567890", "abc123", "abc123"}, "请输入正确的手机号码"},
        {2, {"13700000013", "1", "王guide", "D-1234-567890", "abc123", "abc123"}, "请输入正确的姓名"},
        {2, {"13700000013", "1", "王导", "D1234567890", "abc123", "abc123"}, "请输入正确的导游证号码"},
        {2, {"13700000013", "1", "Wang", "D-1234-567890", "abc12", "abc13"}, "密码由6-16位数组、字母和特殊符号组成"},
        {2, {"13700000013", "1", "Wang", "L-1234-567890", "abc123", "abc1234"}, "您输入的密码不一致"},
    };
    // -1 matches no segment, so the first row opens the form. Later rows reuse it and open another
    // only when the segment changes.
    long opened = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        if (opened != c.segment) {
            open(c.segment);
            opened = c.segment;
        }
        fill(c.fields);
        // One digit as the code is enough for the button; the checks behind it are what refuse the
        // row.
        ASSERT_TRUE(button("注册")->isEnabled());
        tap("注册");
        EXPECT_TRUE(showsText(c.toast));
        // Two neighbouring rows expect the same text, so the first message has to be gone before
        // the second is looked for.
        advance(2.5);
        EXPECT_EQ(field("请输入手机号")->text(), c.fields[0]) << "a refused check keeps what was typed";
    }
    // No parameters are on record for the path, so none of the rows got as far as the server.
    EXPECT_FALSE(lastParameters("/user/register.action").is_object()) << "nothing was sent";
}

TEST_F(RegisterViewControllerTest, DuplicateNumberWrongAndExpiredCodesShowTheServersTextAndKeepTheForm)
{
    open(0);
    tapAndType(field("请输入手机号"), "13800138001");
    askForCode("该手机号已注册");
    // The refused request has ended the count, so another number can be tried at once.
    ASSERT_TRUE(button("重新获取"));
    EXPECT_TRUE(button("重新获取")->isEnabled());

    retype("请输入手机号", "13700000014");
    askForCode();
    const std::string code = sentCode("13700000014");
    // A code certain to differ from the one sent: 000000, or 111111 if 000000 was sent.
    fill({"13700000014", code == "000000" ? "111111" : "000000", "pass1234", "pass1234", "旅客"});
    tap("注册");
    ASSERT_TRUE(waitForText("验证码错误"));
    advance(2.5);
    EXPECT_EQ(field("请输入密码")->text(), "pass1234");
    EXPECT_EQ(field("请输入昵称")->text(), "旅客");
    EXPECT_EQ(navigation->topViewController(), registration);

    // The code was sent before this change and still counts as expired, so its age is judged when
    // it is used.
    setVerificationCodeLifetime(0);
    // This is the right code, which leaves its age as the only reason for a refusal.
    retype("请输入验证码", code);
    tap("注册");
    ASSERT_TRUE(waitForText("验证码已过期，请重新获取"));
    EXPECT_EQ(field("请输入验证码")->text(), code);
    EXPECT_FALSE(AccountManager::loginStatus());
}

TEST_F(RegisterViewControllerTest, CodeButtonCountsDownSixtySecondsAndAFailedRequestEndsItAtOnce)
{
    open(0);
    tapAndType(field("请输入手机号"), "12345");
    auto code = button("获取验证码");
    ASSERT_TRUE(code);
    tap(code);
    EXPECT_TRUE(showsText("请输入正确的手机号码"));
    // A number that fails the check starts no count and leaves the title alone.
    EXPECT_FALSE(registration->isCountingDown());
    EXPECT_EQ(code->currentTitle(), "获取验证码");
    advance(2.5);

    retype("请输入手机号", "13700000015");
    tap(code);
    EXPECT_FALSE(code->isEnabled());
    EXPECT_EQ(code->titleForState(UIControlStateNormal), "59s");
    ASSERT_TRUE(waitForText("验证码已发送"));
    // 59s less 58 is 1s. At 0s the button is still off, and only the sixtieth second switches it
    // on again with its new title.
    advance(58);
    EXPECT_EQ(code->titleForState(UIControlStateNormal), "1s");
    advance(1);
    EXPECT_EQ(code->titleForState(UIControlStateNormal), "0s");
    EXPECT_FALSE(code->isEnabled());
    advance(1);
    EXPECT_EQ(code->currentTitle(), "重新获取");
    EXPECT_TRUE(code->isEnabled());
    EXPECT_EQ(registration->codeTime(), 60);

    // The second request goes out from the 重新获取 state, and its failure must end the new count
    // without waiting a minute.
    pointAtClosedPort();
    tap(code);
    ASSERT_TRUE(waitFor([&] { return !registration->isCountingDown(); }));
    EXPECT_EQ(code->currentTitle(), "重新获取");
    EXPECT_TRUE(code->isEnabled());
}

TEST_F(RegisterViewControllerTest, AgreementBoxGatesTheButtonAndTheAgreementPageLeavesTheFormAsItWas)
{
    open(0);
    // The code is made up, as this test never sends the form.
    fill({"13700000016", "123456", "pass1234", "pass1234", "旅客"});
    auto regist = button("注册");
    EXPECT_TRUE(regist->isEnabled());
    tap(imageButton("Login_Selected"));
    EXPECT_FALSE(imageButton("Login_Selected"));
    EXPECT_FALSE(regist->isEnabled());
    tap(imageButton("Login_Unselected"));
    EXPECT_TRUE(regist->isEnabled());

    // Starts the count before the page opens, so that the end of the test can show it was still
    // running behind the page.
    tap(codeButton());
    tap(button("我已经阅读和同意使用条款和隐私政策"));
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<AdciceViewController>(navigation->topViewController()));
    // The page shows its own theme-blue bar with its title and back arrow over the flow's clear one.
    auto bar = navigation->navigationBar();
    EXPECT_EQ(bar->backgroundImageForBarMetrics(UIBarMetrics::Default), nullptr);
    EXPECT_EQ(bar->barTintColor(), Palette::themeBlue());
    EXPECT_TRUE(showsText("用户注册协议"));
    const uint32_t pixel = picture(1)->pixelAt(200, 40);
    const UIColor blue = Palette::themeBlue();
    // The pixel holds red in its top eight bits, then green, then blue, and the lowest eight are
    // not compared. For 0x1E90FFFF the shift by 24 gives 0x1E, which is 30, against the palette's
    // part times 255. A difference of 4 is allowed.
    for (auto [shift, part] : {std::pair{24, blue.red()}, {16, blue.green()}, {8, blue.blue()}})
        EXPECT_NEAR(static_cast<double>((pixel >> shift) & 0xFF), part * 255, 4) << "the bar is blue, not white";
    ASSERT_TRUE(tap(imageButton("air_back_book")));
    advance(1);
    EXPECT_EQ(navigation->topViewController(), registration);
    // The page is opened a second time and left by a pop from code instead of the arrow; the form
    // has to survive both ways back.
    tap(button("我已经阅读和同意使用条款和隐私政策"));
    advance(1);
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(field("请输入昵称")->text(), "旅客");
    EXPECT_TRUE(imageButton("Login_Selected"));
    EXPECT_TRUE(registration->isCountingDown());
}

TEST_F(RegisterViewControllerTest, FieldsKeepTheirLimits)
{
    open(0);
    // Each text is longer than its field allows and the surplus at the end is dropped: 15 digits
    // become 11, 8 become 6, and 19 letters become the 16 from a to p.
    tapAndType(field("请输入手机号"), "137000000171234");
    tapAndType(field("请输入验证码"), "12345678");
    tapAndType(field("请输入密码"), "abcdefghijklmnopqrs");
    EXPECT_EQ(field("请输入手机号")->text(), "13700000017");
    EXPECT_EQ(field("请输入验证码")->text(), "123456");
    EXPECT_EQ(field("请输入密码")->text(), "abcdefghijklmnop");
    EXPECT_TRUE(field("请输入密码")->isSecureTextEntry());
    EXPECT_EQ(field("请输入手机号")->keyboardType(), UIKeyboardType::NumberPad);
}

} // namespace
