// The User centre: rows, tiles and login gates for each kind of user, the header's bubbles, late
// answers after a logout, and the screens its rows open.
#include "DamagingProxy.h"
#include "SignedInScreenTest.h"

#include "NSURLSession.h"
#include "UIApplication.h"
#include "UINavigationController.h"
#include "UITableView.h"
#include "accounts/BlindAccountViewController.h"
#include "accounts/LoginViewController.h"
#include "app/AppScreens.h"
#include "flights/TripOrderViewController.h"
#include "home/FavoriteViewController.h"
#include "orders/MyOrderViewController.h"
#include "rewards/IntegralViewController.h"
#include "rewards/MyBalanceViewController.h"
#include "rewards/MyGoldViewController.h"
#include "rewards/MyTeamViewController.h"
#include "rewards/MyWalletViewController.h"
#include "ui/Metrics.h"
#include "usercenter/CommonInfoViewController.h"
#include "usercenter/KestovaLabel.h"
#include "usercenter/PersonalUserInfoViewController.h"
#include "usercenter/SettingViewController.h"
#include "usercenter/UserCenterDetialCell.h"
#include "usercenter/UserCenterTableView.h"
#include "usercenter/UserCenterTableViewHeader.h"
#include "usercenter/UserCenterViewController.h"
#include "usercenter/UserCetnterBalanceView.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

class UserCenterScreenTest : public SignedInScreenTest {
protected:
    void open()
    {
        centre = UserCenterViewController::create();
        showInNavigation(centre);
        letRepliesArrive();
        advance(2.5);
    }
    std::shared_ptr<UserCenterDetialCell> strip() const { return find<UserCenterDetialCell>(); }
    // Whether the header came to show the products' answer, by its happiness index.
    bool productsArrived(const std::string& happinessIndex)
    {
        return waitFor(
            [&] {
                settle();
                return find<KestovaLabel>([&](KestovaLabel& shown) { return shown.text() == happinessIndex; }) !=
                       nullptr;
            },
            3);
    }
    // Opens the centre of a user, waits for the products' answer (by its happiness index) and lets the
    // bubbles fly in: the header, or nothing when the answer never came.
    std::shared_ptr<UserCenterTableViewHeader> headerWithProducts(const std::string& userId, const std::string& role,
                                                                  const std::string& nickname,
                                                                  const std::string& happinessIndex)
    {
        storeProfile(userId, role, {{"nickname", nickname}});
        open();
        if (!productsArrived(happinessIndex))
            return nullptr;
        advance(2.5);
        return find<UserCenterTableViewHeader>();
    }
    // The strip's tile titled 余额, 积分 or 金元宝.
    std::shared_ptr<UserCetnterBalanceView> tile(const std::string& title) const
    {
        auto found = containerShowing<UserCetnterBalanceView>(title);
        EXPECT_TRUE(found) << title;
        return found;
    }
    // The figure a tile shows under its title ("<none>" while it shows none).
    std::string figure(const std::string& title) const
    {
        for (const auto& shown : findAllIn<UILabel>(tile(title)))
            if (shown->text() != title)
                return shown->text();
        return "<none>";
    }
    void tapTile(const std::string& title) { tap(findIn<UIButton>(tile(title))); }
    // The row showing `title`, brought whole under the bar the way a person does: the list dragged
    // to its top, then up a little at a time.
    std::shared_ptr<UITableViewCell> rowShowing(const std::string& title)
    {
        return rowBroughtIntoView(title, Metrics::kTopBarsHeight, window->bounds().size.height);
    }
    void tapRow(const std::string& title)
    {
        auto cell = rowShowing(title);
        ASSERT_NE(cell, nullptr) << title;
        const CGRect frame = cell->convertRect(cell->bounds(), nullptr);
        // Over the title line: an opened orders row holds its shortcut lines below it.
        tapAt(CGPointMake(CGRectGetMidX(frame) + 40, CGRectGetMinY(frame) + std::min(frame.size.height / 2, 20.0)));
        advance(1);
    }
    long rowsOfTheSecondGroup() const { return find<UserCenterTableView>()->numberOfRowsInSection(1); }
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
    // The bubble's whole name fits its title's place, on the lines the title may show (no ellipsis),
    // and that place lies inside the round picture, so no character runs over the bubble's edge.
    static void expectWholeNameInsideItsCircle(UIButton& bubble)
    {
        const std::string name = bubble.currentTitle();
        const auto& title = bubble.titleLabel();
        const CGRect place = title->frame();
        auto whole = UILabel::create(CGRectZero);
        whole->setNumberOfLines(0);
        whole->setLineBreakMode(title->lineBreakMode());
        whole->setFont(title->font());
        whole->setText(name);
        const CGSize needed = whole->sizeThatFits({place.size.width, 0});
        EXPECT_LE(needed.width, place.size.width) << name;
        EXPECT_LE(needed.height, place.size.height + 0.5) << name;
        EXPECT_LE(needed.height, title->numberOfLines() * title->font().lineHeight() + 1) << name;
        const CGSize size = bubble.bounds().size;
        const double radius = std::min(size.width, size.height) / 2;
        for (const CGPoint corner : {place.origin, CGPointMake(CGRectGetMaxX(place), place.origin.y),
                                     CGPointMake(place.origin.x, CGRectGetMaxY(place)),
                                     CGPointMake(CGRectGetMaxX(place), CGRectGetMaxY(place))})
            EXPECT_LE(std::hypot(corner.x - size.width / 2, corner.y - size.height / 2), radius + 0.5) << name;
    }

