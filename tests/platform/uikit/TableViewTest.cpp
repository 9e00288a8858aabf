/*
 * Exercises a table view from the outside: cell reuse, section geometry, sticky headers, swipe
 * deletion, the section index, selection, updates and cell heights. One object serves as both data
 * source and delegate; the table pulls rows and heights from it and reports back into its logs.
 * Tests edit that object's data first, then tell the table or send touches in window coordinates,
 * and compare the logs with the table's geometry. Data has to change before the matching table
 * call, and layout has to run before frames that depend on it are read.
 */
#include "ScreenTest.h"

#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableView.h"
#include "UITableViewHeaderFooterView.h"
#include "UITableViewIndex.h"
#include "UITouchSimulator.h"
#include "UIWindow.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// A cell that counts how many of its kind are alive.
class CountedCell : public UITableViewCell {
public:
    // The table builds cells through this constructor after registerClass, so the count also
    // covers cells that are waiting for reuse and not just those on screen.
    CountedCell(UITableViewCellStyle style, const std::string& identifier) : UITableViewCell(style, identifier)
    {
        ++alive;
    }
    ~CountedCell() override { --alive; }
    // Static, so it outlives a single test; the fixture's SetUp puts it back to zero.
    static inline int alive = 0;
};

// A screen's table: rows by section, titles, optional header views and heights, and a log of
// what the table told it.
class ListScreen : public UITableViewDataSource, public UITableViewDelegate {
public:
    // The model that tests edit directly. Nothing here informs the table, so an edit has to be
    // followed by a reload, insert or delete call.
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> headerTitles, footerTitles, indexTitles;
    // A section without an entry falls back to the base delegate's height. An entry of 0 is still
    // an entry and is passed on as 0.
    std::map<long, double> headerHeights;
    std::map<long, std::shared_ptr<UIView>> headerViews;
    bool takesDeletions = false;
    std::string deleteTitle;
    // Empty means the base delegate decides. A test can also store UITableViewAutomaticDimension
    // here to have the cells measured.
    std::optional<double> rowHeight;
    bool refuseSelection = false;

    // Paths in the order the calls came. They are never cleared here, so counts add up over a
    // whole test.
    std::vector<NSIndexPath> asked, displayed, selected, deselected, committed;

    long numberOfSectionsInTableView(UITableView*) override { return static_cast<long>(rows.size()); }
    long numberOfRowsInSection(UITableView*, long section) override
    {
        return static_cast<long>(rows[static_cast<size_t>(section)].size());
    }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* table, const NSIndexPath& path) override
    {
        asked.push_back(path);
        auto cell = table->dequeueReusableCellWithIdentifier("row", path);
        cell->textLabel()->setText(rows[static_cast<size_t>(path.section())][static_cast<size_t>(path.row())]);
        return cell;
    }
    std::string titleForHeaderInSection(UITableView*, long s) override
    {
        // A title list shorter than the number of sections is allowed: the sections past its end
        // get an empty title.
        return static_cast<size_t>(s) < headerTitles.size() ? headerTitles[static_cast<size_t>(s)] : "";
    }
    std::string titleForFooterInSection(UITableView*, long s) override
    {
        return static_cast<size_t>(s) < footerTitles.size() ? footerTitles[static_cast<size_t>(s)] : "";
    }
    std::vector<std::string> sectionIndexTitlesForTableView(UITableView*) override { return indexTitles; }
    // Decides whether a sideways swipe brings up the delete button at all.
    bool respondsToCommitEditingStyle() const override { return takesDeletions; }
    void commitEditingStyle(UITableView* table, UITableViewCellEditingStyle style, const NSIndexPath& path) override
    {
        committed.push_back(path);
        if (style != UITableViewCellEditingStyle::Delete)
            return;
        // The model loses its row before the table is told, because the table compares its update
        // with numberOfRowsInSection. With four rows, the erase leaves three, which matches four
        // minus the one deleted path.
        auto& section = rows[static_cast<size_t>(path.section())];
        section.erase(section.begin() + path.row());
        table->deleteRowsAtIndexPaths({path}, UITableViewRowAnimation::Fade);
    }

    CGFloat heightForRowAtIndexPath(UITableView* table, const NSIndexPath& path) override
    {
        return rowHeight ? *rowHeight : UITableViewDelegate::heightForRowAtIndexPath(table, path);
    }
    CGFloat heightForHeaderInSection(UITableView* table, long s) override
    {
        auto it = headerHeights.find(s);
        return it != headerHeights.end() ? it->second : UITableViewDelegate::heightForHeaderInSection(table, s);
    }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView*, long s) override
    {
        auto it = headerViews.find(s);
        return it != headerViews.end() ? it->second : nullptr;
    }
    void willDisplayCell(UITableView*, const std::shared_ptr<UITableViewCell>&, const NSIndexPath& path) override
    {
        displayed.push_back(path);
    }
    std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView*, const NSIndexPath& path) override
    {
        // Returning no path vetoes the selection; returning the same path lets it go ahead
        // unchanged.
        return refuseSelection ? std::nullopt : std::optional<NSIndexPath>(path);
    }
    void didSelectRowAtIndexPath(UITableView*, const NSIndexPath& path) override { selected.push_back(path); }
    void didDeselectRowAtIndexPath(UITableView*, const NSIndexPath& path) override { deselected.push_back(path); }
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView* t, const NSIndexPath& p) override
    {
        return deleteTitle.empty() ? UITableViewDelegate::titleForDeleteConfirmationButtonForRowAtIndexPath(t, p)
                                   : deleteTitle;
    }
};

