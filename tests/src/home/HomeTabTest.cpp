// The Home tab against the sandbox: its three picture lists, the header's highlight, the tiles and
// where each tap leads.
#include "HomeScreenTest.h"

#include "RefreshHeader.h"
#include "ScrollViewRefresh.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScrollView.h"
#include "UITabBar.h"
#include "UITabBarController.h"
#include "UITableView.h"
#include "accounts/LoginViewController.h"
#include "catalogue/BannerDetailViewController.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "flights/ShopViewController.h"
#include "home/HomeItemTableViewCell.h"
#include "home/HomeMenuView.h"
#include "home/HomeViewController.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <nlohmann/json.hpp>

#include <set>

namespace {

using DesignSpace::x;

class HomeTabTest : public HomeScreenTest {
protected:
    void TearDown() override
    {
        if (window)
            window->setRootViewController(nullptr);
        tabs.reset();
        navigation.reset();
        home.reset();
        HomeScreenTest::TearDown();
    }

    // The Home tab as the first of three tabs, with its lists loaded.
    void open()
    {
        home = HomeViewController::create();
        navigation = UINavigationController::initWithRootViewController(home);
        tabs = UITabBarController::create();
        tabs->tabBar()->setTranslucent(false); // as the application's tab frame has it
        tabs->setViewControllers({navigation,
                                  UINavigationController::initWithRootViewController(BaseViewController::create()),
                                  UINavigationController::initWithRootViewController(BaseViewController::create())});
        show(tabs);
        loaded(5, 3, 3);
    }
    void loaded(size_t menu, size_t guarantees, size_t mall)
    {
        ASSERT_TRUE(waitFor([&] {
            clock->advance(0);
            return home->headerView()->meunArr().size() == menu && home->guaranteeArr().size() == guarantees &&
                   home->shopArr().size() == mall;
        }));
        settle();
    }
    std::shared_ptr<HomeItemTableViewCell> row(long section)
    {
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<HomeItemTableViewCell>(
            home->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, section)));
    }
    // The picture types asked so far (the three requests of a load go out together).
    std::multiset<std::string> pictureTypesAsked() const
    {
        std::multiset<std::string> types;
        for (const auto& sent : requestsTo("/picture/getCircleImage")) {
            EXPECT_EQ(sent["paramType"], "1");
            types.insert(sent["pictureType"].get<std::string>());
        }
        return types;
    }
    // The underline's frame once its move has run, in design units of the 375-point screen.
    CGRect underline()
    {
        advance(0.3);
        return home->headerView()->lineView()->frame();
    }
    void swipePager(bool towardsNext)
    {
        auto pager = home->headerView()->imageScroll();
        const CGRect frame = pager->convertRectToView(pager->bounds(), window.get());
        const double midY = CGRectGetMidY(frame);
        const double left = frame.origin.x + 40;
        const double right = CGRectGetMaxX(frame) - 40;
        // Slowly: a quick swipe on a tab's root screen goes to the neighbouring tab.
        drag(CGPointMake(towardsNext ? right : left, midY), CGPointMake(towardsNext ? left : right, midY), 12.0);
        advance(2.0);
        // The pager takes the swipe: the tabs stay.
        EXPECT_EQ(tabs->selectedIndex(), 0);
    }
    std::shared_ptr<UIViewController> pushedScreen()
    {
        advance(0.6);
        return navigation->topViewController();
    }
    void backToHome()
    {
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }

    std::shared_ptr<HomeViewController> home;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UITabBarController> tabs;
};

