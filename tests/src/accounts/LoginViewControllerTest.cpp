/*
 * Drives the sign-in screen by taps and typing against the sandbox server, and checks the texts
 * shown, the parameters sent and whether somebody ends up signed in. Each test calls open(), which
 * raises the screen through the login gate and keeps it in `login`; the helpers then find fields
 * by their placeholders and segments by their titles. Two kinds of waiting alternate: waitFor and
 * waitForText turn the run loop until a network reply has had its effect, while advance() moves
 * time on for messages, transitions and the code countdown. A test that goes on after a message
 * first advances past it, so that an old text cannot satisfy the next check.
 */
#include "../net/UnreadableResultCodes.h"
#include "DamagedReplies.h"
#include "LoginScreenTest.h"
#include "ViewRelations.h"

#include "NSNotificationCenter.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UISegmentedControl.h"
#include "UITouchSimulator.h"
#include "accounts/LoginCore.h"
#include "accounts/LoginNotifications.h"
#include "accounts/LoginViewController.h"
#include "accounts/WeChatLoginViewController.h"
#include "common/NXScreens.h"
#include "ui/PYLTextField.h"

#include <cstdlib>
#include <set>
#include <string>

namespace {

class LoginViewControllerTest : public LoginScreenTest {
protected:
    // Puts up a fresh root screen, lets the login gate present the flow over it and stores the
    // flow's top screen in `login`. It needs nobody to be signed in. The assertions here leave
    // open() only, not the calling test, so after a failure the test goes on with a `login` that
    // is null or left from an earlier call.
    void open()
    {
        root = UIViewController::create();
        show(root);
        // The login gate opens the screen by its class name.
        EXPECT_FALSE(NXScreens::loginStateHandlingWithView(root->view()));
        settle();
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(root->presentedViewController());
        ASSERT_TRUE(navigation);
        login = std::dynamic_pointer_cast<LoginViewController>(navigation->topViewController());
        ASSERT_TRUE(login);
        advance(1);
    }
    // The kinds read personal, company, tour guide.
    void chooseSegment(long index)
    {
        // `index` goes straight into this array, so it must be 0, 1 or 2; 1 taps 企业用户.
        const char* kinds[] = {"个人用户", "企业用户", "导游"};
        tapSegment(kinds[index]);
    }
    // An absent field fails the test but null is still returned, because EXPECT does not leave the
    // function; callers that go on to use the result rely on the field being shown.
    std::shared_ptr<UITextField> field(const std::string& placeholder) const
    {
        auto found = textFieldWithPlaceholder(placeholder);
        EXPECT_TRUE(found) << placeholder;
        return found;
    }
    std::shared_ptr<UITextField> phoneField() const { return field("请输入手机号码"); }
    std::shared_ptr<UITextField> passwordField() const { return field("请输入密码"); }
    // Types the account first and the second text after it, which leaves the focus in the password
    // field. Typing adds to what a field already holds, so a field with text in it has to be
    // emptied beforehand. The company form needs its own account placeholder as the third
    // argument.
    void fill(const std::string& account, const std::string& second,
              const std::string& accountPlaceholder = "请输入手机号码")
    {
        tapAndType(field(accountPlaceholder), account);
        tapAndType(passwordField(), second);
    }
    bool signedIn() const { return AccountManager::loginStatus(); }
    // Set by open() and replaced whenever open() runs again within a test.
    std::shared_ptr<LoginViewController> login;
};

TEST_F(LoginViewControllerTest, PasswordSignInForEachPersonKindRecordsTheUserAndCloses)
{
    struct Case {
        long segment;
        const char* phone;
        const char* type;
        const char* role;
    };
    // Segment 0 must send type 1 and segment 2 type 2, with the same number coming back as the
    // user's role. Segment 1, the company, signs in by e-mail and has a test of its own.
    for (const Case& c : {Case{0, "13800138001", "1", "1"}, Case{2, "13800138002", "2", "2"}}) {
        SCOPED_TRACE(c.phone);
        // The first pass leaves its user signed in, while the gate in open() is expected to find
        // nobody, so the status is cleared before each pass.
        AccountManager::saveLoginStatus(false);
        open();
        // The button is off while the fields are empty and comes on once both have been typed
        // into.
        EXPECT_FALSE(button("登录")->isEnabled());
        chooseSegment(c.segment);
        int notified = 0;
        // The block refers to `notified`, so the counter is declared first and outlives the
        // observation.
        NotificationObservation observation(NSNotificationCenter::defaultCenter().addObserverForName(
            kLoginSuccessNotification, nullptr, [&](const NSNotification&) { ++notified; }));
        fill(c.phone, "abc12345");
        EXPECT_TRUE(button("登录")->isEnabled());
        EXPECT_TRUE(passwordField()->isEditing());
        tap(button("登录"));
        ASSERT_TRUE(waitForText("登录成功"));
        // Nothing is left to type: the keyboard goes with the message, and the screen rests until
        // it leaves.
        EXPECT_FALSE(passwordField()->isEditing());
        EXPECT_TRUE(signedIn());
        EXPECT_EQ(notified, 1);
        EXPECT_EQ(lastParameters("/user/login.action")["type"], c.type);
        EXPECT_EQ(AccountManager::signedInUser()->role, c.role);
        // The whole set is compared, so a tag left over from the first pass would fail the second
        // one.
        EXPECT_EQ(PushKit::shared().tags(), (std::set<std::string>{c.role}));
        // The flow still stands while the message shows and is expected to be gone one and a half
        // seconds later.
        EXPECT_EQ(root->presentedViewController() != nullptr, true);
        advance(0.5);
        advance(1.0);
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
}

TEST_F(LoginViewControllerTest, ATapOnAFieldsLineFocusesItAndReturnSignsIn)
{
    useScreenSize(CGSizeMake(320, 568));
    open();
    // The fields are 20 points tall; their white line lies 4 points below them.
    for (const auto& field : {phoneField(), passwordField()}) {
        const CGRect frame = field->convertRectToView(field->bounds(), nullptr);
        // The tap lands half a point into the line and outside the field itself: for a field
        // reaching down to y 220 the line begins at 224 and the tap is at 224.5.
        tapAt(CGPointMake(CGRectGetMidX(frame), CGRectGetMaxY(frame) + 4.5));
        EXPECT_TRUE(field->isEditing()) << field->placeholder();
    }
    // The loop left the focus in the password field, and the keyboard types into whichever field
    // has it, so the phone field is tapped again.
    tap(phoneField());
    ASSERT_TRUE(UITouchSimulator::typeOnKeyboard("13800138001"));
    ASSERT_TRUE(UITouchSimulator::pressKey(UITouchSimulator::Key::Return));
    EXPECT_TRUE(passwordField()->isEditing()) << "Return goes on to the password";
    ASSERT_TRUE(UITouchSimulator::typeOnKeyboard("abc12345"));
    ASSERT_TRUE(UITouchSimulator::pressKey(UITouchSimulator::Key::Return));
    ASSERT_TRUE(waitForText("登录成功"));
    EXPECT_TRUE(signedIn());
}

// One screen goes through all the refusals in turn, so the text left in the fields by one step is
// the starting point of the next.
TEST_F(LoginViewControllerTest, ChecksRunInOrderAndFailuresLeaveTheUserSignedOut)
{
    open();
    // A blank account first, whatever the second field holds.
    fill("  ", "abc12345");
    // Two blanks are enough to switch the button on; only the check after the tap turns them down.
    ASSERT_TRUE(button("登录")->isEnabled());
    tap(button("登录"));
    EXPECT_TRUE(showsText("请输入正确的手机号码"));
    // Lets the message leave before the next step looks for another one.
    advance(2.5);

    // The field still holds the two blanks, and typing would add the number behind them.
    phoneField()->setText("");
    tapAndType(phoneField(), "13800138001");
    // Text set from code does not count as editing, so the button keeps the state it had and the
    // tap gets through to the check for an empty password.
    passwordField()->setText("");
    tap(button("登录"));
    EXPECT_TRUE(showsText("请输入密码"));
    advance(2.5);

    // Code mode empties only the second field and asks for the code.
    tapAndType(passwordField(), "abc12345");
    tap("动态密码登录");
    EXPECT_EQ(phoneField()->text(), "13800138001");
    EXPECT_EQ(field("请输入验证码")->text(), "");
    EXPECT_TRUE(button("登录")->isEnabled());
    tap(button("登录"));
    EXPECT_TRUE(showsText("请输入验证码"));
    advance(2.5);
    tap("账号登录");

    // Wrong password, unknown account and a network failure each show their text.
    tapAndType(passwordField(), "wrong-pass");
    tap(button("登录"));
    ASSERT_TRUE(waitForText("密码错误"));
    EXPECT_FALSE(signedIn());
    advance(2.5);
    // Only the account changes; the wrong password stays in its field, yet the answer is about the
    // account.
    phoneField()->setText("13900000000");
    tap(button("登录"));
    ASSERT_TRUE(waitForText("该账号不存在"));
    EXPECT_FALSE(signedIn());
    advance(2.5);

    pointAtClosedPort();
    std::string offlineText;
    // The wording of a network failure comes from the error, so the same request is first made
    // directly and its description becomes the text the screen must show. `offlineText` also
    // signals the reply: it stays empty until a failure arrives, so an unexpected success would
    // end in a timeout.
    LoginCore::loginAppWithAccount(
        "13800138001", "abc12345", UserRole::PersonalTraveller,
        [&](const Expected<Done>& reply) { offlineText = reply ? std::string() : reply.error().localizedDescription; });
    ASSERT_TRUE(waitFor([&] { return !offlineText.empty(); }));
    tap(button("登录"));
    ASSERT_TRUE(waitForText(offlineText));
    EXPECT_FALSE(signedIn());
    // A failed sign-in leaves the flow open for another try.
    EXPECT_NE(root->presentedViewController(), nullptr);
}

// A sign-in whose reply arrived but cannot be read says so (in the server's words when its envelope
// has some), never that the server could not be reached, and leaves the person signed out.
TEST_F(LoginViewControllerTest, ADamagedSignInReplySaysSo)
{
    open();
    // Filled in once for all the passes, as a refused sign-in keeps the form.
    fill("13800138001", "abc12345");
    for (const auto& damaged : DamagedReply::all()) {
        SCOPED_TRACE(damaged.name);
        // Each pass has its own stub, so the app has to be pointed at the new port before the tap.
        // The stub's answer works on a copy of `damaged`.
        RawHTTPStub stub([damaged](const std::string&) { return damaged.answer(); });
        pointAt(stub.port());
        tap(button("登录"));
        // Waits for whatever text appears rather than the expected one, so that a wrong wording
        // shows up as a mismatch below and not as a timeout.
        ASSERT_TRUE(waitFor([&] { return !toastText().empty(); }));
        EXPECT_EQ(toastText(), damaged.seen);
        EXPECT_FALSE(signedIn());
        // The next pass waits for a toast that is not empty, which this one would satisfy if it
        // were still up.
        advance(2.5);
    }
}

// The sandbox's sign-in reply, its result code made unreadable beside a text of the server's: a
// damaged reply like any other, whatever that text says, and the person stays signed out.
TEST_F(LoginViewControllerTest, ASignInReplyWithoutAReadableResultCodeIsADamagedReply)
{
    open();
    fill("13800138001", "abc12345");
    // The proxy stands between the app and the sandbox, so the sandbox still gives its own reply
    // and only the result code in it is spoilt on the way back.
    DamagingProxy proxy(sandbox->port());
    pointAt(proxy.port());
    for (const auto& damage : unreadableResultCodes()) {
        SCOPED_TRACE(damage.name);
        proxy.damage(sandbox->pathForKey("loginAccount"), damage);
        // The count has to rise after the tap, which ties the toast to a reply that really was
        // damaged in this pass.
        const int before = proxy.damaged();
        tap(button("登录"));
        ASSERT_TRUE(waitFor([&] { return proxy.damaged() > before && !toastText().empty(); }));
        EXPECT_EQ(toastText(), DamagedReply::kDamagedText);
        EXPECT_FALSE(signedIn());
        advance(2.5);
    }
}

TEST_F(LoginViewControllerTest, CompanySignsInByEmailWithoutTheSocialArea)
{
    open();
    // Typed as a traveller only to show that switching to the company form starts with an empty
    // account field.
    fill("138", "x");
    chooseSegment(1);
    EXPECT_EQ(login->loginType(), UserRole::Company);
    EXPECT_FALSE(label("第三方登录"));
    EXPECT_FALSE(imageButton("Login_Wechart"));
    EXPECT_FALSE(button("动态密码登录"));
    EXPECT_FALSE(textFieldWithPlaceholder("请输入手机号码"));
    EXPECT_EQ(field("请输入企业邮箱或账号")->text(), "");
    // Nothing has been typed since the switch, and the account is asked for before the password.
    tap(button("登录"));
    EXPECT_TRUE(showsText("请输入企业邮箱或账号"));
    advance(2.5);
    fill("company@travonix.test", "abc12345", "请输入企业邮箱或账号");
    tap(button("登录"));
    ASSERT_TRUE(waitForText("登录成功"));
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(PushKit::shared().tags(), (std::set<std::string>{"3"}));
}

TEST_F(LoginViewControllerTest, CodeSignInWithTheSixtySecondCountdown)
{
    open();
    EXPECT_FALSE(button("获取验证码"));
    tap("动态密码登录");
    auto codeButton = button("获取验证码");
    ASSERT_TRUE(codeButton);
    // Five digits are refused before anything starts: the button stays on and no count begins.
    tapAndType(phoneField(), "13800");
    tap(codeButton);
    EXPECT_TRUE(showsText("请输入正确的手机号码"));
    EXPECT_TRUE(codeButton->isEnabled());
    advance(2.5);

    // Typing continues behind the five digits already there: 13800 and 138001 make 13800138001.
    tapAndType(phoneField(), "138001");
    ASSERT_EQ(phoneField()->text(), "13800138001");
    tap(codeButton);
    // The count starts with the tap, before the server has replied, and the title reads 59s at
    // once.
    EXPECT_EQ(codeButton->currentTitle(), "59s");
    EXPECT_FALSE(codeButton->isEnabled());
    ASSERT_TRUE(waitForText("验证码已发送"));
    const std::string code = sentCode("13800138001");
    ASSERT_FALSE(code.empty());
    // From 59s, 58 seconds lead to 1s, one more to 0s, and the sixtieth gives the button back as
    // 重新获取.
    advance(58);
    EXPECT_EQ(codeButton->currentTitle(), "1s");
    advance(1);
    EXPECT_EQ(codeButton->currentTitle(), "0s");
    advance(1);
    EXPECT_EQ(codeButton->currentTitle(), "重新获取");
    EXPECT_TRUE(codeButton->isEnabled());
    EXPECT_FALSE(login->isCountingDown());

    tapAndType(field("请输入验证码"), code);
    tap(button("登录"));
    ASSERT_TRUE(waitForText("登录成功"));
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(lastParameters("/user/code/login.action")["code"], code);
}

TEST_F(LoginViewControllerTest, FailedCodeRequestEndsTheCountdownAtOnce)
{
    open();
    tap("动态密码登录");
    tapAndType(phoneField(), "13800138001");
    // The port is closed before the tap, so the count starts and the failure has to end it early.
    pointAtClosedPort();
    auto codeButton = button("获取验证码");
    tap(codeButton);
    ASSERT_TRUE(waitForText("发送失败,请稍后再试"));
    EXPECT_EQ(codeButton->currentTitle(), "重新获取");
    EXPECT_TRUE(codeButton->isEnabled());
    EXPECT_FALSE(login->isCountingDown());
    // The counter is back at its full 60, ready for another request.
    EXPECT_EQ(login->codeTime(), 60);
}

TEST_F(LoginViewControllerTest, SocialSignInKnownIdentityClosesTheFlow)
{
    auto& kit = SocialShareKit::sharedManager();
    open();
    // A cancelled authorisation ends in the app: the kit was asked once, but no sign-in request
    // went to the server.
    kit.setLoginAnswer("wxsession", SocialShareKit::LoginAnswer::Cancelled);
    tap(imageButton("Login_Wechart"));
    settle();
    EXPECT_EQ(kit.loginRequests().size(), 1u);
    EXPECT_TRUE(lastParameters("/user/wechat/login.action").is_null());

    // This identity carries the sample account's openId, which the sandbox already knows, so the
    // flow closes without a binding step.
    kit.setLoginAnswer(
        "wxsession", SocialShareKit::LoginAnswer::Authorised,
        SocialShareKit::SnsAccount{SocialShareKit::sampleAccount("wxsession").openId, "wx-usid", "小王", ""});
    tap(imageButton("Login_Wechart"));
    ASSERT_TRUE(waitFor([&] { return root->presentedViewController() == nullptr; }));
    EXPECT_TRUE(signedIn());
    EXPECT_EQ(lastParameters("/user/wechat/login.action")["openid"], SocialShareKit::sampleAccount("wxsession").openId);
    EXPECT_EQ(lastParameters("/user/wechat/login.action")["type"], "1");
    EXPECT_EQ(PushKit::shared().alias(), "1");
}

TEST_F(LoginViewControllerTest, SocialSignInWithoutAnAccountRecordShowsAText)
{
    // The person agreed but no account came with the answer, so there is no identity to send and
    // the screen has to say so.
    SocialShareKit::sharedManager().setLoginAnswer("qq", SocialShareKit::LoginAnswer::AuthorisedWithoutAccount);
    open();
    tap(imageButton("Login_QQ"));
    ASSERT_TRUE(waitForText("授权失败，未取得第三方账号信息"));
    EXPECT_FALSE(signedIn());
}

TEST_F(LoginViewControllerTest, UnknownSocialIdentityOpensPhoneBindingWhichSignsIn)
{
    SocialShareKit::sharedManager().setLoginAnswer(
        "sina", SocialShareKit::LoginAnswer::Authorised,
        SocialShareKit::SnsAccount{"wb-open-9", "wb-usid-9", "微博用户", "http://127.0.0.1/a.png"});
    open();
    // Being a tour guide has to carry over to the binding screen, which then asks for a guide
    // number and registers type 2.
    chooseSegment(2);
    tap(imageButton("Login_Sina"));
    std::shared_ptr<WeChatLoginViewController> binding;
    // The binding screen appears only after the server's reply. The condition also stores the
    // screen it finds, so `binding` is set once the wait has succeeded.
    ASSERT_TRUE(waitFor([&] {
        binding =
            std::dynamic_pointer_cast<WeChatLoginViewController>(login->navigationController()->topViewController());
        return binding != nullptr;
    }));
    // For sina the second value of the account goes out as `openid`; for wxsession, in the test
    // above, it is the first.
    EXPECT_EQ(lastParameters("/user/wechat/login.action")["openid"], "wb-usid-9");
    EXPECT_EQ(binding->input().openId, "wb-usid-9");
    EXPECT_EQ(binding->input().nickname, "微博用户");
    EXPECT_EQ(binding->input().platform, SocialPlatform::Weibo);
    EXPECT_EQ(binding->input().LoginType, UserRole::TourGuide);
    settle();
    advance(1);

    // The placeholder is one character shorter here than on the sign-in screen, so phoneField()
    // would not find this field.
    auto phone = textFieldWithPlaceholder("请输入手机号");
    auto code = textFieldWithPlaceholder("请输入验证码");
    auto guide = textFieldWithPlaceholder("请输入导游证号");
    ASSERT_TRUE(phone && code && guide);
    tapAndType(phone, "13912340000");
    auto codeButton = button("获取验证码");
    tap(codeButton);
    EXPECT_EQ(codeButton->currentTitle(), "59s");
    ASSERT_TRUE(waitForText("验证码已发送"));
    advance(2.5);
    tapAndType(code, sentCode("13912340000"));
    auto sure = button("确定");
    ASSERT_TRUE(sure);
    // Phone and code are in, but a guide's form also needs the card number before the button comes
    // on.
    EXPECT_FALSE(sure->isEnabled());
    tapAndType(guide, "D-1234-567890");
    EXPECT_TRUE(sure->isEnabled());
    // The ticked box shows the ticked picture; a tap clears it and the button waits for it.
    tap(imageButton("Login_Selected"));
    EXPECT_FALSE(sure->isEnabled());
    tap(imageButton("Login_Unselected"));
    EXPECT_TRUE(sure->isEnabled());
    tap(sure);
    ASSERT_TRUE(waitFor([&] { return root->presentedViewController() == nullptr; }));
    EXPECT_TRUE(signedIn());
    // The binding request repeats the identity of the first one and adds the kind of user and the
    // card number.
    auto sent = lastParameters("/user/wechat/regUserByPhone");
    EXPECT_EQ(sent["openid"], "wb-usid-9");
    EXPECT_EQ(sent["idtype"], "2");
    EXPECT_EQ(sent["type"], "2");
    EXPECT_EQ(sent["guidemun"], "D-1234-567890");
}

TEST_F(LoginViewControllerTest, FitsSmallAndLargeScreens)
{
    for (CGSize size : {CGSize{375, 667}, CGSize{320, 568}}) {
        SCOPED_TRACE(size.width);
        // The size is set before open() so that the screen is laid out for it from the start.
        useScreenSize(size);
        open();
        tap("动态密码登录");
        auto codeButton = button("获取验证码");
        ASSERT_TRUE(codeButton);
        // The list needs a single element type, so the field and the buttons are cast to their
        // common base.
        for (const auto& view :
             {std::static_pointer_cast<UIView>(phoneField()), std::static_pointer_cast<UIView>(codeButton),
              std::static_pointer_cast<UIView>(button("登录"))}) {
            const CGRect frame = view->convertRectToView(view->bounds(), nullptr);
            EXPECT_GE(frame.origin.x, 0);
            EXPECT_LE(CGRectGetMaxX(frame), size.width);
        }
        // The code button ends where the full line would.
        // The code button takes the end of the phone line: beside the shortened phone field,
        // ending where the code field below ends.
        auto codeField = field("请输入验证码");
        ASSERT_TRUE(codeField);
        EXPECT_TRUE(ViewRelations::isLeftOf(*phoneField(), *codeButton));
        EXPECT_TRUE(ViewRelations::isBelow(*codeField, *codeButton));
        EXPECT_NEAR(CGRectGetMaxX(ViewRelations::onScreen(*codeButton)),
                    CGRectGetMaxX(ViewRelations::onScreen(*codeField)), ViewRelations::kSlack);
        snapshotIfAsked("login");
        // Takes the flow down so that the second size starts with a newly opened screen.
        root->dismissViewControllerAnimated(false);
        settle();
    }
}

TEST_F(LoginViewControllerTest, FontsScaleWithTheWidthSoThatSmallScreensShowTheTextsWhole)
{
    useScreenSize(CGSizeMake(320, 568));
    open();
    for (const char* title : {"忘记密码？", "动态密码登录"}) {
        auto shown = button(title);
        ASSERT_TRUE(shown) << title;
        EXPECT_EQ(shown->titleLabel()->font().pointSize(), 10) << title;
        // With 1000 points of room the label reports the width its text wants on one line; a
        // button narrower than that would cut the title.
        EXPECT_LE(shown->titleLabel()->sizeThatFits(CGSizeMake(1000, 1000)).width, shown->bounds().size.width) << title;
    }
}

} // namespace
