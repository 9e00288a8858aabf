// The trip-order row by tab and in the delete mode, and the order form's status header.
#include "ScreenTest.h"

#include "flights/FlightHeadView.h"
#include "flights/TripOrderCellOperateView.h"
#include "flights/TripOrderTableViewCell.h"
#include "flights/TripOrderTopTitleView.h"

#include <gtest/gtest.h>

namespace {

// Tests one row cell, and the status header of the order form, on hand-made orders. This builder
// fixes the cities, the number and a total of 129000 cents, so the tests can look for exact texts
// such as "¥ 1290", and leaves the status and the refund ticket to each case. Test and cell share
// the same order object, which is how a tap on the mark becomes visible in the order the test
// holds.
std::shared_ptr<TripOrderModel> rowOrder(int64_t status, const std::string& refundticket)
{
    auto order = std::make_shared<TripOrderModel>();
    order->ID = "77";
    order->orgcity = "北京";
    order->dstcity = "上海";
    order->orderstatus = status;
    order->refundticket = refundticket;
    order->totalprice = Money::fromCents(129000);
    order->orderno = "LT77";
    order->date = "2027-01-20";
    return order;
}

class TripOrderRowTest : public ScreenTest {
protected:
    // Puts a single cell on a new screen at list width. The tab is given apart from the order, so
    // a case can combine a tab with a status that does not belong to it.
    std::shared_ptr<TripOrderTableViewCell> showRow(TripOrderStatus tab, std::shared_ptr<TripOrderModel> order)
    {
        auto cell = TripOrderTableViewCell::create("row", tab);
        cell->setFrame(CGRectMake(0, 0, 375, TripOrderTableViewCell::rowHeight()));
        cell->setOrderModel(std::move(order));
        auto screen = UIViewController::create();
        show(screen);
        screen->view()->addSubview(cell);
        settle();
        return cell;
    }
    std::shared_ptr<UIButton> markOf(const std::shared_ptr<TripOrderTableViewCell>& cell) const
    {
        const auto marks = findAllIn<UIButton>(cell, [](UIButton& b) {
            const auto picture = b.currentBackgroundImage();
            return picture && picture->name().rfind("userCenter_", 0) == 0;
        });
        // Null in the normal mode, where the row has no mark, so the tests use it to tell the two
        // modes apart.
        return marks.size() == 1 ? marks.front() : nullptr;
    }
    std::shared_ptr<UILabel> priceLine(const std::shared_ptr<TripOrderTableViewCell>& cell) const
    {
        // Matches the total set by rowOrder: 129000 cents are 1290 yuan, shown without decimals.
        const auto lines = findAllIn<UILabel>(cell, [](UILabel& l) { return l.text() == "¥ 1290"; });
        return lines.size() == 1 ? lines.front() : nullptr;
    }
};

TEST_F(TripOrderRowTest, StateAndActionByTab)
{
    struct Case {
        TripOrderStatus tab;
        int64_t orderstatus;
        const char* refundticket;
        const char* state;
        const char* action; // empty: no action button
    };
    // The action follows the tab alone: a status 2 order on the paid tab still offers "退票". The
    // state text depends on both: status 2 with ticket "0" reads "退票中" on either tab, while status
    // 1 reads "已付款" on the paid tab and "已退票" on the refund tab.
    const std::vector<Case> cases = {
        {TripOrderStatus::Unpaid, 0, "", "待付款", "立即支付"}, {TripOrderStatus::Paid, 1, "", "已付款", "退票"},
        {TripOrderStatus::Refund, 2, "1", "已退票", ""},        {TripOrderStatus::Refund, 2, "0", "退票中", ""},
        {TripOrderStatus::Refund, 1, "0", "已退票", ""},        {TripOrderStatus::Paid, 2, "0", "退票中", "退票"},
    };
    for (const auto& c : cases) {
        auto cell = showRow(c.tab, rowOrder(c.orderstatus, c.refundticket));
        EXPECT_TRUE(showsTextIn(cell, c.state)) << static_cast<int>(c.tab) << " " << c.orderstatus;
        EXPECT_TRUE(showsTextIn(cell, "北京-上海"));
        EXPECT_NE(priceLine(cell), nullptr);
        // Collects buttons with either caption, so a row offering both actions fails the count
        // below.
        const auto actions = findAllIn<UIButton>(
            cell, [](UIButton& b) { return b.currentTitle() == "立即支付" || b.currentTitle() == "退票"; });
        // Both sides must agree: a case with an empty action expects no button, any other case
        // expects one.
        EXPECT_EQ(actions.empty(), std::string(c.action).empty()) << static_cast<int>(c.tab);
        if (!actions.empty()) {
            EXPECT_EQ(actions.size(), 1u);
            EXPECT_EQ(actions[0]->currentTitle(), c.action);
        }
        EXPECT_TRUE(showsTextIn(cell, "订单号: LT77"));
    }
}

TEST_F(TripOrderRowTest, DeleteModeMarksTheOrderAndCoversTheAction)
{
    auto order = rowOrder(0, "");
    auto cell = showRow(TripOrderStatus::Unpaid, order);
    ASSERT_NE(priceLine(cell), nullptr);
    // The delete mode shifts the price line to the right, and leaving it must restore exactly this
    // position.
    const double normalX = priceLine(cell)->frame().origin.x;
    EXPECT_EQ(markOf(cell), nullptr);
    cell->setIsEditing(true);
    settle();
    ASSERT_NE(markOf(cell), nullptr);
    EXPECT_FALSE(cell->operateView()->coverView()->isHidden());
    EXPECT_GT(priceLine(cell)->frame().origin.x, normalX);
    tap(markOf(cell));
    // The mark is kept in the order itself, which is where the list finds the orders to delete.
    EXPECT_TRUE(order->isSelected);
    EXPECT_TRUE(markOf(cell)->isSelected());
    tap(markOf(cell));
    EXPECT_FALSE(order->isSelected) << "two taps leave it unmarked";
    cell->setIsEditing(false);
    settle();
    EXPECT_EQ(markOf(cell), nullptr);
    EXPECT_TRUE(cell->operateView()->coverView()->isHidden());
    EXPECT_EQ(priceLine(cell)->frame().origin.x, normalX);
}

TEST(TripOrderTopTitleViewTest, StateAndTotalByOrderState)
{
    struct Case {
        int64_t orderstatus;
        const char* refundticket;
        const char* state;
        const char* price;
    };
    // In order: a refunded order leaves the price line as the previous order left it.
    const std::vector<Case> cases = {{0, "", "待付款", ""},
                                     {1, "", "已付款", "总价 :¥ 1290"},
                                     {2, "1", "已退票", "总价 :¥ 1290"},
                                     {2, "0", "退票中", ""}};
    // One header serves all the cases, which lets the third inherit the price written by the
    // second; the fourth then clears it.
    auto header = TripOrderTopTitleView::create(CGRectMake(0, 0, 375, 40));
    for (const auto& c : cases) {
        // The order is a temporary that lives until the end of this statement, so the checks below
        // read the header's labels and not the order.
        header->setOrderModel(*rowOrder(c.orderstatus, c.refundticket));
        EXPECT_EQ(header->statusLabel()->text(), c.state) << c.orderstatus << c.refundticket;
        EXPECT_EQ(header->priceLabel()->text(), c.price) << c.orderstatus << c.refundticket;
    }
}

} // namespace
