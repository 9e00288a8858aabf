/*
 * Exercises pull to refresh and load more on a table, using simulated touches and a stepped clock.
 * A drag moves the table's content offset, the header or footer changes state from that, and its
 * block runs on the next turn of the main loop, where the fixture counts it. The control then
 * stays refreshing until the test ends it, and further pulls start nothing meanwhile. Draining the
 * loop runs the waiting block, and advancing the clock lets scrolling and insets settle.
 */
#include "ScreenTest.h"

#include "Dispatch.h"
#include "ScrollViewRefresh.h"
#include "UILabel.h"
#include "UITableView.h"
#include "UIWindow.h"

#include <string>
#include <vector>

namespace {

// A list screen: rows of a page counter, a header that reloads page 1 and a footer that loads the next.
class PagedList : public UITableViewDataSource {
public:
    // Changing this has no effect on the table until reloadData is called.
    long rows = 20;
    long numberOfRowsInSection(UITableView*, long) override { return rows; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* table, const NSIndexPath&) override
    {
        auto cell = table->dequeueReusableCellWithIdentifier("row");
        // There is nothing to reuse at first, so a new cell is made under the same identifier.
        return cell ? cell : UITableViewCell::create(UITableViewCellStyle::Default, "row");
    }
};

class RefreshTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        table = UITableView::create(CGRectMake(0, 64, 375, 554));
        table->setDataSource(list);
        window->addSubview(table);
        // The blocks capture the fixture and only count. They never end the refreshing themselves,
        // so each test decides when that happens.
        header = RefreshHeader::headerWithRefreshingBlock([this] { ++reloads; });
        footer = RefreshFooter::footerWithRefreshingBlock([this] { ++loads; });
        ScrollViewRefresh::setHeader(table, header);
        ScrollViewRefresh::setFooter(table, footer);
        // Gives the header and footer their frames before a test reads them.
        window->layoutIfNeeded();
    }
    // Straight through the touch simulator (not drag(), which then runs the loop): the tests look
    // at what happens before the next turn.
    void pullDown(double distance) { UITouchSimulator::drag(*window, {180, 200}, {180, 200 + distance}, 10, 1.0); }
    // The table spans 64 to 618 in the window, so the drags used here, even the one of 300 points
    // from 500 to 200, stay inside it.
    void pushUp(double distance) { UITouchSimulator::drag(*window, {180, 500}, {180, 500 - distance}, 10, 1.0); }
    std::shared_ptr<PagedList> list = std::make_shared<PagedList>();
    std::shared_ptr<UITableView> table;
    std::shared_ptr<RefreshHeader> header;
    std::shared_ptr<RefreshFooter> footer;
    int reloads = 0;
    int loads = 0;
};

TEST_F(RefreshTest, PullingPastTheHeaderStartsARefreshThatEndsOnRequest)
{
    EXPECT_EQ(ScrollViewRefresh::header(table), header);
    // The header sits above the first row at a negative y, out of sight until the table is pulled
    // down.
    EXPECT_EQ(header->frame(), CGRectMake(0, -RefreshHeader::kHeight, 375, RefreshHeader::kHeight));
    EXPECT_EQ(header->stateLabel()->text(), "下拉可以刷新");

    pullDown(80); // 40 points of rubber band: not far enough
    clock->advance(1);
    EXPECT_EQ(header->state(), RefreshState::Idle);
    EXPECT_EQ(table->contentOffset().y, 0);

    // Held past the threshold the header asks to be let go; let go, it refreshes.
    std::vector<RefreshState> seen;
    // The Pulling state exists only while the finger is down and is gone when pullDown returns, so
    // it has to be caught by watching the offset.
    table->addObserverForKeyPath("contentOffset", [&](UIScrollView&) { seen.push_back(header->state()); });
    pullDown(160);
    EXPECT_NE(std::find(seen.begin(), seen.end(), RefreshState::Pulling), seen.end());
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(header->stateLabel()->text(), "正在刷新数据中...");
    EXPECT_EQ(reloads, 0) << "the action runs on the next turn";
    NSRunLoop::mainRunLoop().drain();
    EXPECT_EQ(reloads, 1);
    // Time for the table to spring back. It comes to rest on the enlarged top inset and not at
    // zero.
    clock->advance(1);
    EXPECT_EQ(table->contentInset().top, RefreshHeader::kHeight);
    EXPECT_EQ(table->contentOffset().y, -RefreshHeader::kHeight) << "the header stays in view while refreshing";

    pullDown(200); // pulling again while refreshing starts nothing new
    NSRunLoop::mainRunLoop().drain();
    EXPECT_EQ(reloads, 1);

    header->endRefreshing();
    clock->advance(1);
    EXPECT_EQ(header->state(), RefreshState::Idle);
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_TRUE(header->lastUpdatedTime().has_value());
    // A search from the end limited to position 0 is a test for the prefix; the time that follows
    // it varies.
    EXPECT_EQ(header->lastUpdatedTimeLabel()->text().rfind("最后更新：今天", 0), 0u);

    // A screen that turns bouncing off keeps the header from being pulled.
    table->setBounces(false);
    // The same distance that goes past the header in a bouncing table cannot move this one, so the
    // count stays at 1.
    pullDown(200);
    NSRunLoop::mainRunLoop().drain();
    EXPECT_EQ(reloads, 1);
}