std::vector<std::string> numbered(int count, const std::string& prefix = "row ")
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(prefix + std::to_string(i));
    return names;
}

class UITableViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Clears what earlier tests counted, so that the limits on living cells apply to this test
        // alone.
        CountedCell::alive = 0;
    }
    // Builds the table from whatever the screen holds at this moment, so tests fill in rows and
    // titles first. The closing layout makes the visible cells exist before the test looks at them
    // or taps them.
    std::shared_ptr<UITableView> makeTable(UITableViewStyle style = UITableViewStyle::Plain)
    {
        auto table = UITableView::create(window->bounds(), style);
        table->registerClass<CountedCell>("row");
        table->setDataSource(screen);
        table->setDelegate(screen);
        window->addSubview(table);
        window->layoutIfNeeded();
        return table;
    }
    // The centre of a row on the window.
    CGPoint centreOf(UITableView& table, const NSIndexPath& path)
    {
        // Row rectangles are in the table's scrolled content, while touches are given on the
        // window. The conversion takes the current offset into account, so the point has to be
        // computed anew after scrolling.
        const CGRect r = table.convertRectToView(table.rectForRowAtIndexPath(path), window.get());
        return {CGRectGetMidX(r), CGRectGetMidY(r)};
    }
    std::shared_ptr<ListScreen> screen = std::make_shared<ListScreen>();
};

