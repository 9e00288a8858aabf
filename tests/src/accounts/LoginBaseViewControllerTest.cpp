/*
 * Checks what a screen of the login flow gets from LoginBaseViewController: the slide that keeps a
 * field above the keyboard, the agreement page, and the flow's own back item, loader and messages.
 * The keyboard test adds a low field in a small subclass, while the agreement is reached through
 * the phone binding screen. Positions are read as they stand on screen, so time has to be advanced
 * after each keyboard change before they are compared.
 */
#include "LoginScreenTest.h"
#include "ViewRelations.h"

#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIKeyboard.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UINavigationItem.h"
#include "UIWebView.h"
#include "accounts/AdciceViewController.h"
#include "accounts/LoginBaseViewController.h"
#include "accounts/WeChatLoginViewController.h"
#include "ui/LoadingView.h"
#include "ui/PYLTextField.h"
#include "ui/UIViewLoadingPrompt.h"

namespace {

class LoginBaseViewControllerTest : public LoginScreenTest {};

// A flow screen whose first field sits low, so the keyboard would cover it.
class LowFieldScreen : public LoginBaseViewController {
public:
    void viewDidLoad() override
    {
        // The base class prepares the screen before the field is added to its view. The field then
        // spans 560 to 580 from the top of that view.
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
    // Without a text field there is nothing left to fill in, so the answer is true. The empty
    // field further down turns it to false, and a single character turns it back.
    EXPECT_TRUE(plain->checkLoginBtnStatus());
    auto screen = std::make_shared<LowFieldScreen>();
    present(screen);
    screen->first->becomeFirstResponder();
    advance(1);
    const double keyboardHeight = UIKeyboard::frame().size.height;
    // With a keyboard of no height, the position checks below would prove nothing about sliding.
    ASSERT_GT(keyboardHeight, 0);
    // The field now stands right on the keyboard: wholly in sight, and the view moved no further.
    const CGRect field = ViewRelations::onScreen(*screen->first);
    // The comparison works in both directions: a field below the keyboard's top edge is covered,
    // and one well above it means that the view moved too far.
    EXPECT_NEAR(CGRectGetMaxY(field), UIKeyboard::frame().origin.y, ViewRelations::kSlack);
    EXPECT_GE(field.origin.y, 0);
    EXPECT_FALSE(screen->checkLoginBtnStatus());
    tapAndType(screen->first, "x");
    EXPECT_TRUE(screen->checkLoginBtnStatus());
    screen->view()->endEditing(true);
    advance(1);
    // Compared exactly with the window, so a slide that is only partly undone fails.
    EXPECT_EQ(ViewRelations::onScreen(*screen->view()), window->bounds()) << "back in its place";
}

TEST_F(LoginBaseViewControllerTest, AgreementOpensFromThePhoneBindingAndFitsTheWidth)
{
    auto binding = WeChatLoginViewController::create({});
    auto navigation = present(binding);
    auto phone = textFieldWithPlaceholder("请输入手机号");
    ASSERT_TRUE(phone);
    tapAndType(phone, "13912345678");
    // One tap does two things: it ticks the box and pushes the agreement page. The tick can be
    // seen only after the page is popped, so it is checked last.
    tap("我已经阅读和同意使用条款和隐私政策");
    advance(1);
    auto page = std::dynamic_pointer_cast<AdciceViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "用户注册协议");
    auto web = find<UIWebView>();
    ASSERT_TRUE(web);
    EXPECT_TRUE(ViewRelations::spansWidth(*web, *window));
    navigation->popViewControllerAnimated(false);
    settle();
    // The same field object is read after the return, which shows that the visit to the agreement
    // did not cost the user the number already typed.
    EXPECT_EQ(phone->text(), "13912345678");
    EXPECT_TRUE(imageButton("Login_Selected")) << "the box stays ticked";
}

TEST_F(LoginBaseViewControllerTest, TheBaseScreensCallsDoWhatTheFlowShows)
{
    auto screen = std::make_shared<LoginBaseViewController>();
    auto navigation = present(screen);
    settle();
    EXPECT_TRUE(navigation->navigationBar()->isTranslucent()) << "the clear bar over the flow's picture";
    EXPECT_EQ(navigation->navigationBar()->barTintColor(), std::nullopt);

    // The calls below go through the base type, so the flow's behaviour must appear even for a
    // caller that knows nothing of the login flow.
    BaseViewController& base = *screen;
    base.addBackButton();
    auto item = screen->navigationItem()->leftBarButtonItem();
    ASSERT_NE(item, nullptr);
    auto back = std::dynamic_pointer_cast<UIButton>(item->customView());
    ASSERT_NE(back, nullptr);
    ASSERT_FALSE(back->subviews().empty());
    bool saysBack = false;
    // Only direct subviews are searched, and one matching label is enough, so other views may sit
    // beside it.
    for (const auto& sub : back->subviews())
        if (auto label = std::dynamic_pointer_cast<UILabel>(sub))
            saysBack = saysBack || label->text() == "返回";
    EXPECT_TRUE(saysBack) << "the flow's back item, not the base screen's arrow";

    base.showLoading();
    EXPECT_TRUE(base.gifPlayView()->isHidden()) << "no animated loader in the flow";
    EXPECT_FALSE(base.isLoadingAnimating());
    settle();
    // The loader is held across hideLoading so that its parent can be read once more after it has
    // been taken off the view.
    auto loader = UIViewLoadingPrompt::loadingView(*screen->view());
    ASSERT_NE(loader, nullptr) << "the text loader instead";
    EXPECT_EQ(loader->superview(), screen->view().get());
    base.hideLoading();
    settle();
    EXPECT_EQ(loader->superview(), nullptr);

    base.promptMessage("验证码已发送");
    settle();
    EXPECT_TRUE(showsText("验证码已发送"));

    // This screen's view is loaded but never presented, so it has no navigation controller when
    // the back button is asked for.
    auto outside = std::make_shared<LoginBaseViewController>();
    outside->loadViewIfNeeded();
    outside->addBackButton();
    EXPECT_EQ(outside->navigationItem()->leftBarButtonItem(), nullptr) << "no back item outside a navigation";
}

} // namespace