TEST_F(HomeTabTest, TheThreeListsLoadAtOnceAndAgainOnAPull)
{
    open();
    EXPECT_EQ(pictureTypesAsked(), (std::multiset<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(showsText("商城精选"));
    EXPECT_TRUE(showsText("保障精选"));
    EXPECT_TRUE(showsText("国内机票 实时查询"));

    // A person pulls the list down past the header's height and lets go.
    const CGRect table = home->tableView()->convertRectToView(home->tableView()->bounds(), window.get());
    drag(CGPointMake(CGRectGetMidX(table), table.origin.y + 40),
         CGPointMake(CGRectGetMidX(table), table.origin.y + 240), 0.5);
    ASSERT_TRUE(waitForRequests("/picture/getCircleImage", 6));
    EXPECT_EQ(pictureTypesAsked(), (std::multiset<std::string>{"1", "1", "2", "2", "3", "3"}));
    loaded(5, 3, 3);
    EXPECT_FALSE(ScrollViewRefresh::header(home->tableView())->isRefreshing());
    letArrive(); // the pictures
    snapshotIfAsked("home");
}

TEST_F(HomeTabTest, TheHeaderOpensOnItsThirdItemAndTheHighlightFollowsTapsAndSwipes)
{
    open();
    auto header = home->headerView();
    ASSERT_EQ(header->titleButtons().size(), 5u);
    EXPECT_EQ(header->lastBtn(), header->titleButtons()[2]);
    EXPECT_EQ(header->lastBtn()->tag(), 122);
    EXPECT_EQ(header->imageScroll()->contentOffset().x, 2 * DesignSpace::screenWidth());
    EXPECT_EQ(underline(), CGRectMake(x(155), DesignSpace::y(32), x(66), DesignSpace::y(3)));

    struct Move {
        const char* how;
        long title; // a title tapped; -1: the pager swiped to the next page, -2: to the previous
        long page;
        double lineX;
        double lineWidth;
    };
    const Move moves[] = {
        {"tap the first title", 0, 0, 21, 34},   {"tap the third title", 2, 2, 155, 65},
        {"swipe to the fourth", -1, 3, 246, 34}, {"swipe back to the third", -2, 2, 155, 66},
        {"tap the fifth title", 4, 4, 321, 34},
    };
    for (const auto& move : moves) {
        if (move.title >= 0)
            ASSERT_TRUE(tap(header->titleButtons()[static_cast<size_t>(move.title)])) << move.how;
        else
            swipePager(move.title == -1);
        const CGRect line = underline();
        EXPECT_EQ(line.origin.x, x(move.lineX)) << move.how;
        EXPECT_EQ(line.size.width, x(move.lineWidth)) << move.how;
        EXPECT_EQ(header->imageScroll()->contentOffset().x, move.page * DesignSpace::screenWidth()) << move.how;
        ASSERT_TRUE(header->lastBtn()) << move.how;
        EXPECT_EQ(header->lastBtn()->tag(), 120 + move.page) << move.how;
        for (const auto& title : header->titleButtons())
            EXPECT_EQ(title->currentTitleColor(),
                      title == header->lastBtn() ? Palette::themeBlue() : Palette::textMenu())
                << move.how;
    }
}

TEST_F(HomeTabTest, EachPictureAndTileOpensItsTarget)
{
    open();
    const std::string base = sandbox->baseURL();
    struct Target {
        const char* what;
        std::function<void()> tapIt;
        const char* screen;
        std::string detail; // the web page's address or the product id
    };
    auto header = home->headerView();
    auto headerPicture = [&](long index) {
        return [&, index] {
            ASSERT_TRUE(tap(header->titleButtons()[static_cast<size_t>(index)]));
            ASSERT_TRUE(tap(header->pictures()[static_cast<size_t>(index)]));
        };
    };
    auto tile = [&](long section, long index) {
        return [&, section, index] {
            home->tableView()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, section),
                                                      UITableViewScrollPosition::Top, false);
            ASSERT_TRUE(tap(row(section)->tile(index)));
        };
    };
    const Target targets[] = {
        {"header picture 0, a web page", headerPicture(0), "BannerDetailViewController",
         base + "/travonixweb/activity/spring.html"},
        {"header picture 2 opens the search whatever it is", headerPicture(2), "ShopViewController", ""},
        {"header picture 3, a product", headerPicture(3), "GuaranteeDetailViewController", "1"},
        {"mall tile 0 opens the search whatever it is", tile(0, 0), "ShopViewController", ""},
        {"mall tile 1, a web page", tile(0, 1), "BannerDetailViewController",
         base + "/travonixweb/home/activity/2.html"},
        {"guarantee tile 0, a product", tile(1, 0), "GuaranteeDetailViewController", "2"},
        {"guarantee tile 2, a web page", tile(1, 2), "BannerDetailViewController",
         base + "/travonixweb/activity/family.html"},
    };
    for (const auto& target : targets) {
        target.tapIt();
        auto screen = pushedScreen();
        ASSERT_TRUE(screen) << target.what;
        EXPECT_STREQ(screen->typeName(), target.screen) << target.what;
        EXPECT_TRUE(screen->hidesBottomBarWhenPushed()) << target.what;
        if (auto page = std::dynamic_pointer_cast<BannerDetailViewController>(screen)) {
            EXPECT_EQ(page->url(), target.detail) << target.what;
        }
        if (auto detail = std::dynamic_pointer_cast<GuaranteeDetailViewController>(screen)) {
            ASSERT_TRUE(detail->model()) << target.what;
            EXPECT_EQ(detail->model()->ID, target.detail) << target.what;
            EXPECT_FALSE(detail->model()->productname) << target.what;
        }
        backToHome();
    }
}