TEST_F(UITableViewTest, ScrollingAThousandRowsReusesAboutOneScreenOfCells)
{
    screen->rows = {numbered(1000)};
    auto table = makeTable();
    EXPECT_EQ(table->contentSize().height, 44000);
    EXPECT_EQ(table->visibleCells().size(), 16u); // 667 / 44 = 15.2 rows
    EXPECT_EQ(screen->displayed.size(), 16u);

    const double screenHeight = 667;
    int maxAlive = 0;
    // Moves down a quarter of a screen at a time, 166.75 points, so that rows are cut at changing
    // places. Forty steps end at offset 6670, which is row 151.
    for (int step = 1; step <= 40; ++step) {
        table->setContentOffset({0, step * screenHeight / 4});
        auto paths = table->indexPathsForVisibleRows();
        // The cast drops the fraction and so names the row cut by the top edge. At step 1, 166.75
        // / 44 is 3.79, so row 3 comes first.
        const long first = static_cast<long>(step * screenHeight / 4 / 44);
        ASSERT_FALSE(paths.empty());
        EXPECT_EQ(paths.front(), NSIndexPath(0, first)) << "step " << step;
        // A screen holds 15.2 rows, so at worst it shows 15 whole rows plus a partial one at each
        // end, 17 in all.
        EXPECT_LE(paths.size(), 17u);
        for (const auto& cell : table->visibleCells())
            EXPECT_EQ(cell->superview(), table.get());
        maxAlive = std::max(maxAlive, CountedCell::alive);
    }
    // Leaves room for five cells beyond the 17 that can show at once, far below the thousand rows.
    EXPECT_LE(maxAlive, 22) << "cells are reused, not made for every row";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr) << "rows off screen have no cell";
    // The offset is now 6670, so the probed point lies at 6680, inside row 151. Going from point
    // to path to cell and back has to agree, and the label proves that a reused cell got the text
    // of its new row.
    auto cell = table->cellForRowAtIndexPath(*table->indexPathForRowAtPoint({10, table->contentOffset().y + 10}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(table->indexPathForCell(cell.get()), table->indexPathForRowAtPoint({10, table->contentOffset().y + 10}));
    EXPECT_EQ(cell->textLabel()->text(), "row " + std::to_string(table->indexPathForCell(cell.get())->row()));
    // Every row shown was asked for once per appearance and told to the delegate before showing.
    EXPECT_EQ(screen->asked.size(), screen->displayed.size());
}

TEST_F(UITableViewTest, GroupedSectionsHaveHeadersFootersAndDefaultGaps)
{
    screen->rows = {numbered(2), numbered(3), numbered(1)};
    screen->headerTitles = {"常用", "", "其他"};
    screen->footerTitles = {"", "共三项", ""};
    auto custom = UIView::create(CGRectMake(0, 0, 10, 10));
    screen->headerViews[1] = custom;
    screen->headerHeights[1] = 25;
    screen->headerHeights[2] = 0; // grouped: 0 means the default
    auto table = makeTable(UITableViewStyle::Grouped);

    EXPECT_EQ(table->numberOfSections(), 3);
    // A grouped header with a title is 38 tall here, and the first row starts right below it.
    EXPECT_EQ(table->rectForHeaderInSection(0), CGRectMake(0, 0, 375, 38));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), CGRectMake(0, 38, 375, 44));
    // The first footer title is empty, so this is the plain gap of 18 between grouped sections.
    EXPECT_EQ(table->rectForFooterInSection(0).size.height, 18);
    // Section 1 starts after section 0's header, its two rows of 44 and its footer: 38 + 88 + 18 =
    // 144. The height of 25 comes from headerHeights.
    EXPECT_EQ(table->rectForHeaderInSection(1), CGRectMake(0, 38 + 88 + 18, 375, 25));
    EXPECT_EQ(table->rectForFooterInSection(1).size.height, 38) << "a footer with a title";
    EXPECT_EQ(table->rectForHeaderInSection(2).size.height, 38) << "0 in the grouped style: the title's default";

    auto header0 = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(table->headerViewForSection(0));
    ASSERT_NE(header0, nullptr);
    EXPECT_EQ(header0->textLabel()->text(), "常用");
    // The delegate's own view is used as it is, not wrapped in a UITableViewHeaderFooterView, and
    // its 10 by 10 frame gives way to the section's header rectangle.
    EXPECT_EQ(table->headerViewForSection(1), custom);
    EXPECT_EQ(custom->frame(), table->rectForHeaderInSection(1));
    auto footer1 = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(table->footerViewForSection(1));
    ASSERT_NE(footer1, nullptr);
    EXPECT_EQ(footer1->textLabel()->text(), "共三项");

    // Header, rows and footer of the three sections in turn: 144, then 25 + 132 + 38 = 195, then
    // 38 + 44 + 18 = 100, which makes 439.
    const double expected = 38 + 88 + 18 + 25 + 132 + 38 + 38 + 44 + 18;
    EXPECT_EQ(table->contentSize().height, expected);
    // The width of 0 shows that the table supplies the width, while the height of 100 is kept and
    // pushes all sections down: row 0 moves from 38 to 138.
    auto tableHeader = UIView::create(CGRectMake(0, 0, 0, 100));
    table->setTableHeaderView(tableHeader);
    EXPECT_EQ(table->contentSize().height, expected + 100);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).origin.y, 138);
    window->layoutIfNeeded();
    EXPECT_EQ(tableHeader->frame(), CGRectMake(0, 0, 375, 100)) << "the header view spans the table";
}

TEST_F(UITableViewTest, PlainHeadersStickToTheTopWhileTheirSectionScrollsBy)
{
    screen->rows = {numbered(20), numbered(20)};
    screen->headerTitles = {"A", "B"};
    auto table = makeTable();
    // Taken as the reference for both offsets, so the test does not depend on the exact height of
    // section 0.
    const CGRect section1 = table->rectForSection(1);
    table->setContentOffset({0, section1.origin.y + 100});
    window->layoutIfNeeded();
    // Header frames are in content coordinates. A header that looks still on the screen therefore
    // has a y that follows the content offset.
    EXPECT_EQ(table->headerViewForSection(1)->frame().origin.y, section1.origin.y + 100);
    EXPECT_EQ(table->headerViewForSection(0), nullptr) << "the passed section's header is gone";
    // Near the end of section 0 its header is pushed up by the next one.
    table->setContentOffset({0, section1.origin.y - 10});
    window->layoutIfNeeded();
    // Sticking to the top would put the header at 10 points above section 1, where its 22 points
    // would overlap the next header. It is held so that its bottom edge meets section 1, which
    // puts it 22 above.
    EXPECT_EQ(table->headerViewForSection(0)->frame().origin.y, section1.origin.y - 22);
}

