// A session the server no longer holds (the same account signed in elsewhere, or forgotten by the
// server): the person is signed out once, told in the server's words over the screen they are on,
// offered the sign-in there, and public data still shows.
#include "ComposedAppTest.h"

#include "NSNotificationCenter.h"
#include "NSUserDefaults.h"
#include "accounts/LoginViewController.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "common/AccountManager.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

class ServerEndedSessionTest : public ComposedAppTest {};

TEST_F(ServerEndedSessionTest, TheProductDetailStillShowsTheUserIsSignedOutOnceAndOfferedTheSignInThere)
{
    signInByTaps("个人用户", "请输入手机号码", "13800138001");
    std::vector<std::string> told;
    NotificationObservation observation(NSNotificationCenter::defaultCenter().addObserverForName(
        kLoginFailureNotification, nullptr,
        [&](const NSNotification& note) { told.push_back(note.userInfo.value(kLogoutReasonKey, "")); }));
    selectTab(kGuaranteeTab);
    auto card = firstProductCard();
    ASSERT_TRUE(card);

    // The same account signs in elsewhere; this home's session is no longer the server's.
    sandbox->withState([](SandboxState& state) { state.store<SandboxSessions>().closeAll("1"); });
    ASSERT_TRUE(tapOver(card));
    advance(1);
    auto detail = std::dynamic_pointer_cast<GuaranteeDetailViewController>(top());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitFor([&] {
        settle();
        return detail->insuranceModel().has_value();
    })) << "the product detail is asked for again as a visitor";

    // Told once, in the server's words, over the screen the person is on.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return showsText("请先登录") && button("登录");
    }));
    EXPECT_EQ(told, std::vector<std::string>{"请先登录"});
    EXPECT_FALSE(AccountManager::loginStatus());
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults().stringForKey("kUid").has_value());
    EXPECT_FALSE(NSUserDefaults::standardUserDefaults().stringForKey("kSid").has_value());

    // The sign-in offered there brings the person back to the product.
    ASSERT_TRUE(tap("登录"));
    advance(1);
    auto login = std::dynamic_pointer_cast<UINavigationController>(tabs->presentedViewController());
    ASSERT_TRUE(login && isA<LoginViewController>(login->topViewController()));
    signInOnLoginScreen("个人用户", "请输入手机号码", "13800138001");
    EXPECT_EQ(top(), detail);
    EXPECT_TRUE(AccountManager::loginStatus());
    EXPECT_EQ(told.size(), 1u);
}

// A password reset on another device ends every session. The User centre is on screen when the
// server's refusal signs the person out: from that moment it shows a signed-out person, its tiles,
// rows and login gates too, without leaving the tab.
TEST_F(ServerEndedSessionTest, TheUserCentreOnScreenShowsASignedOutPersonTheMomentTheSessionEnds)
{
    signInByTaps("导游", "请输入手机号码", "13800138002");
    ASSERT_TRUE(waitFor([&] {
        settle();
        return showsText("导游李娜") && containerShowing<UserCetnterBalanceView>("金元宝");
    }));
    selectTab(kHomeTab);
    sandbox->withState([](SandboxState& state) { state.store<SandboxSessions>().closeAll("2"); });

    // Shown again, the centre's tiles ask for the points and the gold: the server refuses them.
    selectTab(kUserCentreTab);
    ASSERT_TRUE(waitFor([&] {
        settle();
        return showsText("请先登录") && button("取消");
    }));
    ASSERT_TRUE(tap("取消"));
    advance(1);
    ASSERT_TRUE(isA<UserCenterViewController>(top()));
    EXPECT_FALSE(AccountManager::loginStatus());
    EXPECT_TRUE(button("登录/注册"));
    EXPECT_FALSE(showsText("导游李娜"));
    EXPECT_FALSE(showsText("¥ 58.50"));
    EXPECT_FALSE(containerShowing<UserCetnterBalanceView>("金元宝"));
    EXPECT_EQ(find<UserCenterTableView>()->numberOfRowsInSection(1), 5) << "no 我的团队 row";

    // Every gate asks for the sign-in again.
    const std::vector<std::pair<std::string, std::function<bool()>>> gates = {
        {"余额", [&] { return tapTile("余额"); }},
        {"积分", [&] { return tapTile("积分"); }},
        {"我的钱包", [&] { return tapMenuRow("我的钱包"); }},
        {"个人资料", [&] { return tapMenuRow("个人资料"); }},
        {"我的订单", [&] { return tapMenuRow("我的订单"); }},
        {"常用信息", [&] { return tapMenuRow("常用信息"); }},
    };
    for (const auto& [what, tapIt] : gates) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(tapIt());
        advance(1);
        auto login = std::dynamic_pointer_cast<UINavigationController>(tabs->presentedViewController());
        EXPECT_TRUE(login && isA<LoginViewController>(login->topViewController()));
        EXPECT_EQ(stack()->viewControllers().size(), 1u);
        if (tabs->presentedViewController())
            tabs->dismissViewControllerAnimated(false);
        advance(1);
    }
}

} // namespace