    std::shared_ptr<UserCenterViewController> centre;
};

TEST_F(UserCenterScreenTest, SignedOutShowsFiveRowsTwoTilesAndGatesEveryRowButSettingsAndTheCall)
{
    open();
    EXPECT_FALSE(centre->isLogin());
    EXPECT_FALSE(AccountManager::loginStatus());
    EXPECT_EQ(rowsOfTheSecondGroup(), 5);
    EXPECT_TRUE(button("登录/注册"));
    ASSERT_NE(strip(), nullptr);
    EXPECT_FALSE(strip()->isShowGold());
    EXPECT_EQ(figure("积分"), "<none>");
    EXPECT_TRUE(requestsTo("/integral/getIntegralsByUserId").empty());
    snapshotIfAsked("usercenter-signed-out");

    for (const char* row : {"我的钱包", "个人资料", "我的订单", "我的收藏", "常用信息", "其他账号绑定"}) {
        tapRow(row);
        EXPECT_TRUE(presentsLogin()) << row;
        dismissLogin();
    }
    tapTile("积分");
    EXPECT_TRUE(presentsLogin());
    dismissLogin();

    tapRow("客服电话");
    EXPECT_FALSE(presentsLogin());
    ASSERT_FALSE(UIApplication::sharedApplication().openedURLs().empty());
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs().back(), "tel://400-820-3366");
    tapRow("设置");
    EXPECT_NE(topScreen<SettingViewController>(), nullptr);
}

TEST_F(UserCenterScreenTest, ATourGuideSeesSixRowsThreeTilesAndTheBubbles)
{
    storeProfile("2", "2", {{"balance", "58.50"}, {"availableintegral", "100"}, {"nickname", "导游李娜"}});
    open();
    ASSERT_TRUE(centre->isLogin());
    EXPECT_EQ(rowsOfTheSecondGroup(), 6);
    ASSERT_TRUE(waitFor(
        [&] {
            settle();
            return figure("金元宝") == "2500" && figure("积分") == "1200";
        },
        3));
    EXPECT_TRUE(strip()->isShowGold());
    EXPECT_EQ(figure("余额"), "¥ 58.50");
    EXPECT_EQ(lastParameters("/money/queryMoney.do"), (nlohmann::json{{"userid", "2"}, {"type", "1"}}));
    EXPECT_EQ(AccountManager::signedInUser()->availableintegral, "1200");

    ASSERT_TRUE(productsArrived("92"));
    const std::vector<std::string> names = {"导游责任险", "境外旅游险", "国内自驾险",
                                            "航空意外险", "签证拒签险", "户外运动险"};
    // The bubbles in the order the names fill them, by their pictures.
    const std::vector<std::string> bubbles = {"userCenter_bubble3", "userCenter_bubble4", "userCenter_bubble2",
                                              "userCenter_bubble6", "userCenter_bubble1", "userCenter_bubble5"};
    advance(2.5); // the bubbles have flown in
    window->layoutIfNeeded();
    for (size_t i = 0; i < bubbles.size(); ++i) {
        auto bubble = imageButton(bubbles[i]);
        ASSERT_TRUE(bubble) << bubbles[i];
        EXPECT_EQ(bubble->currentTitle(), names[i]);
        expectWholeNameInsideItsCircle(*bubble);
    }
    EXPECT_EQ(lastParameters("/user/getProductsAndHappyIndex"), (nlohmann::json{{"userid", "2"}}));
    snapshotIfAsked("usercenter-guide");
}