TEST_F(UITableViewTest, SwipeToDeleteReachesTheDataSource)
{
    screen->rows = {{"北京", "上海", "广州", "深圳"}};
    screen->takesDeletions = true;
    screen->deleteTitle = "移除";
    auto table = makeTable();

    const CGPoint row2 = centreOf(*table, {0, 2});
    // The finger goes 120 points to the left at a constant height, so the movement reads as a
    // swipe on the row and not as scrolling.
    drag(row2, {row2.x - 120, row2.y}, 0.1, 6);
    ASSERT_EQ(table->indexPathForDeleteConfirmation(), NSIndexPath(0, 2));
    auto cell = table->cellForRowAtIndexPath({0, 2});
    auto button = cell->deleteConfirmationButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->titleForState(UIControlStateNormal), "移除");
    EXPECT_EQ(table->contentOffset(), CGPointZero) << "a sideways swipe does not scroll";
    EXPECT_TRUE(screen->selected.empty());

    // The button has to be laid out before its rectangle is converted, or the tap would be aimed
    // at a stale place.
    window->layoutIfNeeded();
    const CGRect b = button->convertRectToView(button->bounds(), window.get());
    tapAt({CGRectGetMidX(b), CGRectGetMidY(b)});
    // The tap went through commitEditingStyle above, which erases the row from the model and then
    // calls deleteRowsAtIndexPaths. The checks that follow look at both sides of that exchange.
    EXPECT_EQ(screen->committed, std::vector<NSIndexPath>{NSIndexPath(0, 2)});
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(screen->rows[0], (std::vector<std::string>{"北京", "上海", "深圳"}));
    ASSERT_FALSE(table->updateLog().empty());
    EXPECT_EQ(table->updateLog().back().kind, UITableViewUpdate::Kind::DeleteRows);
    EXPECT_EQ(table->updateLog().back().animation, UITableViewRowAnimation::Fade);
    // Path 2 now names the row that was at 3, so its cell has to carry the next city and not the
    // deleted one.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->textLabel()->text(), "深圳");
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());

    // A tap elsewhere while the button shows only closes it.
    drag(centreOf(*table, {0, 0}), {centreOf(*table, {0, 0}).x - 100, centreOf(*table, {0, 0}).y}, 0.1, 6);
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), NSIndexPath(0, 0));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->deleteConfirmationButton()->titleForState(UIControlStateNormal),
              "移除");
    // The tap lands on another row, which would normally be selected. The empty log shows that
    // closing the button uses up the touch.
    tapAt(centreOf(*table, {0, 1}));
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
    EXPECT_TRUE(screen->selected.empty());

    // Without a data source that takes deletions nothing shows.
    screen->takesDeletions = false;
    drag(centreOf(*table, {0, 1}), {centreOf(*table, {0, 1}).x - 120, centreOf(*table, {0, 1}).y}, 0.1, 6);
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
}

