#include "LoginScreenTest.h"

#include "UIKeyboard.h"
#include "UIWebView.h"
#include "accounts/AdciceViewController.h"
#include "accounts/LoginBaseViewController.h"
#include "accounts/WeChatLoginViewController.h"
#include "ui/DesignSpace.h"
#include "ui/PYLTextField.h"

namespace {

class LoginBaseViewControllerTest : public LoginScreenTest {};

// A flow screen whose first field sits low, so the keyboard would cover it.
class LowFieldScreen : public LoginBaseViewController {
public:
    void viewDidLoad() override
    {
        LoginBaseViewController::viewDidLoad();
        first = PYLTextField::create(CGRectMake(20, 560, 200, 20));
        view()->addSubview(first);
    }
    std::shared_ptr<PYLTextField> first;
};

TEST_F(LoginBaseViewControllerTest, KeyboardSlidesTheViewByWhatItWouldCover)
{
    auto plain = std::make_shared<LoginBaseViewController>();
    plain->loadViewIfNeeded();
    EXPECT_TRUE(plain->checkLoginBtnStatus());
    auto screen = std::make_shared<LowFieldScreen>();
    present(screen);
    screen->first->becomeFirstResponder();
    advance(1);
    const double keyboardHeight = UIKeyboard::frame().size.height;
    ASSERT_GT(keyboardHeight, 0);
    EXPECT_DOUBLE_EQ(screen->view()->frame().origin.y, DesignSpace::screenHeight() - 580 - keyboardHeight);
    EXPECT_FALSE(screen->checkLoginBtnStatus());
    type(screen->first, "x");
    EXPECT_TRUE(screen->checkLoginBtnStatus());
    screen->view()->endEditing(true);
    advance(1);
    EXPECT_DOUBLE_EQ(screen->view()->frame().origin.y, 0);
}

TEST_F(LoginBaseViewControllerTest, AgreementOpensFromThePhoneBindingAndFitsTheWidth)
{
    auto binding = WeChatLoginViewController::create();
    auto navigation = present(binding);
    auto phone = textFieldWithPlaceholder("请输入手机号");
    ASSERT_TRUE(phone);
    type(phone, "13912345678");
    tap("我已经阅读和同意使用条款和隐私政策");
    advance(1);
    auto page = std::dynamic_pointer_cast<AdciceViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "用户注册协议");
    EXPECT_EQ(page->webView()->frame().size.width, DesignSpace::screenWidth());
    EXPECT_GE(page->webView()->frame().origin.x, 0);
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(phone->text(), "13912345678");
    EXPECT_TRUE(binding->agreenBtn()->isSelected());
}

} // namespace
