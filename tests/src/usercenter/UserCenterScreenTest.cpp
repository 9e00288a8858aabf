// The User centre: rows, tiles and login gates for each kind of user, the header's bubbles, late
// answers after a logout, and the screens its rows open.
#include "SignedInScreenTest.h"

#include "UIApplication.h"
#include "UINavigationController.h"
#include "UITableView.h"
#include "accounts/LoginViewController.h"
#include "app/AppScreens.h"
#include "rewards/IntegralViewController.h"
#include "rewards/MyBalanceViewController.h"
#include "rewards/MyGoldViewController.h"
#include "rewards/MyTeamViewController.h"
#include "rewards/MyWalletViewController.h"
#include "ui/PlaceholderViewController.h"
#include "usercenter/KestovaLabel.h"
#include "usercenter/SettingViewController.h"
#include "usercenter/UserCenterDetialCell.h"
#include "usercenter/UserCenterTableView.h"
#include "usercenter/UserCenterViewController.h"

#include <ctime>

namespace {

class UserCenterScreenTest : public SignedInScreenTest {
protected:
    void open()
    {
        centre = UserCenterViewController::create();
        showInNavigation(centre);
        waitFor([] { return false; }, 0.5);
        advance(2.5);
    }
    std::shared_ptr<UserCenterDetialCell> strip()
    {
        return std::dynamic_pointer_cast<UserCenterDetialCell>(
            centre->centerTableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)));
    }
    void tapRow(long section, long row)
    {
        auto table = centre->centerTableView();
        table->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(row, section), UITableViewScrollPosition::Middle,
                                      false);
        settle();
        auto cell = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, section));
        ASSERT_NE(cell, nullptr);
        const CGRect frame = cell->convertRect(cell->bounds(), nullptr);
        tapAt(CGPointMake(CGRectGetMidX(frame) + 40, CGRectGetMidY(frame)));
        advance(1);
    }
    bool presentsLogin()
    {
        auto presented = std::dynamic_pointer_cast<UINavigationController>(navigation->presentedViewController());
        return presented && std::dynamic_pointer_cast<LoginViewController>(presented->topViewController());
    }
    void dismissLogin()
    {
        if (auto presented = navigation->presentedViewController())
            navigation->dismissViewControllerAnimated(false);
        advance(1);
    }
    template <class T> std::shared_ptr<T> topScreen()
    {
        return std::dynamic_pointer_cast<T>(navigation->topViewController());
    }
    void back()
    {
        navigation->popToRootViewControllerAnimated(false);
        advance(3);
    }

    std::shared_ptr<UserCenterViewController> centre;
};

TEST_F(UserCenterScreenTest, SignedOutShowsFiveRowsTwoTilesAndGatesEveryRowButSettingsAndTheCall)
{
    open();
    EXPECT_FALSE(centre->isLogin());
    EXPECT_FALSE(AccountManager::loginStatus());
    EXPECT_EQ(centre->centerTableView()->numberOfRowsInSection(1), 5);
    EXPECT_FALSE(centre->headerView()->loginButton()->isHidden());
    ASSERT_NE(strip(), nullptr);
    EXPECT_FALSE(strip()->isShowGold());
    EXPECT_TRUE(strip()->pointsView()->priceLabel()->isHidden());
    EXPECT_TRUE(requestsTo("/integral/getIntegralsByUserId").empty());
    snapshotIfAsked("usercenter-signed-out");

    struct Row {
        long section;
        long row;
    };
    for (const Row& r : {Row{0, 0}, Row{1, 0}, Row{1, 1}, Row{1, 2}, Row{1, 3}, Row{2, 0}}) {
        tapRow(r.section, r.row);
        EXPECT_TRUE(presentsLogin()) << r.section << "," << r.row;
        dismissLogin();
    }
    tap(strip()->pointsView()->balanceViewBtn());
    EXPECT_TRUE(presentsLogin());
    dismissLogin();

    tapRow(1, 4);
    EXPECT_FALSE(presentsLogin());
    ASSERT_FALSE(UIApplication::sharedApplication().openedURLs().empty());
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs().back(), "tel://400-820-3366");
    tapRow(3, 0);
    EXPECT_NE(topScreen<SettingViewController>(), nullptr);
}

TEST_F(UserCenterScreenTest, ATourGuideSeesSixRowsThreeTilesAndTheBubbles)
{
    storeProfile("2", "2", {{"balance", "58.50"}, {"availableintegral", "100"}, {"nickname", "导游李娜"}});
    open();
    ASSERT_TRUE(centre->isLogin());
    EXPECT_EQ(centre->centerTableView()->numberOfRowsInSection(1), 6);
    EXPECT_EQ(centre->centerTableView()->titleArray()[1][5], "我的团队");
    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            return strip()->goldView()->priceLabel()->text() == "2500" &&
                   strip()->pointsView()->priceLabel()->text() == "1200";
        },
        3));
    EXPECT_TRUE(strip()->isShowGold());
    EXPECT_EQ(strip()->balanceView()->priceLabel()->text(), "¥ 58.50");
    EXPECT_EQ(lastParameters("/money/queryMoney.do"), (nlohmann::json{{"userid", "2"}, {"type", "1"}}));
    EXPECT_EQ(AccountManager::unarchiverUserModel()->availableintegral, "1200");

    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            return centre->headerView()->kestova()->text() == "92";
        },
        3));
    const std::vector<std::string> names = {"导游责任险", "境外旅游险", "国内自驾险",
                                            "航空意外险", "签证拒签险", "户外运动险"};
    const auto& bubbles = centre->headerView()->bubbaleArray();
    for (size_t i = 0; i < bubbles.size(); ++i) {
        EXPECT_FALSE(bubbles[i]->isHidden()) << i;
        EXPECT_EQ(bubbles[i]->currentTitle(), names[i]);
    }
    EXPECT_EQ(lastParameters("/user/getProductsAndHappyIndex"), (nlohmann::json{{"userid", "2"}}));
    snapshotIfAsked("usercenter-guide");
}

