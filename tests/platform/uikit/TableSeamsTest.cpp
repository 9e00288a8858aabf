// The seams of the table view (batch updates, row geometry, cell layout) and the view geometry
// under them: checks that fail when a seam lets rows, cells or coordinates drift apart.
#include "ScreenTest.h"

#include "UITableView.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// A single-section list of texts, one per row.
class TextList : public UITableViewDataSource {
public:
    // Change this before telling the table about an update, so that its count and texts already
    // match the new state.
    std::vector<std::string> rows;

    // The section is ignored, as there is just one.
    long numberOfRowsInSection(UITableView*, long) override { return static_cast<long>(rows.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* table, const NSIndexPath& path) override
    {
        auto cell = table->dequeueReusableCellWithIdentifier("row", path);
        // Set on every request, because a reused cell may still carry the text of another row.
        cell->textLabel()->setText(rows[static_cast<size_t>(path.row())]);
        return cell;
    }
};

// Numbers from 0: texts(2, "row ") gives "row 0" and "row 1".
std::vector<std::string> texts(int count, const std::string& prefix)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(prefix + std::to_string(i));
    return names;
}

// Forty rows of 44 points make 1760 points of content in a table 667 high, so the offsets of up to
// 300 used below are within its range.
class TableSeamsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        list->rows = texts(40, "row ");
        table = UITableView::create(CGRectMake(0, 0, 375, 667));
        // Registered under the identifier the data source asks for, and before the data source is
        // set.
        table->registerClass<UITableViewCell>("row");
        table->setDataSource(list);
        window->addSubview(table);
        window->makeKeyAndVisible();
        settle();
    }

    // Every visible cell shows the text of the row it stands for, stands where that row lies, and
    // the visible rows are the ones the viewport covers, without gaps.
    void expectCellsMatchTheRows(const std::string& step)
    {
        // Adds the step's name to each failure below, as the same checks run many times.
        SCOPED_TRACE(step);
        // Brings the cells up to date first, or they could still stand for the rows before the
        // update.
        table->layoutIfNeeded();
        const auto paths = table->indexPathsForVisibleRows();
        // An ASSERT here leaves only this helper; the calling test goes on with its next step.
        ASSERT_FALSE(paths.empty());
        const CGRect viewport = table->bounds();
        // The origin of the bounds is the scroll offset, so this rectangle is in content
        // coordinates. At offset 300 it covers 300 to 967, which is rows 6 to 21.
        const auto expected = table->indexPathsForRowsInRect(viewport);
        EXPECT_EQ(paths, expected);
        for (const auto& path : paths) {
            auto cell = table->cellForRowAtIndexPath(path);
            ASSERT_TRUE(cell) << "row " << path.row();
            EXPECT_EQ(cell->textLabel()->text(), list->rows[static_cast<size_t>(path.row())]) << "row " << path.row();
            EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(path)) << "row " << path.row();
            // Looks up the opposite way, from cell to row, which fails if the table holds a cell
            // under the wrong path.
            EXPECT_EQ(table->indexPathForCell(cell.get()), path);
        }
        // Finds cells left over on screen that no visible row accounts for.
        EXPECT_EQ(table->visibleCells().size(), paths.size());
    }

    std::shared_ptr<TextList> list = std::make_shared<TextList>();
    std::shared_ptr<UITableView> table;
};

