// The Mall tab against the sandbox (and a slow stub for overlapping replies): pages of activities,
// failures, the rows' taps and texts, and the travel buttons.
#include "HomeScreenTest.h"
#include "ViewRelations.h"

#include "DeviceTimeZone.h"
#include "PageBudgets.h"

#include "ProgressHUD.h"
#include "RefreshFooter.h"
#include "RefreshHeader.h"
#include "ScrollViewRefresh.h"
#include "StubServer.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITableView.h"
#include "catalogue/BannerDetailViewController.h"
#include "flights/AirTicketNetCore.h"
#include "flights/ShopViewController.h"
#include "home/NewShopViewController.h"
#include "home/ShopAirTableViewCell.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <thread>

namespace {

class MallTabTest : public HomeScreenTest {
protected:
    void TearDown() override
    {
        if (window)
            window->setRootViewController(nullptr);
        navigation.reset();
        mall.reset();
        HomeScreenTest::TearDown();
    }

    void open()
    {
        mall = NewShopViewController::create();
        navigation = UINavigationController::initWithRootViewController(mall);
        show(navigation);
        ASSERT_TRUE(waitForRows(10));
    }
    // The list of activities, when it shows.
    std::shared_ptr<UITableView> list() const { return find<UITableView>(); }
    bool waitForRows(size_t count)
    {
        const bool arrived = waitFor([&] {
            clock->advance(0);
            auto table = list();
            return mall->shopDataArr().size() == count && table && !ScrollViewRefresh::header(table)->isRefreshing() &&
                   !ScrollViewRefresh::footer(table)->isRefreshing();
        });
        settle();
        return arrived;
    }
    // A person drags the list up at its end, past the footer.
    void pullUp()
    {
        auto table = list();
        ASSERT_NE(table, nullptr);
        const double bottom = std::max(0.0, table->contentSize().height - table->bounds().size.height);
        table->setContentOffset(CGPointMake(0, bottom));
        settle();
        const CGRect frame = table->convertRectToView(table->bounds(), window.get());
        drag(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame) + 100),
             CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame) - 100), 0.5);
        settle();
    }
    std::vector<std::string> pagesAsked() const
    {
        std::vector<std::string> pages;
        for (const auto& sent : requestsTo("/activity/getActivityList")) {
            EXPECT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent["pageCount"], "10");
            pages.push_back(sent["pageIndex"]);
        }
        return pages;
    }
    std::string nameAt(size_t row) const { return mall->shopDataArr().at(row).name; }
    // The row scrolled to the top of the list: the one showing its activity's name.
    std::shared_ptr<ShopAirTableViewCell> cellAt(long row)
    {
        list()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0), UITableViewScrollPosition::Top, false);
        window->layoutIfNeeded();
        return containerShowing<ShopAirTableViewCell>(nameAt(static_cast<size_t>(row)));
    }
    std::shared_ptr<UIViewController> tapRow(long row)
    {
        auto cell = cellAt(row);
        EXPECT_TRUE(cell);
        if (!cell)
            return nullptr;
        const CGRect frame = cell->convertRectToView(cell->bounds(), window.get());
        tapAt(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)));
        advance(0.6);
        return navigation->topViewController();
    }

    std::shared_ptr<NewShopViewController> mall;
    std::shared_ptr<UINavigationController> navigation;
};

TEST_F(MallTabTest, PagesLoadAppendAndReplace)
{
    open();
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(nameAt(0), "机票特惠");
    EXPECT_EQ(nameAt(9), "温泉养生");
    letRepliesArrive(); // the pictures
    snapshotIfAsked("mall");

    pullUp();
    ASSERT_TRUE(waitForRows(20));
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(nameAt(10), "自驾西行");

    // The third page is the last and short.
    pullUp();
    ASSERT_TRUE(waitForRows(25));
    EXPECT_EQ(nameAt(24), "年末狂欢");

    // One pull asks for one page: the empty fourth ends the list, and the footer says so.
    auto footer = ScrollViewRefresh::footer(list());
    pullUp();
    ASSERT_TRUE(waitFor([&] { return footer->state() == RefreshState::NoMoreData; }));
    EXPECT_EQ(footer->stateLabel()->text(), "已经全部加载完毕");
    pullUp();
    settle();
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "3", "4"})) << "nothing more is asked";

    pullDown(list());
    ASSERT_TRUE(waitForRows(10));
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "3", "4", "1"}));
    EXPECT_EQ(footer->state(), RefreshState::Idle) << "a new first page can have more after it";
    EXPECT_EQ(nameAt(0), "机票特惠");
    EXPECT_EQ(mall->index(), 1);
}

TEST_F(MallTabTest, AFailedPageIsToldAndAskedAgain)
{
    open();
    pointAtClosedPort();
    pullUp();
    ASSERT_TRUE(waitFor([&] {
        clock->advance(0);
        return !ScrollViewRefresh::footer(list())->isRefreshing();
    }));
    settle();
    // The failure is told, the rows stay.
    EXPECT_TRUE(find<ProgressHUD>());
    EXPECT_EQ(mall->shopDataArr().size(), 10u);
    EXPECT_FALSE(ScrollViewRefresh::header(list())->isRefreshing());

    backToSandbox();
    pullUp();
    ASSERT_TRUE(waitForRows(20));
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(nameAt(10), "自驾西行");
}

