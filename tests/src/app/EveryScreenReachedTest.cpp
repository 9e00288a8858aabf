// The application as it is composed at start: its real routes, no stand-in screen. A person signs in
// by taps as each kind of user and taps every row, tile and button of the User centre, Home, Mall,
// settings, points and wallet that opens a screen; each opens its built screen.
#include "ComposedAppTest.h"

#include "NSBundle.h"
#include "UIApplication.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UISegmentedControl.h"
#include "UITabBar.h"
#include "UITabBarController.h"
#include "UITableView.h"
#include "UITextField.h"
#include "accounts/BlindAccountViewController.h"
#include "accounts/LoginViewController.h"
#include "app/AppDelegate.h"
#include "app/RootViewController.h"
#include "common/ScreenRoute.h"
#include "flights/ShopViewController.h"
#include "flights/TripOrderViewController.h"
#include "home/FavoriteViewController.h"
#include "home/HomeItemTableViewCell.h"
#include "orders/MyOrderViewController.h"
#include "rewards/ExpenditureRecordViewController.h"
#include "rewards/IntegralViewController.h"
#include "rewards/MyBalanceViewController.h"
#include "rewards/MyGoldViewController.h"
#include "rewards/MyTeamViewController.h"
#include "rewards/MyWalletViewController.h"
#include "ui/Metrics.h"
#include "usercenter/AboutUsViewController.h"
#include "usercenter/CommonInfoViewController.h"
#include "usercenter/EditCommonAddressTableViewController.h"
#include "usercenter/FeedBackViewController.h"
#include "usercenter/PersonalUserInfoViewController.h"
#include "usercenter/SettingViewController.h"
#include "usercenter/UndisclosedInfoViewController.h"
#include "usercenter/UserCenterTableView.h"
#include "usercenter/UserCenterViewController.h"
#include "usercenter/UserCetnterBalanceView.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Walks lists of `Reach`, each a name for messages, a tap to perform and a test of the controller
// on top afterwards.
class EveryScreenReachedTest : public ComposedAppTest {
protected:
    // Each tap opens its screen on the tab's stack; the person goes back to the tab's root after each.
    void expectEachOpens(const std::vector<Reach>& reaches)
    {
        for (const auto& reach : reaches) {
            // A failed tap ends this walk, so the reaches after it are not tried; a wrong screen
            // is only recorded and the walk goes on.
            ASSERT_TRUE(reach.tapIt()) << reach.what;
            advance(1);
            EXPECT_TRUE(reach.opened(top())) << reach.what << " opened " << top()->typeName();
            // The screen must be pushed, not presented over the tabs, as the login is for a
            // visitor.
            EXPECT_FALSE(tabs->presentedViewController()) << reach.what;
            backToRoot();
        }
    }
};

TEST_F(EveryScreenReachedTest, EveryRouteIsBoundAtStart)
{
    // Compared with an empty list rather than by its size, so that a failure prints the routes
    // left unbound.
    EXPECT_EQ(ScreenRoutes::unbound(), std::vector<std::string>{});
}