TEST_F(TableSeamsTest, InsertingAndDeletingAtRowZeroKeepsEveryVisibleCellOnItsRow)
{
    struct Step {
        const char* name;
        double offset; // where the table is scrolled before the update
        // Fill only one of the two, in ascending order: which update is called depends on whether
        // insert is empty.
        std::vector<long> insert, remove;
    };
    // The steps build on each other. Each deletion takes out the rows the insertion before it
    // added, so the list is back at its first forty rows after every pair.
    const std::vector<Step> steps = {
        {"insert one at the top", 0, {0}, {}},
        {"delete the first", 0, {}, {0}},
        {"insert two at the top", 0, {0, 1}, {}},
        {"delete the first two", 0, {}, {0, 1}},
        {"insert at the top while scrolled", 300, {0}, {}},
        {"delete the first while scrolled", 300, {}, {0}},
        {"insert at the top and further down", 120, {0, 5}, {}},
        {"delete at the top and further down", 120, {}, {0, 5}},
    };
    int added = 0;
    for (const auto& step : steps) {
        table->setContentOffset({0, step.offset});
        settle();
        std::vector<NSIndexPath> paths;
        for (long row : step.insert) {
            // Goes upwards, so each index is the row's place in the finished list: for 0 and 5,
            // the second is inserted after the first has already moved the rest down.
            list->rows.insert(list->rows.begin() + row, "new " + std::to_string(added++));
            paths.emplace_back(0, row);
        }
        // Goes from the last row to the first, so that indexes still mean the rows before the
        // update. Erasing 0 before 5 would take out the old row 6. Putting each path at the front
        // leaves them in ascending order.
        for (auto it = step.remove.rbegin(); it != step.remove.rend(); ++it) {
            list->rows.erase(list->rows.begin() + *it);
            paths.emplace(paths.begin(), 0, *it);
        }
        // The list has already changed by now, and the table is told which rows account for the
        // difference.
        if (!step.insert.empty())
            table->insertRowsAtIndexPaths(paths, UITableViewRowAnimation::Automatic);
        else
            table->deleteRowsAtIndexPaths(paths, UITableViewRowAnimation::Automatic);
        EXPECT_EQ(table->numberOfRowsInSection(0), static_cast<long>(list->rows.size())) << step.name;
        // Checked twice: while the row animations have yet to run, and again once they have ended.
        expectCellsMatchTheRows(step.name);
        advance(1); // the row animations end
        expectCellsMatchTheRows(std::string(step.name) + ", settled");
    }
}

TEST_F(TableSeamsTest, RowGeometryAndHitTestingAgreeAfterUpdates)
{
    list->rows.insert(list->rows.begin(), "first");
    table->insertRowsAtIndexPaths({{0, 0}}, UITableViewRowAnimation::None);
    table->setContentOffset({0, 100});
    settle();
    // At offset 100 the first two rows are out of sight; row 2 covers 88 to 132 and is cut by the
    // top edge, with its middle at 110 still showing.
    for (long row : {2L, 3L, 10L}) {
        const CGRect r = table->rectForRowAtIndexPath({0, row});
        EXPECT_EQ(r, CGRectMake(0, 44.0 * static_cast<double>(row), 375, 44));
        const CGPoint middle{CGRectGetMidX(r), CGRectGetMidY(r)};
        EXPECT_EQ(table->indexPathForRowAtPoint(middle), NSIndexPath(0, row));
        // A tap on the window where the row is shown lands on that row's cell.
        const CGPoint onWindow = table->convertPointToView(middle, window.get());
        auto hit = window->hitTest(onWindow, nullptr);
        ASSERT_TRUE(hit);
        // The hit may be a view inside the cell, such as its label, so being within the cell is
        // enough.
        EXPECT_TRUE(hit->isDescendantOfView(table->cellForRowAtIndexPath({0, row}).get())) << "row " << row;
    }
}

// Point and rectangle conversions between views with transforms and bounds origins.
class ViewConversionTest : public ScreenTest {};