TEST_F(RefreshTest, BeginRefreshingInCodeShowsTheHeaderAndRunsTheAction)
{
    header->beginRefreshing();
    // Started from code, the header is in view at once, without the clock being advanced.
    EXPECT_EQ(table->contentOffset().y, -RefreshHeader::kHeight);
    NSRunLoop::mainRunLoop().drain();
    EXPECT_EQ(reloads, 1);
    header->beginRefreshing();
    NSRunLoop::mainRunLoop().drain();
    EXPECT_EQ(reloads, 1) << "already refreshing";
    header->endRefreshing();
    // The inset is gone straight away too, so the table is ready for the next refresh.
    EXPECT_EQ(table->contentInset().top, 0);
}

TEST_F(RefreshTest, TheFooterLoadsMoreAtTheEndUntilThereIsNoMoreData)
{
    EXPECT_EQ(table->contentInset().bottom, RefreshFooter::kHeight);
    // The footer starts where the content ends: 20 rows of 44 points make 880.
    EXPECT_EQ(footer->frame().origin.y, 20 * 44);
    EXPECT_EQ(footer->stateLabel()->text(), "点击或上拉加载更多");

    pushUp(200); // not yet at the end
    // The content is 880 high in a table of 554, so a push of 200 from the top leaves more than
    // 100 points still to scroll.
    clock->advance(2);
    EXPECT_EQ(footer->state(), RefreshState::Idle);

    // Starts 100 points short of the end, so the push of 150 goes past it.
    table->setContentOffset({0, table->maximumContentOffset().y - 100});
    pushUp(150);
    EXPECT_TRUE(footer->isRefreshing());
    NSRunLoop::mainRunLoop().drain();
    EXPECT_EQ(loads, 1);

    // The page arrives: more rows, the footer moves down with the content.
    list->rows = 40;
    // The new rows have to be in the table before refreshing ends. The footer then lies at 40
    // times 44, which is 1760.
    table->reloadData();
    footer->endRefreshing();
    EXPECT_EQ(footer->frame().origin.y, 40 * 44);

    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->stateLabel()->text(), "已经全部加载完毕");
    // The content has doubled in height, so the end is worked out afresh.
    table->setContentOffset({0, table->maximumContentOffset().y - 100});
    pushUp(150);
    clock->advance(2);
    EXPECT_EQ(loads, 1) << "no more data: the end starts nothing";

    // Without this the footer would go on ignoring pulls, even if more rows existed.
    footer->resetNoMoreData();
    table->setContentOffset({0, table->maximumContentOffset().y - 100});
    pushUp(150);
    NSRunLoop::mainRunLoop().drain();
    EXPECT_EQ(loads, 2);
    footer->endRefreshing();

    // A tap on the footer loads too.
    clock->advance(2);
    window->layoutIfNeeded();
    // The tap is given in the window's coordinates, and the footer's place there depends on how
    // far the table has scrolled.
    const CGRect f = footer->convertRectToView(footer->bounds(), window.get());
    tapAt({CGRectGetMidX(f), CGRectGetMidY(f)});
    NSRunLoop::mainRunLoop().drain();
    EXPECT_EQ(loads, 3);
    footer->endRefreshing();

    footer->setHidden(true);
    // Hiding the footer also gives back the room that was reserved for it below the content.
    EXPECT_EQ(table->contentInset().bottom, 0);
    pushUp(300);
    clock->advance(2);
    EXPECT_EQ(loads, 3) << "a hidden footer stays quiet";
}

TEST_F(RefreshTest, OnePullUpAsksForOnePageEvenWhenPagesComeBackEmptyAtOnce)
{
    // A server that answers at once with nothing new: the footer stays in view at the end.
    auto quick = RefreshFooter::footerWithRefreshingBlock([this] {
        ++loads;
        // The answer comes on a later turn, when the footer is already refreshing. It is looked up
        // through the table, because the block is written before the new footer exists.
        dispatch_async(dispatch_get_main_queue(), [this] { ScrollViewRefresh::footer(table)->endRefreshing(); });
    });
    ScrollViewRefresh::setFooter(table, quick);
    for (int pull = 1; pull <= 2; ++pull) {
        table->setContentOffset({0, table->maximumContentOffset().y - 100});
        UITouchSimulator::touchDown(*window, {180, 500});
        // Thirty steps of 10 points make a single pull of 300. The loop is drained at each step,
        // so the footer can finish and be idle again while the finger is still moving, which is
        // when a second page might be asked for.
        for (int step = 1; step <= 30; ++step) {
            clock->advance(1.0 / 60);
            UITouchSimulator::touchMove({180, 500 - 10.0 * step});
            NSRunLoop::mainRunLoop().drain();
        }
        UITouchSimulator::touchUp({180, 200});
        // Lets the scrolling after the release come to rest, as it must not ask for a page either.
        clock->advance(3);
        EXPECT_EQ(loads, pull) << "pull " << pull;
    }
}

TEST_F(RefreshTest, PullingUpShortContentLoadsMore)
{
    // Three rows take 132 points in a table of 554, so the end is in view from the start and there
    // is nothing to scroll through first.
    list->rows = 3;
    table->reloadData();
    window->layoutIfNeeded();
    pushUp(60);
    NSRunLoop::mainRunLoop().drain();
    EXPECT_EQ(loads, 1);
}

} // namespace