// A user the server lists no products for ("productNames" "") sees no bubble at all.
TEST_F(UserCenterScreenTest, AUserWithoutProductsSeesNoBubble)
{
    auto header = headerWithProducts("3", "3", "环球旅行社有限公司", "75");
    ASSERT_TRUE(header);
    for (const auto& bubble : header->bubbaleArray())
        EXPECT_TRUE(bubble->isHidden()) << "a bubble titled \"" << bubble->currentTitle() << "\"";
}

// At both screen sizes every bubble shows its product's whole name inside its round picture.
TEST_F(UserCenterScreenTest, EveryBubbleShowsItsWholeNameInsideItsCircle)
{
    for (const CGSize size : {CGSizeMake(375, 667), CGSizeMake(320, 568)}) {
        SCOPED_TRACE(size.width);
        if (window)
            window->setRootViewController(nullptr);
        useScreenSize(size);
        storeProfile("2", "2", {{"nickname", "导游李娜"}});
        open();
        ASSERT_TRUE(productsArrived("92"));
        advance(2.5);
        window->layoutIfNeeded();
        for (int picture = 1; picture <= 6; ++picture) {
            auto bubble = imageButton("userCenter_bubble" + std::to_string(picture));
            ASSERT_TRUE(bubble) << picture;
            ASSERT_FALSE(bubble->currentTitle().empty()) << picture;
            expectWholeNameInsideItsCircle(*bubble);
        }
        snapshotIfAsked("usercenter-bubbles");
    }
}

// The happiness index shows in its colour inside a white outline, and drawing it changes nothing:
// a frame of the settled screen leaves nothing to draw again.
TEST_F(UserCenterScreenTest, TheOutlinedHappinessIndexDrawsWithoutChangingTheScreen)
{
    storeProfile("2", "2", {{"nickname", "导游李娜"}});
    open();
    ASSERT_TRUE(productsArrived("92"));
    advance(2.5);
    auto kestova = find<KestovaLabel>([](KestovaLabel& shown) { return shown.text() == "92"; });
    ASSERT_NE(kestova, nullptr);
    picture(1); // the first frame of the settled screen
    const uint64_t settled = UIView::displayGeneration();
    const uint64_t stamp = kestova->paintStamp();
    const double scale = 2;
    picture(scale);
    EXPECT_EQ(UIView::displayGeneration(), settled) << "the frame changed what the screen shows";
    EXPECT_EQ(kestova->paintStamp(), stamp) << "the frame changed what the label paints";

    // The label on its own, over nothing: the outline is the only white (its edge pixels partly covered).
    const CGSize size = kestova->bounds().size;
    UIGraphicsBeginImageContextWithOptions(size, false, scale);
    kestova->drawViewHierarchyInRect(CGRectMake(0, 0, size.width, size.height));
    const auto label = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    int white = 0, red = 0;
    for (int y = 0; y < static_cast<int>(size.height * scale); ++y)
        for (int x = 0; x < static_cast<int>(size.width * scale); ++x) {
            const uint32_t pixel = label->pixelAt(x, y);
            const auto channel = [&](int shift) { return (pixel >> shift) & 0xFFu; };
            white += channel(24) >= 0xF0 && channel(16) >= 0xF0 && channel(8) >= 0xF0 && channel(0) >= 0x40;
            red += pixel == 0xFE6F5FFFu; // 254, 111, 95
        }
    EXPECT_GT(white, 10) << "the outline";
    EXPECT_GT(red, 20) << "the fill";
}

