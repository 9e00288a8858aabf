#pragma once

#include "LoginScreenTest.h"

#include "UIPickerView.h"
#include "UISegmentedControl.h"
#include "accounts/LoginCore.h"
#include "accounts/LoginViewController.h"
#include "accounts/RegisterViewController.h"

#include <memory>
#include <string>
#include <vector>

// The registration screens reached the way a person does: the login screen's kind segment, then its
// "注册" bar button.
class RegistrationScreenTest : public LoginScreenTest {
protected:
    void TearDown() override
    {
        setVerificationCodeLifetime(300);
        LoginScreenTest::TearDown();
    }

    // Kind 0 personal traveller, 1 company, 2 tour guide.
    void open(long segment)
    {
        login = LoginViewController::create();
        navigation = present(login);
        advance(1);
        const char* kinds[] = {"个人用户", "企业用户", "导游"};
        tapSegment(kinds[segment]);
        tap(button("注册"));
        advance(1);
        registration = std::dynamic_pointer_cast<RegisterViewController>(navigation->topViewController());
        ASSERT_TRUE(registration);
    }
    // A field of the registration steps by its placeholder.
    std::shared_ptr<UITextField> field(const std::string& placeholder) const
    {
        return textFieldWithPlaceholder(placeholder);
    }
    void retype(const std::string& placeholder, const std::string& text)
    {
        auto shown = field(placeholder);
        ASSERT_TRUE(shown) << placeholder;
        shown->setText("");
        tapAndType(shown, text);
    }
    // The fields' placeholders from the top down.
    std::vector<std::string> placeholdersShown() const
    {
        std::vector<std::string> shown;
        for (const auto& f : onScreen<UITextField>())
            shown.push_back(f->placeholder());
        return shown;
    }
    // Chooses a row of the open choice sheet and confirms it.
    void choose(const std::string& row)
    {
        if (row != "")
            tap(label(row));
        advance(0.5);
        tap("完成");
    }
    // The button that offers a code, before or after a countdown.
    std::shared_ptr<UIButton> codeButton() const
    {
        auto offered = button("获取验证码");
        return offered ? offered : button("重新获取");
    }
    // Asks for a code and waits for the sandbox's answer; the toast is gone afterwards.
    void askForCode(const std::string& expectedToast = "验证码已发送")
    {
        tap(codeButton());
        EXPECT_TRUE(waitForText(expectedToast));
        advance(2.5);
    }
    bool signsIn(const std::string& telephone, const std::string& password, UserRole role)
    {
        int done = 0;
        bool ok = false;
        LoginCore::loginAppWithAccount(telephone, password, role,
                                       [&](const Expected<Done>& reply) { ok = reply.has_value(), done = 1; });
        waitFor([&] { return done != 0; });
        return ok;
    }

    std::shared_ptr<LoginViewController> login;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<RegisterViewController> registration;
};