TEST_F(UserCenterScreenTest, OtherRolesSeeFiveRowsAndNoGold)
{
    for (const char* role : {"1", "3"}) {
        storeProfile(role, role);
        open();
        EXPECT_EQ(centre->centerTableView()->numberOfRowsInSection(1), 5) << role;
        EXPECT_FALSE(strip()->isShowGold()) << role;
        waitFor([] { return false; }, 0.4);
        EXPECT_TRUE(requestsTo("/money/queryMoney.do").empty()) << role;
        window->setRootViewController(nullptr);
    }
}

TEST_F(UserCenterScreenTest, RowsAndTilesOpenTheirScreens)
{
    storeProfile("2", "2");
    open();
    tapRow(0, 0);
    EXPECT_NE(topScreen<MyWalletViewController>(), nullptr);
    back();
    tapRow(1, 5);
    EXPECT_NE(topScreen<MyTeamViewController>(), nullptr);
    back();
    tapRow(1, 3);
    auto placeholder = topScreen<PlaceholderViewController>();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->screenTitle(), "常用信息");
    back();
    tap(strip()->balanceView()->balanceViewBtn());
    EXPECT_NE(topScreen<MyBalanceViewController>(), nullptr);
    back();
    tap(strip()->pointsView()->balanceViewBtn());
    EXPECT_NE(topScreen<IntegralViewController>(), nullptr);
    back();
    tap(strip()->goldView()->balanceViewBtn());
    EXPECT_NE(topScreen<MyGoldViewController>(), nullptr);
}

TEST_F(UserCenterScreenTest, AnswersForAUserWhoLeftChangeNothing)
{
    storeProfile("2", "2", {{"availableintegral", "100"}});
    AccountManager::saveLoginStatus(true);
    open();
    waitFor([] { return false; }, 0.6);
    // Asked again; before the answers arrive the tour guide leaves and a traveller signs in.
    centre->centerTableView()->reloadData();
    settle();
    const auto goldBefore = strip()->goldView()->priceLabel()->text();
    signOut();
    storeProfile("1", "1", {{"availableintegral", "5"}});
    AccountManager::saveLoginStatus(true);
    waitFor([] { return false; }, 0.6);
    settle();
    EXPECT_EQ(AccountManager::unarchiverUserModel()->availableintegral, "5");
    EXPECT_EQ(strip()->goldView()->priceLabel()->text(), goldBefore);
}

} // namespace

namespace {

TEST_F(UserCenterScreenTest, SigningInElsewhereShowsTheFiguresOnReturn)
{
    open();
    auto login = BaseViewController::create();
    navigation->pushViewController(login, false);
    advance(1);
    storeProfile("2", "2", {{"availableintegral", "7"}});
    AccountManager::saveLoginStatus(true);
    navigation->popViewControllerAnimated(false);
    advance(1);
    ASSERT_TRUE(centre->isLogin());
    EXPECT_TRUE(waitFor(
        [&] {
            settle();
            return strip()->pointsView()->priceLabel()->text() == "1200" &&
                   strip()->goldView()->priceLabel()->text() == "2500";
        },
        3))
        << strip()->pointsView()->priceLabel()->text() << "|" << strip()->goldView()->priceLabel()->text();
}

} // namespace

namespace {

TEST_F(UserCenterScreenTest, LoadingReloadsTheProfileFromTheServerAndALateReplyStoresNothing)
{
    storeProfile("1", "1", {{"nickname", "旧昵称"}});
    AccountManager::saveLoginStatus(true);
    open();
    ASSERT_TRUE(waitForRequests("/user/getUserInfo", 1));
    EXPECT_EQ(lastParameters("/user/getUserInfo")["userId"], "1");
    EXPECT_EQ(lastParameters("/user/getUserInfo")["type"], "1");
    EXPECT_TRUE(waitFor([] { return AccountManager::unarchiverUserModel()->nickname == "旅行者小王"; }));
    EXPECT_TRUE(centre->isLogin());

    // A second User centre whose reload is answered only after the user has signed out.
    storeProfile("1", "1", {{"nickname", "旧昵称"}});
    auto second = UserCenterViewController::create();
    second->loadViewIfNeeded();
    signOut();
    ASSERT_TRUE(waitForRequests("/user/getUserInfo", 2));
    waitFor([] { return false; }, 0.5);
    EXPECT_FALSE(AccountManager::unarchiverUserModel());
}

} // namespace