// A bubble shows the fit of the name it has now at the size it has now: a longer or shorter name in
// its place as a later answer brings it, or one name in bubbles of different sizes, is fitted for
// itself, not shown as an earlier name or size was.
TEST_F(UserCenterScreenTest, ABubbleIsFittedAgainWhenItsNameOrItsSizeChanges)
{
    auto header = headerWithProducts("2", "2", "导游李娜", "92");
    ASSERT_TRUE(header);
    const std::vector<std::string> sample = {"导游责任险", "境外旅游险", "国内自驾险",
                                             "航空意外险", "签证拒签险", "户外运动险"};
    const std::vector<std::vector<std::string>> answers = {
        {"险", "境外旅游综合保障计划", "国内自驾", "意外", "签证拒签保障服务", "户外"},
        sample,
        {"境外长途旅行保障", "险", "国内自驾险航空意外", "航空意外险", "签", "户外运动综合险"},
        std::vector<std::string>(6, "境外旅游险"),
    };
    for (const auto& names : answers) {
        SCOPED_TRACE(names[0] + " " + names[1]);
        header->showProducts(names, "92");
        window->layoutIfNeeded();
        for (size_t i = 0; i < names.size(); ++i) {
            ASSERT_EQ(header->bubbaleArray()[i]->currentTitle(), names[i]);
            expectWholeNameInsideItsCircle(*header->bubbaleArray()[i]);
        }
    }
    // One name in the largest and the smallest bubble: the larger circle holds it in a larger font.
    const auto diameter = [](const std::shared_ptr<UIButton>& bubble) {
        return std::min(bubble->bounds().size.width, bubble->bounds().size.height);
    };
    const auto [smallest, largest] =
        std::minmax_element(header->bubbaleArray().begin(), header->bubbaleArray().end(),
                            [&](const auto& a, const auto& b) { return diameter(a) < diameter(b); });
    ASSERT_LT(diameter(*smallest) + 10, diameter(*largest));
    EXPECT_GT((*largest)->titleLabel()->font().pointSize(), (*smallest)->titleLabel()->font().pointSize());
}

TEST_F(UserCenterScreenTest, OtherRolesSeeFiveRowsAndNoGold)
{
    for (const char* role : {"1", "3"}) {
        storeProfile(role, role);
        open();
        EXPECT_EQ(rowsOfTheSecondGroup(), 5) << role;
        EXPECT_FALSE(strip()->isShowGold()) << role;
        letRepliesArrive();
        EXPECT_TRUE(requestsTo("/money/queryMoney.do").empty()) << role;
        window->setRootViewController(nullptr);
    }
}

TEST_F(UserCenterScreenTest, RowsAndTilesOpenTheirScreens)
{
    AppScreens::registerAll();
    storeProfile("2", "2");
    open();
    const std::vector<std::pair<const char*, std::function<bool()>>> rows = {
        {"我的钱包", [&] { return topScreen<MyWalletViewController>() != nullptr; }},
        {"个人资料", [&] { return topScreen<PersonalUserInfoViewController>() != nullptr; }},
        {"我的收藏", [&] { return topScreen<FavoriteViewController>() != nullptr; }},
        {"常用信息", [&] { return topScreen<CommonInfoViewController>() != nullptr; }},
        {"其他账号绑定", [&] { return topScreen<BlindAccountViewController>() != nullptr; }},
        {"我的团队", [&] { return topScreen<MyTeamViewController>() != nullptr; }},
    };
    for (const auto& [title, opened] : rows) {
        tapRow(title);
        EXPECT_TRUE(opened()) << title;
        back();
    }
    tapTile("余额");
    EXPECT_NE(topScreen<MyBalanceViewController>(), nullptr);
    back();
    tapTile("积分");
    EXPECT_NE(topScreen<IntegralViewController>(), nullptr);
    back();
    tapTile("金元宝");
    EXPECT_NE(topScreen<MyGoldViewController>(), nullptr);
}

// The orders row opens into its two shortcut lines and closes again; each line opens its list, so
// an unpaid trip order can be found again at any time.
TEST_F(UserCenterScreenTest, TheOrdersRowOpensIntoInsuranceAndTripOrders)
{
    AppScreens::registerAll();
    storeProfile("1", "1");
    open();
    EXPECT_FALSE(showsText("出行订单"));
    tapRow("我的订单");
    EXPECT_TRUE(find<UserCenterTableView>()->isOpen());
    ASSERT_TRUE(tapOver(label("出行订单")));
    advance(1);
    EXPECT_NE(topScreen<TripOrderViewController>(), nullptr);
    back();
    ASSERT_TRUE(tapOver(label("保险订单")));
    advance(1);
    EXPECT_NE(topScreen<MyOrderViewController>(), nullptr);
    back();
    tapRow("我的订单");
    EXPECT_FALSE(find<UserCenterTableView>()->isOpen());
    EXPECT_FALSE(showsText("出行订单"));
}