TEST_F(HomeTabTest, TilesShowTheirItemsOnlyAndTheMoreButtonsSelectTabs)
{
    open();
    auto mall = row(0);
    // The mall row's first item has no caption: the large tile names the flight search.
    EXPECT_EQ(mall->caption(0)->text(), HomeItemTableViewCell::kFlightSearchCaption);
    EXPECT_EQ(mall->caption(1)->text(), "春季踏青 意外保障");
    EXPECT_EQ(row(1)->caption(0)->text(), "周末出游");
    EXPECT_EQ(mall->tile(0)->frame(), CGRectMake(x(19), 0, x(170), DesignSpace::y(145)));
    EXPECT_EQ(row(1)->tile(1)->frame(), CGRectMake(x(185), 0, x(170), DesignSpace::y(145)));

    for (long section : {0L, 1L}) {
        auto more = std::dynamic_pointer_cast<UIButton>(home->tableView()->viewWithTag(200 + section));
        ASSERT_TRUE(more);
        ASSERT_TRUE(tap(more));
        EXPECT_EQ(tabs->selectedIndex(), section == 0 ? 2 : 1);
        tabs->setSelectedIndex(0);
        settle();
    }

    // A pull brings one item in each list: tile 0 alone shows, the others can no longer be tapped.
    nlohmann::json item = {{"id", 9},
                           {"picturepath", "home/mall-1.png"},
                           {"pictureurl", "http://127.0.0.1:9/one"},
                           {"isdisplay", 1},
                           {"displayposition", 1},
                           {"releasetime", 1.7e12},
                           {"pictureRemark", "唯一"},
                           {"type", "2"}};
    answerWith(nlohmann::json{{"resultCode", "0"}, {"resultMsg", "成功"}, {"msg", {item}}}.dump());
    ScrollViewRefresh::header(home->tableView())->beginRefreshing();
    loaded(1, 1, 1);
    for (long section : {0L, 1L}) {
        auto cell = row(section);
        EXPECT_FALSE(cell->tile(0)->isHidden());
        EXPECT_EQ(cell->caption(0)->text(), "唯一");
        for (long index : {1L, 2L})
            EXPECT_TRUE(cell->tile(index)->isHidden()) << section << "/" << index;
    }
    // One menu item: its title fills the strip; the pager still opens on its empty third page.
    EXPECT_EQ(home->headerView()->titleButtons()[0]->frame().size.width, DesignSpace::screenWidth());
    EXPECT_FALSE(home->headerView()->lastBtn());
    EXPECT_EQ(home->headerView()->imageScroll()->contentOffset().x, 2 * DesignSpace::screenWidth());
}

TEST_F(HomeTabTest, MoreThanFiveMenuItemsGetAPageEachAndAnUnderlineUnderTheirTitles)
{
    open();
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < 7; ++i)
        items.push_back({{"id", i},
                         {"picturepath", "home/menu-1.png"},
                         {"pictureurl", "http://127.0.0.1:9/menu"},
                         {"isdisplay", 1},
                         {"displayposition", i},
                         {"releasetime", 1.7e12},
                         {"pictureTitle", "菜单" + std::to_string(i)},
                         {"type", "2"}});
    answerWith(nlohmann::json{{"resultCode", "0"}, {"resultMsg", "成功"}, {"msg", items}}.dump());
    ScrollViewRefresh::header(home->tableView())->beginRefreshing();
    loaded(7, 7, 7);
    auto header = home->headerView();
    const double W = DesignSpace::screenWidth();
    EXPECT_EQ(header->imageScroll()->contentSize().width, 7 * W);
    // The first five keep their positions; the sixth and seventh are centred under their titles.
    ASSERT_TRUE(tap(header->titleButtons()[4]));
    EXPECT_EQ(underline().origin.x, x(321));
    ASSERT_TRUE(tap(header->titleButtons()[6]));
    const CGRect line = underline();
    const CGRect title = header->titleButtons()[6]->frame();
    EXPECT_NEAR(CGRectGetMidX(line), CGRectGetMidX(title), 1.0);
    EXPECT_EQ(header->imageScroll()->contentOffset().x, 6 * W);
    ASSERT_TRUE(tap(header->pictures()[6]));
    auto page = std::dynamic_pointer_cast<BannerDetailViewController>(pushedScreen());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), "http://127.0.0.1:9/menu");
}

TEST_F(HomeTabTest, LoginButtonIsDecidedWhenTheScreenLoads)
{
    // Signed out at load: "登录" opens the login screen; after signing in it stays and does nothing.
    open();
    auto login = home->loginButton();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->currentTitle(), "登录");
    ASSERT_TRUE(tap(login));
    advance(1.0);
    auto presented = std::dynamic_pointer_cast<UINavigationController>(tabs->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(presented->topViewController()));
    tabs->dismissViewControllerAnimated(false);
    settle();
    signIn("10001", "1");
    ASSERT_TRUE(tap(login));
    advance(1.0);
    EXPECT_FALSE(tabs->presentedViewController());

    // Signed in at load: no button, also after signing out.
    window->setRootViewController(nullptr);
    open();
    EXPECT_FALSE(home->loginButton());
    EXPECT_FALSE(home->navigationItem()->rightBarButtonItem());
    signOut();
    settle();
    EXPECT_FALSE(home->navigationItem()->rightBarButtonItem());
}

// The Home tab at the narrow screen size, for a person to look at.
TEST_F(HomeTabTest, NarrowScreen)
{
    useScreenSize(CGSizeMake(320, 568));
    open();
    EXPECT_EQ(home->headerView()->lineView()->frame().origin.x, x(155));
    letArrive(); // the pictures
    snapshotIfAsked("home");
}

} // namespace