TEST_F(ViewConversionTest, PointsAndRectanglesConvertThroughTransformsAndBoundsOrigins)
{
    // A scrolled container (bounds origin 0, 50) holding a view scaled twice about its centre; a
    // moved view with its own bounds origin; a view turned a quarter.
    auto scrolled = UIView::create(CGRectMake(10, 20, 200, 300));
    // Content at y 50 is now shown at the container's top edge, so a point p inside it lies at p +
    // (10, -30) on the window.
    scrolled->setBounds(CGRectMake(0, 50, 200, 300));
    auto scaled = UIView::create(CGRectMake(20, 60, 100, 40));
    // The centre stays at (70, 80) in the container while the size doubles to 200 by 80. The
    // corner thus moves from (20, 60) to (-30, 40), which is (-20, 10) on the window.
    scaled->setTransform(CGAffineTransformMakeScale(2, 2));
    scrolled->addSubview(scaled);
    auto moved = UIView::create(CGRectMake(100, 400, 50, 50));
    moved->setBounds(CGRectMake(5, 5, 50, 50));
    // The centre moves from (125, 425) to (135, 405) and stands for the local point (30, 30), so
    // local points map to the window by adding (105, 375).
    moved->setTransform(CGAffineTransformMakeTranslation(10, -20));
    auto turned = UIView::create(CGRectMake(200, 100, 40, 20));
    // Turns about the centre (220, 110), which is the local point (20, 10). The local point (40,
    // 10), 20 to the right of it, ends up 20 below it, at (220, 130).
    turned->setTransform(CGAffineTransformMakeRotation(M_PI / 2));
    for (const auto& view : {scrolled, moved, turned})
        window->addSubview(view);
    window->makeKeyAndVisible();
    settle();

    struct PointCase {
        const char* name;
        UIView* from;
        UIView* to;
        CGPoint point, expected;
    };
    UIView* w = window.get();
    // Scaled to moved goes by way of the window: (50, 20) is the scaled view's centre, at (80, 50)
    // there, and taking off (105, 375) gives (-25, -325).
    const std::vector<PointCase> points = {
        {"scaled corner to window", scaled.get(), w, {0, 0}, {-20, 10}},
        {"scaled far corner to window", scaled.get(), w, {100, 40}, {180, 90}},
        {"window to scaled centre", w, scaled.get(), {80, 50}, {50, 20}},
        {"scaled to moved", scaled.get(), moved.get(), {50, 20}, {-25, -325}},
        {"moved to scrolled", moved.get(), scrolled.get(), {30, 30}, {125, 435}},
        {"scrolled to window", scrolled.get(), w, {0, 50}, {10, 20}},
        {"turned to window", turned.get(), w, {40, 10}, {220, 130}},
        {"turned corner to window", turned.get(), w, {0, 0}, {230, 90}},
        {"window to turned", w, turned.get(), {220, 130}, {40, 10}},
        {"to the topmost ancestor", scaled.get(), nullptr, {50, 20}, {80, 50}},
    };
    for (const auto& c : points) {
        const CGPoint to = c.from->convertPointToView(c.point, c.to);
        // Compared with a tolerance, because a quarter turn computed from M_PI does not come out
        // exact in doubles.
        EXPECT_NEAR(to.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(to.y, c.expected.y, 1e-9) << c.name;
        // The case with nullptr as its target is checked in one direction only.
        if (c.to) { // and back
            const CGPoint back = c.from->convertPointFromView(c.expected, c.to);
            EXPECT_NEAR(back.x, c.point.x, 1e-9) << c.name;
            EXPECT_NEAR(back.y, c.point.y, 1e-9) << c.name;
        }
    }

    struct RectCase {
        const char* name;
        UIView* from;
        UIView* to;
        CGRect rect, expected;
    };
    // A turned rectangle comes back as the upright box around it: 40 by 20 becomes 20 by 40 about
    // the same centre. Every case needs a real target view, since the loop calls a method on it.
    const std::vector<RectCase> rects = {
        {"scaled bounds to window", scaled.get(), w, {0, 0, 100, 40}, {-20, 10, 200, 80}},
        {"window to scaled", w, scaled.get(), {80, 50, 20, 20}, {50, 20, 10, 10}},
        {"moved bounds to window", moved.get(), w, {5, 5, 50, 50}, {110, 380, 50, 50}},
        {"turned bounds to window (the box around it)", turned.get(), w, {0, 0, 40, 20}, {210, 90, 20, 40}},
        {"scrolled to moved", scrolled.get(), moved.get(), {0, 50, 10, 10}, {-95, -355, 10, 10}},
    };
    for (const auto& c : rects) {
        const CGRect to = c.from->convertRectToView(c.rect, c.to);
        EXPECT_NEAR(to.origin.x, c.expected.origin.x, 1e-9) << c.name;
        EXPECT_NEAR(to.origin.y, c.expected.origin.y, 1e-9) << c.name;
        EXPECT_NEAR(to.size.width, c.expected.size.width, 1e-9) << c.name;
        EXPECT_NEAR(to.size.height, c.expected.size.height, 1e-9) << c.name;
        // The same conversion asked of the target view instead of the source, so it must give the
        // same rectangle and not the inverse.
        const CGRect back = c.to->convertRectFromView(c.rect, c.from);
        EXPECT_NEAR(back.origin.x, to.origin.x, 1e-9) << c.name << " (from the other side)";
        EXPECT_NEAR(back.size.width, to.size.width, 1e-9) << c.name << " (from the other side)";
    }
}

} // namespace
