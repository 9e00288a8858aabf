// The trip-order row by tab and in the delete mode, and the order form's status header.
#include "ScreenTest.h"

#include "flights/FlightHeadView.h"
#include "flights/TripOrderTableViewCell.h"
#include "flights/TripOrderTopTitleView.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<TripOrderModel> rowOrder(int64_t status, const std::string& refundticket)
{
    auto order = std::make_shared<TripOrderModel>();
    order->ID = "77";
    order->orgcity = "北京";
    order->dstcity = "上海";
    order->orderstatus = status;
    order->refundticket = refundticket;
    order->totalprice = "1290";
    order->orderno = "LT77";
    order->date = "2027-01-20";
    return order;
}

class TripOrderRowTest : public ScreenTest {
protected:
    std::shared_ptr<TripOrderTableViewCell> showRow(long tab, std::shared_ptr<TripOrderModel> order)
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
};

TEST_F(TripOrderRowTest, StateAndActionByTab)
{
    struct Case {
        long tab;
        int64_t orderstatus;
        const char* refundticket;
        const char* state;
        const char* action; // empty: no action button
    };
    const std::vector<Case> cases = {
        {1, 0, "", "待付款", "立即支付"}, {2, 1, "", "已付款", "退票"}, {3, 2, "1", "已退票", ""},
        {3, 2, "0", "退票中", ""},        {3, 1, "0", "已退票", ""},    {2, 2, "0", "退票中", "退票"},
    };
    for (const auto& c : cases) {
        auto cell = showRow(c.tab, rowOrder(c.orderstatus, c.refundticket));
        EXPECT_EQ(cell->productView()->payStatusLabel()->text(), c.state) << c.tab << " " << c.orderstatus;
        EXPECT_EQ(cell->productView()->nameLabel()->text(), "北京-上海");
        EXPECT_EQ(cell->operateView()->priceLabel()->text(), "¥ 1290");
        const auto& action = cell->operateView()->payButton();
        EXPECT_EQ(action->isHidden(), std::string(c.action).empty()) << c.tab;
        if (!action->isHidden()) {
            EXPECT_EQ(action->currentTitle(), c.action);
        }
        EXPECT_EQ(cell->orderDetialView()->orderNo()->text(), "订单号: LT77");
    }
}

TEST_F(TripOrderRowTest, DeleteModeMarksTheOrderAndCoversTheAction)
{
    auto order = rowOrder(0, "");
    auto cell = showRow(1, order);
    const double normalX = cell->operateView()->priceLabel()->frame().origin.x;
    cell->setIsEditing(true);
    settle();
    EXPECT_FALSE(cell->productView()->selectButton()->isHidden());
    EXPECT_FALSE(cell->operateView()->coverView()->isHidden());
    EXPECT_GT(cell->operateView()->priceLabel()->frame().origin.x, normalX);
    tap(cell->productView()->selectButton());
    EXPECT_TRUE(order->isSelected);
    tap(cell->productView()->selectButton());
    EXPECT_FALSE(order->isSelected) << "two taps leave it unmarked";
    cell->setIsEditing(false);
    settle();
    EXPECT_TRUE(cell->productView()->selectButton()->isHidden());
    EXPECT_TRUE(cell->operateView()->coverView()->isHidden());
    EXPECT_EQ(cell->operateView()->priceLabel()->frame().origin.x, normalX);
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
    auto header = TripOrderTopTitleView::create(CGRectMake(0, 0, 375, 40));
    for (const auto& c : cases) {
        header->setOrderModel(*rowOrder(c.orderstatus, c.refundticket));
        EXPECT_EQ(header->statusLabel()->text(), c.state) << c.orderstatus << c.refundticket;
        EXPECT_EQ(header->priceLabel()->text(), c.price) << c.orderstatus << c.refundticket;
    }
}

} // namespace