TEST_F(UserCenterScreenTest, AnswersForAUserWhoLeftChangeNothing)
{
    storeProfile("2", "2", {{"availableintegral", "100"}});
    AccountManager::saveLoginStatus(true);
    open();
    letRepliesArrive();
    // Asked again; before the answers arrive the tour guide leaves and a traveller signs in.
    find<UserCenterTableView>()->reloadData();
    settle();
    const auto goldBefore = figure("金元宝");
    signOut();
    storeProfile("1", "1", {{"availableintegral", "5"}});
    AccountManager::saveLoginStatus(true);
    letRepliesArrive();
    EXPECT_EQ(AccountManager::signedInUser()->availableintegral, "5");
    // The centre showed the sign-out at once; the guide's late gold shows nowhere.
    ASSERT_EQ(goldBefore, "2500");
    EXPECT_FALSE(showsText(goldBefore));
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
            return figure("积分") == "1200" && figure("金元宝") == "2500";
        },
        3))
        << figure("积分") << "|" << figure("金元宝");
}

// Signing in reloads the rows: each row that shows what it showed keeps its cell and its card, so it
// is not laid out, masked and drawn anew in the frame that shows the signed-in centre.
TEST_F(UserCenterScreenTest, SigningInKeepsEachRowsCellAndCard)
{
    open();
    auto table = find<UserCenterTableView>();
    ASSERT_NE(table, nullptr);
    std::map<std::string, std::pair<UITableViewCell*, UIView*>> before;
    for (const auto& cell : table->visibleCells())
        for (const auto& title : findAllIn<UILabel>(cell))
            if (!title->text().empty() && cell->maskView())
                before[title->text()] = {cell.get(), cell->maskView().get()};
    for (const char* row : {"我的钱包", "个人资料", "我的收藏", "常用信息", "其他账号绑定", "设置"})
        ASSERT_TRUE(before.count(row)) << row;
    // A traveller: the rows stay as they were.
    storeProfile("1", "1", {});
    AccountManager::saveLoginStatus(true);
    NSNotificationCenter::defaultCenter().postNotificationName(kLoginSuccessNotification, nullptr);
    advance(1);
    ASSERT_TRUE(centre->isLogin());
    const auto after = table->visibleCells();
    for (const auto& [row, shown] : before) {
        auto cell = std::find_if(after.begin(), after.end(), [&](const auto& c) {
            return !findAllIn<UILabel>(c, [&](UILabel& l) { return l.text() == row; }).empty();
        });
        ASSERT_NE(cell, after.end()) << row;
        EXPECT_EQ(cell->get(), shown.first) << row;
        EXPECT_EQ((*cell)->maskView().get(), shown.second) << row;
    }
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
    EXPECT_TRUE(waitFor([] { return AccountManager::signedInUser()->nickname == "旅行者小王"; }));
    EXPECT_TRUE(centre->isLogin());

    // A second User centre whose reload is answered only after the user has signed out.
    storeProfile("1", "1", {{"nickname", "旧昵称"}});
    auto second = UserCenterViewController::create();
    second->loadViewIfNeeded();
    signOut();
    ASSERT_TRUE(waitForRequests("/user/getUserInfo", 2));
    letRepliesArrive();
    EXPECT_FALSE(AccountManager::signedInUser());
}

} // namespace

namespace {

// The header's products asked twice as the person comes back to the centre: the first answer, held
// back until the second has shown, changes nothing when it comes.
TEST_F(UserCenterScreenTest, ALateProductsAnswerNeverReplacesANewerOne)
{
    std::atomic<bool> late{false};
    DamagingProxy proxy(sandbox->port());
    pointAt(proxy.port());
    storeProfile("2", "2");
    open();
    ASSERT_TRUE(productsArrived("92"));
    ASSERT_TRUE(waitFor([] { return NSURLSession::transfersInFlight() == 0; }));
    settle();

    const std::string products = "/user/getProductsAndHappyIndex";
    proxy.damage(products, {"named by when they come", DamagingProxy::onEnvelope([&late](nlohmann::json& e) {
                                e["msg"]["productNames"] = late ? "旧产品" : "新产品";
                                e["msg"]["happinessindex"] = late ? "11" : "22";
                            })});
    proxy.holdNext(products);
    tapRow("常用信息");
    back();
    ASSERT_TRUE(waitFor([&] { return proxy.holds(); })) << "the first answer is held back";
    tapRow("常用信息");
    back();
    ASSERT_TRUE(productsArrived("22"));

    late = true;
    proxy.release();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return proxy.damaged() == 2 && NSURLSession::transfersInFlight() == 0;
    }));
    settle();
    auto header = find<UserCenterTableViewHeader>();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->kestova()->text(), "22");
    EXPECT_EQ(header->bubbaleArray().front()->currentTitle(), "新产品");
    EXPECT_FALSE(showsText("旧产品"));
}

} // namespace