TEST_F(MallTabTest, AReplyOvertakenByAPullDownIsDropped)
{
    open();
    // A server that holds the second page until the test lets it go: it lands after the pull-down's
    // first page.
    std::atomic<bool> released{false};
    StubServer slow([&released](const httplib::Request& request, httplib::Response& response) {
        const std::string page = request.get_param_value("pageIndex");
        for (int i = 0; page == "2" && !released && i < 30000; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        nlohmann::json activities = nlohmann::json::array();
        for (int i = 0; i < 10; ++i)
            activities.push_back({{"activityName", "P" + page + "-" + std::to_string(i)}, {"url", "http://x/"}});
        response.set_content(nlohmann::json{{"resultCode", "0"}, {"resultMsg", "成功"}, {"msg", activities}}.dump(),
                             "application/json");
    });
    pointAt(slow.port());
    pullUp();
    ASSERT_TRUE(ScrollViewRefresh::footer(list())->isRefreshing());
    pullDown(list());
    ASSERT_TRUE(waitFor([&] {
        clock->advance(0);
        return nameAt(0) == "P1-0";
    }));
    // Let the slow page arrive: it changes nothing.
    released = true;
    letRepliesArrive();
    EXPECT_EQ(mall->shopDataArr().size(), 10u);
    EXPECT_EQ(nameAt(0), "P1-0");
    EXPECT_EQ(mall->index(), 1);
    EXPECT_FALSE(ScrollViewRefresh::header(list())->isRefreshing());
}

TEST_F(MallTabTest, RowsAndTravelButtonsOpenTheirPages)
{
    // The served page shows as itself, and its script gives the screen its title, however busy the
    // machine.
    const PageBudgetsPastAnyLoad budgets;
    const ScriptBudgetsPastAnyLoad scriptBudgets;
    open();
    const std::string base = sandbox->baseURL();
    auto search = tapRow(0);
    EXPECT_TRUE(std::dynamic_pointer_cast<ShopViewController>(search));
    EXPECT_TRUE(search->hidesBottomBarWhenPushed());
    navigation->popToRootViewControllerAnimated(false);
    settle();

    auto page = std::dynamic_pointer_cast<BannerDetailViewController>(tapRow(1));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), base + "/travonixweb/home/activity/2.html");
    navigation->popToRootViewControllerAnimated(false);
    settle();

    ASSERT_TRUE(tap("境内旅行"));
    advance(0.6);
    EXPECT_EQ(navigation->topViewController(), mall);

    ASSERT_TRUE(tap("出境旅行"));
    advance(0.6);
    auto outbound = std::dynamic_pointer_cast<BannerDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(outbound);
    EXPECT_EQ(outbound->url(), base + "/travonixweb//upload/1474794039971/index.html?pushType=1");
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // The page is served at that address: its title becomes the screen's.
    ASSERT_TRUE(waitFor([&] {
        clock->advance(0);
        return outbound->title() == "出境旅行";
    }));

    // Back on the mall, the bar shows again.
    navigation->popToRootViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

TEST_F(MallTabTest, RowTextsAndTheActivityTimeInChinaStandardTime)
{
    DeviceTimeZone zone("Asia/Shanghai");
    open();
    auto first = cellAt(0);
    ASSERT_TRUE(first);
    for (const char* text : {"机票特惠", "国内航线限时特价", "活动时间"})
        EXPECT_TRUE(showsTextIn(first, text)) << text;
    // The sample activities are dated from the sandbox's today: the first one is running.
    const std::string today = sandbox->withState([](SandboxState& state) { return state.clock().date(0, "%Y.%m.%d"); });
    const auto period = findAllIn<UILabel>(first, [](UILabel& l) {
        return std::regex_match(l.text(), std::regex(R"(\d{4}\.\d{2}\.\d{2}-\d{4}\.\d{2}\.\d{2})"));
    });
    ASSERT_EQ(period.size(), 1u);
    const std::string shown = period[0]->text();
    EXPECT_LE(shown.substr(0, 10), today) << shown;
    EXPECT_GE(shown.substr(11), today) << shown;

    struct Case {
        const char* name;
        nlohmann::json value;
        const char* day;
    };
    const Case cases[] = {
        {"13 digits in a text", "1467302400000", "2016.07.01"},
        {"a number", 1467302400000LL, "2016.07.01"},
        {"the first run of 13 digits inside a text", "/Date(1467302400000)/", "2016.07.01"},
        {"twelve digits", "146730240000", ""},
        {"no value", nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShopAirTableViewCell::activityDay(MallActivity::dateOf(c.value)), c.day) << c.name;

    // A row lacking keys shows empty texts; a payload that is not a list is an empty page.
    const auto partial =
        MallActivity::listOfPayload(nlohmann::json::array({{{"activityName", "只有名字"}, {"createTime", "无"}}}));
    ASSERT_TRUE(partial && partial->size() == 1u);
    first->showActivity(partial->front());
    EXPECT_TRUE(showsTextIn(first, "只有名字"));
    for (const auto& line : findAllIn<UILabel>(first))
        EXPECT_TRUE(line->text().empty() || line->text() == "只有名字" || line->text() == "活动时间") << line->text();
    EXPECT_TRUE(MallActivity::listOfPayload(nlohmann::json{{"activityName", "x"}})->empty());
    EXPECT_EQ(MallActivity::listOfPayload(nlohmann::json::array({1, 2}))->size(), 2u);
}

// The Mall tab at the narrow screen size, for a person to look at.
TEST_F(MallTabTest, NarrowScreen)
{
    useScreenSize(CGSizeMake(320, 568));
    open();
    // The list hangs right under the two travel switches, across the screen and within it.
    auto table = list();
    const UIView& switches = *button("境内旅行")->superview();
    EXPECT_TRUE(ViewRelations::isJustBelow(*table, switches));
    EXPECT_TRUE(ViewRelations::spansWidth(*table, *window));
    EXPECT_TRUE(ViewRelations::isInside(*table, *window));
    letRepliesArrive(); // the pictures
    snapshotIfAsked("mall");
}

} // namespace