TEST_F(UITableViewTest, TheSectionIndexJumpsToTheSectionOfTheTouchedTitle)
{
    // Gives 26 sections of ten rows, each with a header and an index title of the same letter, so
    // title number n belongs to section n.
    for (char c = 'A'; c <= 'Z'; ++c) {
        screen->rows.push_back(numbered(10, std::string(1, c)));
        screen->headerTitles.push_back(std::string(1, c));
        screen->indexTitles.push_back(std::string(1, c));
    }
    auto table = makeTable();
    auto index = table->sectionIndexView();
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->frame().origin.x, 375 - UITableViewIndex::kWidth);

    // Evaluates to 12, which serves both as the index of the title and as the number of the
    // section.
    const long m = 'M' - 'A';
    const CGRect title = index->convertRectToView(index->rectForTitleAtIndex(m), window.get());
    tapAt({CGRectGetMidX(title), CGRectGetMidY(title)});
    EXPECT_EQ(table->contentOffset().y, table->rectForSection(m).origin.y);
    EXPECT_TRUE(screen->selected.empty()) << "the index takes its touches";
    // The jump changes the offset; layout then moves the sticky header and the index to match it
    // before their frames are read.
    window->layoutIfNeeded();
    EXPECT_EQ(table->headerViewForSection(m)->frame().origin.y, table->contentOffset().y);
    EXPECT_EQ(index->frame().origin.y, table->contentOffset().y) << "the index stays on the screen";

    // Sliding down the index passes the titles on the way; near the end the offset stops at the bottom.
    const CGRect z = index->convertRectToView(index->rectForTitleAtIndex(25), window.get());
    drag({CGRectGetMidX(title), CGRectGetMidY(title)}, {CGRectGetMidX(z), CGRectGetMidY(z)}, 0.1, 5);
    // The last section is shorter than the screen: a 22-point header and ten rows of 44 make 462,
    // against 667. Its start can't reach the top, so the offset stops at its maximum.
    EXPECT_EQ(table->contentOffset().y, table->maximumContentOffset().y);
}

TEST_F(UITableViewTest, TapsSelectRowsAsTheDelegateAllows)
{
    screen->rows = {numbered(5)};
    auto table = makeTable();
    tapAt(centreOf(*table, {0, 1}));
    EXPECT_EQ(screen->selected, std::vector<NSIndexPath>{NSIndexPath(0, 1)});
    EXPECT_EQ(table->indexPathForSelectedRow(), NSIndexPath(0, 1));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isSelected());

    // Selecting another row drops the previous one first, so row 1 turns up in the deselected log
    // without a tap of its own.
    tapAt(centreOf(*table, {0, 3}));
    EXPECT_EQ(screen->deselected, std::vector<NSIndexPath>{NSIndexPath(0, 1)});
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    table->deselectRowAtIndexPath({0, 3}, true);
    EXPECT_FALSE(table->indexPathForSelectedRow());

    screen->refuseSelection = true;
    tapAt(centreOf(*table, {0, 2}));
    // Still the two earlier selections, rows 1 and 3. The same count is expected below with
    // selection switched off for the whole table.
    EXPECT_EQ(screen->selected.size(), 2u);
    screen->refuseSelection = false;
    table->setAllowsSelection(false);
    tapAt(centreOf(*table, {0, 2}));
    EXPECT_EQ(screen->selected.size(), 2u);

    // A drag that starts on a row scrolls and selects nothing.
    table->setAllowsSelection(true);
    UITouchSimulator::reset();
    // Selection is allowed again and the tap on row 4 proves it; otherwise the drag below would
    // select nothing for the wrong reason.
    EXPECT_TRUE(UITouchSimulator::tap(table->cellForRowAtIndexPath({0, 4})));
    EXPECT_EQ(screen->selected.back(), NSIndexPath(0, 4));
    // Takes row 4 off the log, bringing it from three entries back to two, so that the final count
    // can be compared with the same number as before.
    screen->selected.pop_back();
    drag(centreOf(*table, {0, 0}), {100, 10}, 1.0, 5);
    EXPECT_EQ(screen->selected.size(), 2u);
}

