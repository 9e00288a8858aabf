/*
 * Drives the account-binding screen with simulated taps, while the social kit gives scripted login
 * answers and the sandbox plays the server. A test signs in, scripts the kit or alters the stored
 * profile, and then calls open(), so the rows start from that state. After a flip the tests
 * compare the switch with what went to /user/blindWechat and with the stored user, since a row may
 * change only once the server has agreed.
 */
#include "LoginScreenTest.h"

#include "UILabel.h"
#include "UISwitch.h"
#include "UITableView.h"
#include "UITouchSimulator.h"
#include "accounts/BlindAccountTableViewCell.h"
#include "accounts/BlindAccountViewController.h"
#include "accounts/LoginCore.h"
#include "common/TouristModel.h"

#include <string>

namespace {

class BlindAccountViewControllerTest : public LoginScreenTest {
protected:
    void signIn(const std::string& phone)
    {
        bool done = false;
        // The callback sets done on failure too, so the wait ends either way and the login status
        // is asserted separately.
        LoginCore::loginAppWithAccount(phone, "abc12345", UserRole::PersonalTraveller,
                                       [&](const Expected<Done>&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        ASSERT_TRUE(AccountManager::loginStatus());
    }
    void open()
    {
        binding = BlindAccountViewController::create();
        root = UIViewController::create();
        show(UINavigationController::initWithRootViewController(root));
        root->navigationController()->pushViewController(binding, false);
        settle();
    }
    // The rows read WeChat, QQ, Weibo; each has its switch.
    std::shared_ptr<UISwitch> rowSwitch(long index) const
    {
        // The index picks a platform by its text, not by its position in the table: 0 is WeChat, 1
        // QQ, 2 Weibo.
        const char* platforms[] = {"微信", "QQ", "微博"};
        auto found = findIn<UISwitch>(containerShowing<UITableViewCell>(platforms[index]));
        EXPECT_TRUE(found) << platforms[index];
        return found;
    }
    bool isOn(long index) { return rowSwitch(index)->isOn(); }
    void flip(long index) { tap(rowSwitch(index)); }

    std::shared_ptr<BlindAccountViewController> binding;
};

TEST_F(BlindAccountViewControllerTest, BindsAndUntiesEachPlatform)
{
    signIn("13800138001");
    auto& kit = SocialShareKit::sharedManager();
    // The openId and usid differ in each scripted account, so the assertions can tell which one
    // was used: QQ ends up with "qq-open-77", Weibo with "wb-usid-77".
    kit.setLoginAnswer("qq", SocialShareKit::LoginAnswer::Authorised,
                       SocialShareKit::SnsAccount{"qq-open-77", "qq-usid-77", "Q", ""});
    kit.setLoginAnswer("sina", SocialShareKit::LoginAnswer::Authorised,
                       SocialShareKit::SnsAccount{"wb-open-77", "wb-usid-77", "W", ""});
    open();
    // The traveller's WeChat account is bound in the sample data.
    EXPECT_TRUE(isOn(0));
    EXPECT_FALSE(isOn(1));
    EXPECT_FALSE(isOn(2));
    EXPECT_EQ(label("微信")->textColor(), UIColor::rgb(63, 63, 63));
    EXPECT_EQ(label("QQ")->textColor(), UIColor::rgb(119, 119, 119));

    // Not on before the server agrees (checked before the main loop turns).
    window->layoutIfNeeded();
    UITouchSimulator::tap(rowSwitch(1));
    EXPECT_FALSE(isOn(1));
    ASSERT_TRUE(waitForText("绑定成功"));
    EXPECT_TRUE(isOn(1));
    EXPECT_EQ(AccountManager::signedInUser()->qq, "qq-open-77");
    advance(2.5);

    flip(2);
    ASSERT_TRUE(waitForText("绑定成功"));
    EXPECT_EQ(lastParameters("/user/blindWechat")["openid"], "wb-usid-77");
    EXPECT_EQ(lastParameters("/user/blindWechat")["type"], "2");
    EXPECT_EQ(AccountManager::signedInUser()->weibo, "wb-usid-77");
    advance(2.5);

    // Untying follows the same rule as binding: the switch stays on right after the tap and goes
    // off only when the reply has come.
    window->layoutIfNeeded();
    UITouchSimulator::tap(rowSwitch(0));
    EXPECT_TRUE(isOn(0));
    ASSERT_TRUE(waitForText("成功解除绑定"));
    EXPECT_FALSE(isOn(0));
    // Untying goes to the same address as binding, with the fixed text "QXBD" in the place of an
    // identity; type "0" is the WeChat row.
    EXPECT_EQ(lastParameters("/user/blindWechat")["openid"], "QXBD");
    EXPECT_EQ(lastParameters("/user/blindWechat")["type"], "0");
    EXPECT_EQ(AccountManager::signedInUser()->wechat, "");
}

TEST_F(BlindAccountViewControllerTest, RefusalsAndFailuresLeaveTheRowAsItWas)
{
    signIn("13800138001");
    auto& kit = SocialShareKit::sharedManager();
    kit.setLoginAnswer("qq", SocialShareKit::LoginAnswer::Refused);
    // Another user's WeChat identity cannot be bound here.
    kit.setLoginAnswer(
        "sina", SocialShareKit::LoginAnswer::Authorised,
        SocialShareKit::SnsAccount{SocialShareKit::sampleAccount("wxsession").openId, "wx-usid", "W", ""});
    // Blank text and the literal "(null)" must both read as unbound, so they are stored before the
    // screen opens.
    auto profile = AccountManager::signedInUser();
    profile->qq = "  ";
    profile->wechat = "(null)";
    AccountManager::archiverUserModel(*profile);
    open();
    EXPECT_FALSE(isOn(0));
    EXPECT_FALSE(isOn(1));

    flip(1);
    settle();
    EXPECT_FALSE(isOn(1));
    // A login refused by the platform ends there: no request to bind was ever sent.
    EXPECT_TRUE(lastParameters("/user/blindWechat").is_null());

    pointAtClosedPort();
    std::string offlineText;
    // A direct call fetches the text of a failed connection, so the test need not spell it out. A
    // success would leave the text empty and fail the wait below.
    LoginCore::blindWechatWithAccount("x", "1", SocialPlatform::WeChat, [&](const Expected<Done>& reply) {
        offlineText = reply ? std::string() : reply.error().localizedDescription;
    });
    ASSERT_TRUE(waitFor([&] { return !offlineText.empty(); }));
    flip(0);
    ASSERT_TRUE(waitForText(offlineText));
    EXPECT_FALSE(isOn(0));
    EXPECT_FALSE(binding->isBound(0));
}

} // namespace