TEST_F(EveryScreenReachedTest, ATravellersUserCentreSettingsPointsAndWallet)
{
    signInByTaps("个人用户", "请输入手机号码", "13800138001");
    expectEachOpens(userCentreReaches());

    // Settings.
    ASSERT_TRUE(tapMenuRow("设置"));
    std::vector<Reach> settings;
    // Pairs each settings row with the test of the controller it must open. These rows are walked
    // here and not by expectEachOpens, which would go back to the tab's root after each and so
    // leave the settings screen.
    for (const auto& [title, opened] :
         std::vector<std::pair<const char*, std::function<bool(const std::shared_ptr<UIViewController>&)>>>{
             {"意见反馈", isA<FeedBackViewController>},
             {"关于我们", isA<AboutUsViewController>},
             {"披露信息", isA<UndisclosedInfoViewController>}}) {
        ASSERT_TRUE(tapOver(containerShowing<UITableViewCell>(title))) << title;
        advance(1);
        EXPECT_TRUE(opened(top())) << title << " opened " << top()->typeName();
        // Taps the back button by position: 20 from the left and 22 above the lower edge of the
        // top bars, which is mid-height in a navigation bar 44 points high. It goes back one
        // screen only, to the settings that hold the next row.
        ASSERT_TRUE(tapAt(CGPointMake(20, Metrics::kTopBarsHeight - 22)));
        advance(1);
        EXPECT_TRUE(isA<SettingViewController>(top())) << title;
    }
    backToRoot();

    // Points: the records button and the exchange's address form.
    ASSERT_TRUE(tapTile("积分"));
    advance(1);
    // The exchange button may appear some time after the screen opens, so the screen is settled
    // and looked at again until it is there.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return button("立即兑换") != nullptr;
    }));
    ASSERT_TRUE(tap("积分明细"));
    advance(1);
    EXPECT_TRUE(isA<ExpenditureRecordViewController>(top()));
    // Back one screen to the points page, since the exchange button tapped next stands there.
    ASSERT_TRUE(tapAt(CGPointMake(20, Metrics::kTopBarsHeight - 22)));
    advance(1);
    ASSERT_TRUE(tap("立即兑换"));
    advance(1);
    // The exchange opens the address form used for common addresses, so the title is checked as
    // well as the type.
    auto form = std::dynamic_pointer_cast<EditCommonAddressTableViewController>(top());
    ASSERT_TRUE(form) << top()->typeName();
    EXPECT_EQ(form->title(), "添加收货地址");
    backToRoot();

    // Wallet: both record lists.
    for (const char* title : {"支出记录", "退款记录"}) {
        // Each pass starts from the User centre's root, where this menu row is; the backToRoot
        // that ends the pass restores that for the next.
        ASSERT_TRUE(tapMenuRow("我的钱包"));
        ASSERT_TRUE(tapOver(containerShowing<UITableViewCell>(title))) << title;
        advance(1);
        // One controller class shows both lists, and the points records too, so the type alone
        // can't tell them apart: the title must equal the row tapped.
        auto records = std::dynamic_pointer_cast<ExpenditureRecordViewController>(top());
        ASSERT_TRUE(records) << title;
        EXPECT_EQ(records->title(), title);
        backToRoot();
    }
}

TEST_F(EveryScreenReachedTest, ATourGuideAlsoReachesGoldAndTheTeam)
{
    signInByTaps("导游", "请输入手机号码", "13800138002");
    // A guide gets the shared reaches plus two of its own, appended to a local list so that one
    // walk covers them all. The lambdas capture by reference and are run before the test returns.
    auto reaches = userCentreReaches();
    reaches.push_back({"金元宝", [&] { return tapTile("金元宝"); }, isA<MyGoldViewController>});
    reaches.push_back({"我的团队", [&] { return tapMenuRow("我的团队"); }, isA<MyTeamViewController>});
    expectEachOpens(reaches);
}

TEST_F(EveryScreenReachedTest, ACompanyReachesItsUserCentre)
{
    // A company signs in with an account in the form of an e-mail address, typed into a field with
    // its own prompt, where the other kinds of user give a phone number.
    signInByTaps("企业用户", "请输入企业邮箱或账号", "company@travonix.test");
    expectEachOpens(userCentreReaches());
}

TEST_F(EveryScreenReachedTest, HomeAndMallOpenTheirTargetsAndHomeOffersLoginOnlyToAVisitor)
{
    // No one has signed in yet, so Home is seen as a visitor sees it.
    selectTab(kHomeTab);
    ASSERT_TRUE(button("登录"));
    ASSERT_TRUE(tap("登录"));
    advance(1);
    // The login comes up over the tabs in a navigation controller of its own, so it is looked for
    // as the presented controller and not on the tab's stack.
    auto presented = std::dynamic_pointer_cast<UINavigationController>(tabs->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_TRUE(isA<LoginViewController>(presented->topViewController()));
    // The login must be gone before the walk below, which expects nothing presented over the tabs.
    tabs->dismissViewControllerAnimated(false);
    settle();

    ASSERT_TRUE(waitFor([&] {
        settle();
        return label(HomeItemTableViewCell::kFlightSearchCaption) != nullptr;
    }));
    expectEachOpens({{"国内机票查询", [&] { return tapOver(label(HomeItemTableViewCell::kFlightSearchCaption)); },
                      isA<ShopViewController>}});

    selectTab(kMallTab);
    // Waiting for at least one cell also makes the `front()` in the next reach valid, as it must
    // not be called on an empty list.
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !onScreen<UITableViewCell>().empty();
    }));
    expectEachOpens({{"the first activity", [&] { return tapOver(onScreen<UITableViewCell>().front()); },
                      isA<ShopViewController>}});

    signInByTaps("个人用户", "请输入手机号码", "13800138001");
    // Home is selected again after the sign-in, so that the missing login button is judged on the
    // same tab that offered it to the visitor.
    selectTab(kHomeTab);
    EXPECT_FALSE(button("登录"));
}

} // namespace
