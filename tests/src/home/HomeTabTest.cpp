// The Home tab against the sandbox: its three picture lists, the header's highlight, the tiles and
// where each tap leads.
#include "HomeScreenTest.h"
#include "ViewRelations.h"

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

// The sample data's menu titles, in their order in the header's strip.
const char* const kMenuTitles[] = {"境内游", "出境游", "机票查询", "热门保障", "家庭出行"};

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
    // The featured rows as they stand on screen: the mall row above the guarantee row.
    std::shared_ptr<HomeItemTableViewCell> row(long section)
    {
        const auto rows = onScreen<HomeItemTableViewCell>();
        return section < static_cast<long>(rows.size()) ? rows[static_cast<size_t>(section)] : nullptr;
    }
    // Each featured row shows its three tiles whole and apart: a large one beside two stacked small
    // ones, on the left in the mall row and on the right in the guarantee row.
    void expectTilesPlaced()
    {
        struct Row {
            long section;
            const char *large, *upper, *lower;
            bool largeOnTheLeft;
        };
        const Row rows[] = {{0, HomeItemTableViewCell::kFlightSearchCaption, "春季踏青 意外保障", "出境", true},
                            {1, "畅游中国 最高保额50万", "周末出游", "全家", false}};
        for (const auto& r : rows) {
            auto shown = row(r.section);
            auto large = tile(r.large), upper = tile(r.upper), lower = tile(r.lower);
            ASSERT_TRUE(shown && large && upper && lower) << r.large;
            for (const UIView* t : {large.get(), upper.get(), lower.get()}) {
                EXPECT_TRUE(ViewRelations::isInside(*t, *shown)) << r.large;
                EXPECT_TRUE(ViewRelations::isInside(*t, *window)) << r.large;
            }
            EXPECT_TRUE(ViewRelations::isBelow(*lower, *upper)) << r.large;
            EXPECT_EQ(ViewRelations::onScreen(*large).origin.y, ViewRelations::onScreen(*upper).origin.y) << r.large;
            for (const UIView* small : {upper.get(), lower.get()})
                EXPECT_TRUE(r.largeOnTheLeft ? ViewRelations::isLeftOf(*large, *small)
                                             : ViewRelations::isLeftOf(*small, *large))
                    << r.large;
        }
    }
    // A tile by its caption.
    std::shared_ptr<UIButton> tile(const std::string& caption) const { return containerShowing<UIButton>(caption); }
    // The "more" button beside a section's title.
    std::shared_ptr<UIButton> moreBeside(const std::string& sectionTitle) const
    {
        auto title = label(sectionTitle);
        auto more = findAllIn<UIButton>(title ? title->superview() : nullptr, [](UIButton& b) {
            return b.currentImage() && b.currentImage()->name().rfind("head_more", 0) == 0;
        });
        return more.size() == 1 ? more.front() : nullptr;
    }
    // The header's titles shown in blue (the page shown has its title blue, and only that one).
    std::vector<std::shared_ptr<UIButton>> blueTitles() const
    {
        return findAllIn<UIButton>(find<HomeMenuView>(),
                                   [](UIButton& b) { return b.currentTitleColor() == Palette::themeBlue(); });
    }
    // The header's pager of pictures: of its two strips, the one below.
    std::shared_ptr<UIScrollView> pager() const
    {
        auto header = find<HomeMenuView>();
        const auto strips =
            onScreen<UIScrollView>([&](UIScrollView& s) { return header && s.isDescendantOfView(header.get()); });
        return strips.size() == 2 ? strips.back() : nullptr;
    }
    // A tap on the picture the pager shows.
    void tapPicture() { ASSERT_TRUE(tapOver(pager())); }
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
    // The underline stands under the given title: below its text, with its middle over the title.
    void expectUnderlineUnder(const char* title)
    {
        advance(0.3);
        const UIView& line = *home->headerView()->lineView();
        auto shown = button(title);
        ASSERT_NE(shown, nullptr) << title;
        EXPECT_TRUE(ViewRelations::isBelow(line, *shown->titleLabel())) << title;
        const CGRect under = ViewRelations::onScreen(*shown);
        const double middle = CGRectGetMidX(ViewRelations::onScreen(line));
        EXPECT_TRUE(middle > under.origin.x && middle < CGRectGetMaxX(under))
            << ViewRelations::describe(line) << " is not under " << ViewRelations::describe(*shown);
    }
    void swipePager(bool towardsNext)
    {
        auto pictures = pager();
        ASSERT_NE(pictures, nullptr);
        const CGRect frame = pictures->convertRectToView(pictures->bounds(), window.get());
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
    auto list = find<UITableView>();
    ASSERT_NE(list, nullptr);
    const CGRect table = list->convertRectToView(list->bounds(), window.get());
    drag(CGPointMake(CGRectGetMidX(table), table.origin.y + 40),
         CGPointMake(CGRectGetMidX(table), table.origin.y + 240), 0.5);
    ASSERT_TRUE(waitForRequests("/picture/getCircleImage", 6));
    EXPECT_EQ(pictureTypesAsked(), (std::multiset<std::string>{"1", "1", "2", "2", "3", "3"}));
    loaded(5, 3, 3);
    EXPECT_FALSE(ScrollViewRefresh::header(list)->isRefreshing());
    letRepliesArrive(); // the pictures
    snapshotIfAsked("home");
}