TEST_F(UITableViewTest, ReloadsInsertionsAndScrollingToARow)
{
    screen->rows = {numbered(30)};
    auto table = makeTable();
    screen->rows[0][5] = "changed";
    // The row count stays the same, so the table just asks again for row 5, whose text has already
    // changed in the model.
    table->reloadRowsAtIndexPaths({{0, 5}}, UITableViewRowAnimation::Automatic);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 5})->textLabel()->text(), "changed");
    EXPECT_EQ(table->updateLog().back().animation, UITableViewRowAnimation::Automatic);
    EXPECT_EQ(table->updateLog().back().indexPaths, std::vector<NSIndexPath>{NSIndexPath(0, 5)});

    screen->rows[0].insert(screen->rows[0].begin(), "new first");
    // Fetched before the table learns of the insertion, when path 0 still names the old first row.
    // Afterwards the same cell has to be found at path 1.
    auto oldFirst = table->cellForRowAtIndexPath({0, 0});
    table->insertRowsAtIndexPaths({{0, 0}}, UITableViewRowAnimation::Top);
    EXPECT_EQ(table->numberOfRowsInSection(0), 31);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), oldFirst) << "rows below keep their cells";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "new first");

    // An update that does not match the data source is a programmer error; it reloads everything instead.
    {
        // The model still has 31 rows, while an insertion into 31 would call for 32. The mismatch
        // is reported once, and the block ends the capture before the later calls.
        CaughtProgrammerErrors caught;
        table->insertRowsAtIndexPaths({{0, 3}}, UITableViewRowAnimation::Fade);
        EXPECT_EQ(caught.count(), 1u);
    }
    EXPECT_EQ(table->numberOfRowsInSection(0), 31);

    table->scrollToRowAtIndexPath({0, 10}, UITableViewScrollPosition::Top, false);
    // Row 10 starts at 440, below the largest possible offset of 31 * 44 - 667 = 697, so it can
    // reach the top.
    EXPECT_EQ(table->contentOffset().y, 10 * 44);
    table->scrollToRowAtIndexPath({0, 30}, UITableViewScrollPosition::Top, false);
    // Row 30 starts at 1320, beyond that limit of 697, so the offset stops there.
    EXPECT_EQ(table->contentOffset().y, 31 * 44 - 667) << "kept within the content";
    // Row 2 ends at 132, and putting that at the bottom edge would need an offset of -535, which
    // is held at 0. The scroll is animated, so the clock has to be moved on before the result is
    // read.
    table->scrollToRowAtIndexPath({0, 2}, UITableViewScrollPosition::Bottom, true);
    clock->advance(1);
    EXPECT_EQ(table->contentOffset().y, 0);

    screen->rows = {numbered(3)};
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->visibleCells().size(), 3u);
    EXPECT_EQ(table->updateLog().back().kind, UITableViewUpdate::Kind::ReloadData);
}

// A reload asks every row again: each row gets back the cell it showed, so a row showing what it
// showed is not laid out and drawn anew; a row that was not shown takes any waiting cell.
TEST_F(UITableViewTest, AReloadHandsEachRowBackItsCell)
{
    screen->rows = {numbered(5)};
    auto table = makeTable();
    // Holding the cells lets the test compare identity, not just text, after the reload.
    std::vector<std::shared_ptr<UITableViewCell>> before;
    for (long row = 0; row < 5; ++row)
        before.push_back(table->cellForRowAtIndexPath({0, row}));
    // Row 1 keeps its text while row 3 changes. An equal stamp after the reload means that row 1
    // was not painted again, although the data source set its text anew.
    const uint64_t stamp = before[1]->paintStamp();
    screen->rows[0][3] = "changed";
    table->reloadData();
    window->layoutIfNeeded();
    for (long row = 0; row < 5; ++row)
        EXPECT_EQ(table->cellForRowAtIndexPath({0, row}), before[static_cast<size_t>(row)]) << "row " << row;
    EXPECT_EQ(before[1]->paintStamp(), stamp) << "an unchanged row paints nothing new";
    EXPECT_EQ(before[3]->textLabel()->text(), "changed");

    screen->rows = {numbered(2)};
    table->reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), before[0]);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), before[1]);
    // Five is the number made for the first five rows, so the smaller reload created no further
    // cell.
    EXPECT_EQ(CountedCell::alive, 5) << "the others wait for reuse";
}

// Rows as tall as their text: a cell that measures its label.
class NoteCell : public UITableViewCell {
public:
    NoteCell(UITableViewCellStyle style, const std::string& identifier) : UITableViewCell(style, identifier)
    {
        // Zero means no limit on lines, so the label wraps and the measured height grows with the
        // text.
        textLabel()->setNumberOfLines(0);
    }
};

// Hands out cells registered as "note" and reads the first section whatever section is asked for,
// so it suits tables with a single section.
class NoteScreen : public ListScreen {
public:
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* table, const NSIndexPath& path) override
    {
        auto cell = table->dequeueReusableCellWithIdentifier("note", path);
        cell->textLabel()->setText(rows[0][static_cast<size_t>(path.row())]);
        return cell;
    }
};

