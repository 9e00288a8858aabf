// The ticket road end to end in the tab frame: a fare booked for two travellers with mailing and an
// add-on, paid, the paid tab of the User centre's list, the order opened, its refund asked for and
// found under "已退票" as "退票中".
#include "../orders/PaymentWorld.h"
#include "TripScreenSupport.h"

#include "UIBarButtonItem.h"
#include "UINavigationBar.h"
#include "UINavigationItem.h"
#include "app/RootViewController.h"
#include "catalogue/ExchangeResultViewController.h"
#include "flights/FlightBookTableViewCell.h"
#include "flights/FlightBookingViewController.h"
#include "flights/TripOrderPayViewController.h"
#include "flights/TripOrderTableView.h"
#include "flights/TripOrderTableViewCell.h"
#include "flights/TripOrderViewController.h"
#include "usercenter/SelectAddressController.h"

#include <gtest/gtest.h>

namespace {

class TicketRoadTest : public TripScreenTest {
protected:
    void SetUp() override
    {
        TripScreenTest::SetUp();
        PaymentWorld::setUp(*sandbox);
        frame = RootViewController::create();
        show(frame);
    }
    void TearDown() override
    {
        PaymentWorld::tearDown();
        frame.reset();
        TripScreenTest::TearDown();
    }
    std::shared_ptr<UINavigationController> stack(long index) const
    {
        return std::dynamic_pointer_cast<UINavigationController>(frame->viewControllers()[static_cast<size_t>(index)]);
    }
    // The row of an order on a tab of the list, scrolled into view.
    std::shared_ptr<TripOrderTableViewCell> rowOf(TripOrderViewController& list, long tab, const std::string& id)
    {
        // The tab's list as it lies in the window, scrolled to the order; its row by the number it shows.
        const auto shown = onScreen<TripOrderTableView>();
        if (list.selectedIndex() != tab || shown.empty())
            return nullptr;
        const auto& orders = list.tableOfTab(tab)->dataAray();
        for (size_t i = 0; i < orders.size(); ++i)
            if (orders[i]->ID == id) {
                shown.front()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(static_cast<long>(i), 0),
                                                      UITableViewScrollPosition::Top, false);
                settle();
                return containerShowing<TripOrderTableViewCell>("订单号: " + orders[i]->orderno);
            }
        return nullptr;
    }

    std::shared_ptr<RootViewController> frame;
};

TEST_F(TicketRoadTest, BookPayOpenAndRefund)
{
    // The seat class screen on the Home stack; its first fare booked.
    auto flight = scheduledTripFlight();
    const long fare = fareOf(*flight, "Y");
    frame->setSelectedIndex(0);
    navigation = stack(0);
    // Pushed from a tab's root as the search road pushes it: the tab bar hidden from there on.
    auto seatClasses = FlightBookingViewController::create(
        {.fromCity = "北京", .toCity = "上海", .departure = "2027-01-20 周三", .flightModel = flight});
    seatClasses->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(seatClasses, false);
    finishTransitions();
    auto seats = top<FlightBookingViewController>();
    ASSERT_NE(seats, nullptr);
    tap(buttonIn(containerShowing<FlightBookTableViewCell>("￥" + std::to_string(fare)), "预定"));
    form = pushed<AirTicketOrderViewController>();
    ASSERT_NE(form, nullptr);
    until([&] { return form->guaranteeArr()->size() == 2; });

    // Two travellers, a contact number, mailing to an address, one add-on kept.
    chooseBothTravellers();
    typePhone("13800138000");
    tap(receiptSwitch());
    tap(label("选择邮寄地址"));
    auto addresses = pushed<SelectAddressController>();
    ASSERT_NE(addresses, nullptr);
    until([&] { return !addresses->dataArr().empty(); });
    tap(cellAt(*find<UITableView>(), 0));
    finishTransitions();
    tap(guaranteeChoice(0));
    EXPECT_TRUE(showsText("¥" + std::to_string(2 * (fare + 50) + 2 * 20)));
    tap("提交订单");
    auto pay = pushed<TripOrderPayViewController>();
    ASSERT_NE(pay, nullptr);
    const std::string orderId = form->orderId();

    // Paid by Alipay; the result page's way back ends on the User centre's list, on its paid tab.
    tap(label("支付宝支付"));
    auto page = pushed<ExchangeResultViewController>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->input().isSuccess);
    tap(imageButton("air_back_book"));
    advance(1.0);
    EXPECT_EQ(frame->selectedIndex(), 4);
    navigation = stack(4);
    auto list = top<TripOrderViewController>();
    ASSERT_NE(list, nullptr);
    until([&] { return list->selectedIndex() == 1 && rowOf(*list, 1, orderId) != nullptr; });

    // The order opened: paid, with the add-on it bought.
    tap(rowOf(*list, 1, orderId));
    form = pushed<AirTicketOrderViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->orderType(), TicketOrderType::Paid);
    until([&] { return form->guaranteeArr()->size() == 2; });
    ASSERT_NE(guaranteeChoice(1), nullptr);
    EXPECT_EQ(guaranteeChoice(1)->currentTitle(), "已购买保险");
    navigation->popViewControllerAnimated(false);
    finishTransitions();

    // Its refund, found under "已退票" as "退票中".
    tap(buttonIn(rowOf(*list, 1, orderId), "退票"));
    form = pushed<AirTicketOrderViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->orderType(), TicketOrderType::RefundRequest);
    chooseReason(1);
    confirmRefund();
    ASSERT_TRUE(waitFor([&] { return showsText("申请退票成功"); })) << "toast: " << toastText();
    finishTransitions();
    advance(2.0);
    until([&] { return list->selectedIndex() == 2 && rowOf(*list, 2, orderId) != nullptr; });
    EXPECT_TRUE(showsTextIn(rowOf(*list, 2, orderId), "退票中"));
    const auto sent = lastParameters("/tripOrder/deletepicket");
    EXPECT_EQ(sent.value("passengerName", ""), "王小明,LIMEI");
    EXPECT_EQ(sent.value("actionType", ""), "3");
    EXPECT_EQ(sent.value("ticketNo", "").find(','), sent.value("ticketNo", "").rfind(','));
}

} // namespace