TEST_F(HomeTabTest, TheHeaderOpensOnItsThirdItemAndTheHighlightFollowsTapsAndSwipes)
{
    open();
    for (const char* title : kMenuTitles)
        ASSERT_NE(button(title), nullptr) << title;
    ASSERT_EQ(blueTitles().size(), 1u);
    EXPECT_EQ(blueTitles()[0]->currentTitle(), kMenuTitles[2]);
    ASSERT_NE(pager(), nullptr);
    EXPECT_EQ(pager()->contentOffset().x, 2 * DesignSpace::screenWidth());
    expectUnderlineUnder(kMenuTitles[2]);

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
            ASSERT_TRUE(tap(kMenuTitles[move.title])) << move.how;
        else
            swipePager(move.title == -1);
        const CGRect line = underline();
        EXPECT_EQ(line.origin.x, x(move.lineX)) << move.how;
        EXPECT_EQ(line.size.width, x(move.lineWidth)) << move.how;
        EXPECT_EQ(pager()->contentOffset().x, move.page * DesignSpace::screenWidth()) << move.how;
        for (long i = 0; i < 5; ++i)
            EXPECT_EQ(button(kMenuTitles[i])->currentTitleColor(),
                      i == move.page ? Palette::themeBlue() : Palette::textMenu())
                << move.how << " / " << kMenuTitles[i];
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
    auto headerPicture = [&](long index) {
        return [&, index] {
            ASSERT_TRUE(tap(kMenuTitles[index]));
            tapPicture();
        };
    };
    // A tile by its caption, its row scrolled to the top of the list first.
    auto tileCaptioned = [&](long section, std::string caption) {
        return [&, section, caption] {
            find<UITableView>()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, section),
                                                        UITableViewScrollPosition::Top, false);
            ASSERT_TRUE(tap(tile(caption))) << caption;
        };
    };
    const Target targets[] = {
        {"header picture 0, a web page", headerPicture(0), "BannerDetailViewController",
         base + "/travonixweb/activity/spring.html"},
        {"header picture 2 opens the search whatever it is", headerPicture(2), "ShopViewController", ""},
        {"header picture 3, a product", headerPicture(3), "GuaranteeDetailViewController", "1"},
        {"mall tile 0 opens the search whatever it is", tileCaptioned(0, HomeItemTableViewCell::kFlightSearchCaption),
         "ShopViewController", ""},
        {"mall tile 1, a web page", tileCaptioned(0, "春季踏青 意外保障"), "BannerDetailViewController",
         base + "/travonixweb/home/activity/2.html"},
        {"guarantee tile 0, a product", tileCaptioned(1, "周末出游"), "GuaranteeDetailViewController", "2"},
        {"guarantee tile 2, a web page", tileCaptioned(1, "全家"), "BannerDetailViewController",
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
    // The mall row's first item has no caption: the large tile names the flight search.
    auto large = tile(HomeItemTableViewCell::kFlightSearchCaption);
    ASSERT_TRUE(large);
    EXPECT_TRUE(large->isDescendantOfView(row(0).get()));
    EXPECT_TRUE(tile("春季踏青 意外保障")->isDescendantOfView(row(0).get()));
    EXPECT_TRUE(tile("周末出游")->isDescendantOfView(row(1).get()));
    expectTilesPlaced();

    for (long section : {0L, 1L}) {
        auto more = moreBeside(section == 0 ? "商城精选" : "保障精选");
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
    ScrollViewRefresh::header(find<UITableView>())->beginRefreshing();
    loaded(1, 1, 1);
    for (long section : {0L, 1L}) {
        auto cell = row(section);
        ASSERT_TRUE(cell) << section;
        const auto tiles = findAllIn<UIButton>(cell);
        ASSERT_EQ(tiles.size(), 1u) << section;
        EXPECT_TRUE(showsTextIn(tiles[0], "唯一")) << section;
    }
    // One menu item: its title fills the strip; the pager still opens on its empty third page.
    const auto titles = findAllIn<UIButton>(find<HomeMenuView>());
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_TRUE(ViewRelations::spansWidth(*titles[0], *window));
    EXPECT_TRUE(blueTitles().empty());
    EXPECT_EQ(pager()->contentOffset().x, 2 * DesignSpace::screenWidth());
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
    ScrollViewRefresh::header(find<UITableView>())->beginRefreshing();
    loaded(7, 7, 7);
    const double W = DesignSpace::screenWidth();
    ASSERT_NE(pager(), nullptr);
    EXPECT_EQ(pager()->contentSize().width, 7 * W);
    // The first five keep their positions; the sixth and seventh are centred under their titles.
    ASSERT_TRUE(tap("菜单4"));
    EXPECT_EQ(underline().origin.x, x(321));
    ASSERT_TRUE(tap("菜单6"));
    const CGRect line = underline();
    const CGRect title = button("菜单6")->frame();
    EXPECT_NEAR(CGRectGetMidX(line), CGRectGetMidX(title), 1.0);
    EXPECT_EQ(pager()->contentOffset().x, 6 * W);
    tapPicture();
    auto page = std::dynamic_pointer_cast<BannerDetailViewController>(pushedScreen());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), "http://127.0.0.1:9/menu");
}