TEST_F(UITableViewTest, AutomaticAndEstimatedHeightsComeFromTheCells)
{
    // The table is built by hand because makeTable would attach the shared screen and register a
    // different cell class.
    auto notes = std::make_shared<NoteScreen>();
    std::string longText;
    for (int i = 0; i < 30; ++i)
        longText += "旅行保险产品条款说明 ";
    notes->rows = {{"短", longText, "短"}};
    // The delegate returns this for every row, which tells the table to measure the cells instead
    // of using a fixed height.
    notes->rowHeight = UITableViewAutomaticDimension;
    auto table = UITableView::create(window->bounds());
    table->registerClass<NoteCell>("note");
    table->setDataSource(notes);
    table->setDelegate(notes);
    window->addSubview(table);
    window->layoutIfNeeded();
    // A cell outside the table gives the expected height of a one-line row at the table's width,
    // so the test does not hard-code font metrics.
    auto probe = std::make_shared<NoteCell>(UITableViewCellStyle::Default, "");
    probe->textLabel()->setText("短");
    const double oneLine = probe->sizeThatFits({375, 0}).height;
    EXPECT_GE(oneLine, 44);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).size.height, oneLine);
    EXPECT_GT(table->rectForRowAtIndexPath({0, 1}).size.height, 3 * oneLine);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}).origin.y, CGRectGetMaxY(table->rectForRowAtIndexPath({0, 1})));
    // Three rows are on screen, which leaves room for one spare cell used for measuring.
    EXPECT_LE(table->reusableCellCount() + table->visibleCells().size(), 4u) << "measuring made no extra cells";

    // Estimated: the content starts from the estimate and takes the real heights as rows show.
    notes->rows = {std::vector<std::string>(100, "短")};
    // The tall row sits at the far end, off screen at first, so its real height can't have entered
    // the content size yet.
    notes->rows[0][99] = longText;
    table->setEstimatedRowHeight(44);
    table->reloadData();
    EXPECT_EQ(table->contentSize().height, 100 * 44);
    table->scrollToRowAtIndexPath({0, 99}, UITableViewScrollPosition::Bottom, false);
    window->layoutIfNeeded();
    // Scrolling to the last row makes the table measure it, and its height replaces the estimate
    // of 44 in the content size.
    EXPECT_GT(table->contentSize().height, 100 * 44 + 3 * oneLine);
}

TEST_F(UITableViewTest, StandardCellStylesPlaceTitleDetailPictureAndAccessory)
{
    auto icon = UIImage::imageWithColor(UIColor::redColor(), {30, 30});
    struct Case {
        UITableViewCellStyle style;
        bool detailRightAligned;
        bool detailBelowTitle;
    };
    // Each case says which placement checks apply to its style; Value2 asks for neither and goes
    // through the common checks alone.
    for (const auto& c :
         {Case{UITableViewCellStyle::Value1, true, false}, Case{UITableViewCellStyle::Subtitle, false, true},
          Case{UITableViewCellStyle::Value2, false, false}}) {
        auto cell = UITableViewCell::create(c.style, "x");
        cell->setFrame(CGRectMake(0, 0, 375, 60));
        cell->textLabel()->setText("标题");
        cell->detailTextLabel()->setText("详情");
        // A style may come without a picture view, so the picture is set and checked just where
        // there is one.
        if (auto image = cell->imageView())
            image->setImage(icon);
        cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
        cell->layoutIfNeeded();
        const CGRect title = cell->textLabel()->frame();
        const CGRect detail = cell->detailTextLabel()->frame();
        // The accessory takes at least 33 of the 375 points, leaving the content at most 342 wide.
        EXPECT_LE(cell->contentView()->frame().size.width, 375 - 33) << "the accessory narrows the content";
        if (c.detailRightAligned) {
            // Measured against the narrowed content view and not the cell, so the detail ends 15
            // points before the accessory's area.
            EXPECT_EQ(CGRectGetMaxX(detail), cell->contentView()->bounds().size.width - 15);
        }
        if (c.detailBelowTitle) {
            EXPECT_GE(detail.origin.y, CGRectGetMaxY(title));
        }
        if (cell->imageView()) {
            // The picture keeps its size of 30 by 30 and is centred in the height of 60: (60 - 30)
            // / 2 = 15. The title then starts at 15 + 30 + 15 = 60.
            EXPECT_EQ(cell->imageView()->frame(), CGRectMake(15, 15, 30, 30));
            EXPECT_EQ(title.origin.x, 60) << "the title starts after the picture";
        }
    }
    auto plain = UITableViewCell::create(UITableViewCellStyle::Default, "y");
    EXPECT_EQ(plain->detailTextLabel(), nullptr);
    EXPECT_STREQ(plain->contentView()->typeName(), "UITableViewCellContentView");
}

} // namespace
