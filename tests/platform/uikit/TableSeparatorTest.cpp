/*
 * Checks the separator line and the layout margins of table cells. The fixture puts a three-row
 * table in a 375 by 667 window, with a data source that copies one flag onto the cells it hands
 * out. The tests change settings, lay out, then read frames from a cell, so frames have to be read
 * after layout.
 */
#include "PlatformTest.h"

#include "UILabel.h"
#include "UITableView.h"
#include "UIWindow.h"

#include <memory>

namespace {

// Rows whose cells may ask to take the table's layout margins.
class MarginRows : public UITableViewDataSource {
public:
    bool preserveMargins = false;
    long numberOfRowsInSection(UITableView*, long) override { return 3; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* table, const NSIndexPath& path) override
    {
        auto cell = table->dequeueReusableCellWithIdentifier("row", path);
        cell->setPreservesSuperviewLayoutMargins(preserveMargins);
        cell->textLabel()->setText("row " + std::to_string(path.row()));
        return cell;
    }
};

class UITableViewSeparatorTest : public PlatformTest {
protected:
    std::shared_ptr<UITableView> makeTable()
    {
        window = UIWindow::create(CGRectMake(0, 0, 375, 667));
        auto table = UITableView::create(window->bounds());
        table->registerClass<UITableViewCell>("row");
        table->setDataSource(rows);
        window->addSubview(table);
        return table;
    }
    std::shared_ptr<UITableViewCell> laidOutCell(UITableView& table, long row)
    {
        // The table's layout comes first so that the visible rows have cells to look up. The
        // cell's own layout then places the separator and label whose frames the tests read.
        table.layoutIfNeeded();
        auto cell = table.cellForRowAtIndexPath({0, row});
        cell->layoutIfNeeded();
        return cell;
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<MarginRows> rows = std::make_shared<MarginRows>();
};

TEST_F(UITableViewSeparatorTest, SeparatorsFollowTheTablesStyleColourAndInsets)
{
    auto table = makeTable();
    table->setSeparatorColor(UIColor::redColor());
    table->setSeparatorInset({0, 40, 0, 10});
    auto cell = laidOutCell(*table, 1);
    EXPECT_FALSE(cell->separatorView()->isHidden());
    EXPECT_EQ(cell->separatorView()->backgroundColor(), UIColor::redColor());
    EXPECT_EQ(cell->separatorView()->frame().origin.x, 40);
    EXPECT_EQ(CGRectGetMaxX(cell->separatorView()->frame()), 375 - 10);

    // The cell is laid out again before its frame is read. Zero insets stretch the line over the
    // full 375 points, although the table still says 40 and 10.
    cell->setSeparatorInset(UIEdgeInsetsZero);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->separatorView()->frame().size.width, 375) << "a cell's own inset wins";

    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    EXPECT_TRUE(laidOutCell(*table, 1)->separatorView()->isHidden());
}

TEST_F(UITableViewSeparatorTest, CellsThatPreserveMarginsTakeTheTables)
{
    for (const bool preserve : {false, true}) {
        // Set before the table is made, because cellForRowAtIndexPath copies the flag as it hands
        // out cells.
        rows->preserveMargins = preserve;
        auto table = makeTable();
        table->setLayoutMargins({0, 30, 0, 30});
        auto cell = laidOutCell(*table, 0);
        const double expected = preserve ? 30 : 15;
        EXPECT_EQ(cell->layoutMargins().left, expected) << "preserve " << preserve;
        EXPECT_EQ(cell->textLabel()->frame().origin.x, expected) << "preserve " << preserve;
    }
}

} // namespace