TEST_F(HomeTabTest, LoginButtonShowsOnlyWhileNobodyIsSignedIn)
{
    // Signed out: "登录" opens the login screen; once someone signed in, the tab shows it no more.
    open();
    auto login = button("登录");
    ASSERT_TRUE(login);
    ASSERT_TRUE(tap(login));
    advance(1.0);
    auto presented = std::dynamic_pointer_cast<UINavigationController>(tabs->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoginViewController>(presented->topViewController()));
    tabs->dismissViewControllerAnimated(false);
    settle();
    signIn("10001", "1");
    // A person goes to another tab and comes back.
    const auto revisitHome = [&] {
        ASSERT_TRUE(tap(tabs->tabBar()->buttonAtIndex(1)));
        settle();
        ASSERT_TRUE(tap(tabs->tabBar()->buttonAtIndex(0)));
        settle();
    };
    revisitHome();
    EXPECT_FALSE(button("登录"));
    EXPECT_FALSE(home->navigationItem()->rightBarButtonItem());

    // Signed in at load: no button; after signing out it comes back.
    window->setRootViewController(nullptr);
    open();
    EXPECT_FALSE(button("登录"));
    signOut();
    revisitHome();
    EXPECT_TRUE(button("登录"));
}

// The Home tab at the narrow screen size, for a person to look at.
TEST_F(HomeTabTest, NarrowScreen)
{
    useScreenSize(CGSizeMake(320, 568));
    open();
    expectUnderlineUnder(kMenuTitles[2]);
    expectTilesPlaced();
    letRepliesArrive(); // the pictures
    snapshotIfAsked("home");
}

} // namespace
