// The trip-order list: its tabs against the sandbox, the empty view, the delete mode, the paid tab
// after a payment, the notification, and what its rows open.
#include "TripScreenSupport.h"

#include "NSNotificationCenter.h"
#include "RefreshHeader.h"
#include "ScrollViewRefresh.h"
#include "flights/AirTicketOrderViewController.h"
#include "flights/TripOrderPayViewController.h"
#include "flights/TripOrderTableView.h"
#include "flights/TripOrderTableViewCell.h"
#include "flights/TripOrderViewController.h"
#include "orders/NoOrderView.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Drives the trip-order list through its captions and compares what it shows with the requests the
// sandbox recorded and the orders it stores. A test opens the list, waits for a tab's data with
// awaitRows, and then looks up rows, marks and tables among the views on screen. One number links
// everything: the index into this array is also the tab index and the status sent to the server,
// so "已付款" is 1 in all three. The expected row counts rest on user 1 having two sample orders in
// each state.
const char* const kTripTabs[] = {"待付款", "已付款", "已退票"};

class TripOrderListScreenTest : public TripScreenTest {
protected:
    // Replaces `list`, which the other helpers read, so they follow the list opened last. The
    // default outcome starts on the unpaid tab, while PaymentOutcome{true} starts on the paid one.
    std::shared_ptr<TripOrderViewController> open(PaymentOutcome outcome = {})
    {
        list = TripOrderViewController::create(outcome);
        showInNavigation(list);
        return list;
    }
    // Waits until the tab's table shows `count` orders.
    void awaitRows(long tab, size_t count)
    {
        // Counts the table's data and not its cells, so it also works for a tab that is not the
        // one shown.
        until([&] { return list->tableOfTab(tab)->dataAray().size() == count; });
    }
    // The shown tab's rows, top to bottom.
    std::shared_ptr<TripOrderTableViewCell> row(long index)
    {
        const auto rows = onScreen<TripOrderTableViewCell>();
        // An index past the last row gives null, so a test can assert on the row before using it.
        return index < static_cast<long>(rows.size()) ? rows[static_cast<size_t>(index)] : nullptr;
    }
    // The shown tab's list: the one that lies in the window.
    std::shared_ptr<TripOrderTableView> shownTable() const
    {
        const auto tables = onScreen<TripOrderTableView>();
        return tables.empty() ? nullptr : tables.front();
    }
    // A row's mark in delete mode.
    std::shared_ptr<UIButton> markOf(const std::shared_ptr<TripOrderTableViewCell>& cell) const
    {
        // The mark has no caption, so it is recognised by a background picture whose name starts
        // with "userCenter_".
        const auto marks = findAllIn<UIButton>(cell, [](UIButton& b) {
            const auto picture = b.currentBackgroundImage();
            return picture && picture->name().rfind("userCenter_", 0) == 0;
        });
        // Null stands for no mark as well as for several, so a non-null result also proves that
        // the row has exactly one.
        return marks.size() == 1 ? marks.front() : nullptr;
    }
    bool showsEmptyView() const { return showsText("您还没有相关的订单"); }
    // Lists the status of each recorded list request in the order sent, repeats included, which
    // lets a test see both which tabs asked and when.
    std::vector<std::string> statusesAsked() const
    {
        std::vector<std::string> asked;
        for (const auto& request : requestsTo("/tripOrder/getTripOrder"))
            asked.push_back(request.value("status", ""));
        return asked;
    }

    std::shared_ptr<TripOrderViewController> list;
};

TEST_F(TripOrderListScreenTest, TabsAskTheirStatusAndShowTheRowsOfTheirAnswer)
{
    open();
    EXPECT_EQ(list->title(), "出行订单");
    awaitRows(0, 2);
    // Just "0" has been asked at this point: the other tabs load when they are first chosen.
    EXPECT_EQ(statusesAsked(), std::vector<std::string>({"0"}));
    EXPECT_EQ(lastParameters("/tripOrder/getTripOrder").value("userId", ""), "1");
    EXPECT_TRUE(showsTextIn(row(0), "待付款"));
    EXPECT_NE(buttonIn(row(0), "立即支付"), nullptr);
    snapshotIfAsked("trip_list");

    tap(kTripTabs[1]);
    awaitRows(1, 2);
    EXPECT_EQ(list->selectedIndex(), 1);
    EXPECT_NE(buttonIn(row(0), "退票"), nullptr);
    tap(kTripTabs[2]);
    awaitRows(2, 2);
    EXPECT_EQ(statusesAsked(), std::vector<std::string>({"0", "1", "2"}));
    // The refund under way reads "退票中"; the one done "已退票"; neither has an action.
    std::vector<std::string> states;
    for (long i = 0; i < 2; ++i) {
        ASSERT_NE(row(i), nullptr) << i;
        for (const char* state : {"已退票", "退票中"})
            if (showsTextIn(row(i), state))
                states.push_back(state);
        EXPECT_EQ(buttonIn(row(i), "立即支付"), nullptr);
        EXPECT_EQ(buttonIn(row(i), "退票"), nullptr);
    }
    // The order of the two refunds does not matter here. Sorting goes by UTF-8 bytes, which puts
    // "已退票" before "退票中", as the expected list has them.
    std::sort(states.begin(), states.end());
    EXPECT_EQ(states, std::vector<std::string>({"已退票", "退票中"}));
    EXPECT_FALSE(showsEmptyView());
}

TEST_F(TripOrderListScreenTest, TheDeleteBarAndTheEmptyViewFitEachScreen)
{
    for (CGSize size : {CGSizeMake(375, 667), CGSizeMake(320, 568)}) {
        useScreenSize(size);
        open();
        awaitRows(0, 2);
        tap("管理");
        const CGRect view = list->view()->bounds();
        ASSERT_NE(button("删除"), nullptr);
        const CGRect bar = button("删除")->frame();
        // The bar must touch the bottom edge: its y plus its height equals the height of the
        // list's view.
        EXPECT_DOUBLE_EQ(CGRectGetMaxY(bar), view.size.height);
        EXPECT_DOUBLE_EQ(bar.size.width, size.width);
        EXPECT_DOUBLE_EQ(CGRectGetMaxY(list->noOrderView()->frame()), view.size.height);
        // The empty view fills the space from the lower edge of the tab titles to the bottom of
        // the screen.
        EXPECT_DOUBLE_EQ(list->noOrderView()->frame().origin.y, list->titleScrollView()->titleHeight());
        // The page above the bar ends where the bar starts.
        auto table = shownTable();
        ASSERT_NE(table, nullptr);
        // The table lies inside the paging view, so its own frame is in other coordinates than the
        // bar's. Both have to be in the list view's coordinates before their edges can be
        // compared.
        const CGRect page = table->convertRect(table->bounds(), list->view().get());
        EXPECT_DOUBLE_EQ(CGRectGetMaxY(page), bar.origin.y);
        snapshotIfAsked("trip_list_manage");
        // Takes this list off the window before the next size opens another one.
        window->setRootViewController(nullptr);
    }
}

TEST_F(TripOrderListScreenTest, AnEmptyAnswerShowsTheEmptyViewAndTheNextRowsHideIt)
{
    // Replaces the sign-in of user 1 from SetUp with a user who has no unpaid orders yet.
    signIn("2", "1");
    open();
    until([&] { return showsEmptyView(); });
    // Writes straight into the sandbox's store, so the open list learns of the order when it asks
    // again. The user id and status 0 are what place it in this user's unpaid tab.
    sandbox->withState([](SandboxState& state) {
        state.store<FlightOrderStore>().add({{"userid", "2"},
                                             {"orderstatus", 0},
                                             {"orgcity", "北京"},
                                             {"dstcity", "上海"},
                                             {"totalprice", "900"},
                                             {"paytype", 0},
                                             {"arrivaltime", "x"},
                                             {"departuretime", "x"},
                                             {"creattime", 1.0},
                                             {"jjranyouprice", "50"},
                                             {"timelong", "2小时"},
                                             {"isreimbursement", false},
                                             {"flightuser", nlohmann::json::array()}});
    });
    // Refreshing through the table's header sends the request again, and its answer holds the one
    // new order.
    ScrollViewRefresh::header(shownTable())->beginRefreshing();
    awaitRows(0, 1);
    EXPECT_FALSE(showsEmptyView());
}

TEST_F(TripOrderListScreenTest, DeleteModeMarksAllAndDeletesTheMarkedOrdersInOneRequest)
{
    open();
    awaitRows(0, 2);
    tap("管理");
    EXPECT_TRUE(list->isEditingOrders());
    EXPECT_NE(button("删除"), nullptr);
    EXPECT_NE(markOf(row(0)), nullptr);
    EXPECT_FALSE(row(0)->operateView()->coverView()->isHidden());

    // Nothing is marked yet, so this tap must bring up the hint and send no request.
    tap("删除");
    EXPECT_TRUE(waitFor([&] { return showsText("请选择要删除的订单"); }));
    EXPECT_TRUE(requestsTo("/tripOrder/deleteTripOrder").empty());
    // The hint would otherwise take the next tap, and "全选" would not be reached.
    letToastGo();

    // "全选" marks every order, again unmarks them, and a third time marks them all.
    tap("全选");
    for (long i = 0; i < 2; ++i)
        EXPECT_TRUE(markOf(row(i))->isSelected()) << i;
    tap("全选");
    for (long i = 0; i < 2; ++i)
        EXPECT_FALSE(markOf(row(i))->isSelected()) << i;
    tap("全选");
    const auto& orders = list->tableOfTab(0)->dataAray();
    // Built before the deletion because `orders` refers to the table's live data, which changes
    // afterwards. The request carries the ids in row order with a comma between them, so ids 5 and
    // 8 would go as "5,8".
    const std::string ids = *orders[0]->ID + "," + *orders[1]->ID;
    tap("删除");
    ASSERT_TRUE(waitFor([&] { return showsText("删除成功"); }));
    // One request for two orders shows that they are deleted together and not one by one.
    ASSERT_EQ(requestsTo("/tripOrder/deleteTripOrder").size(), 1u);
    EXPECT_EQ(lastParameters("/tripOrder/deleteTripOrder").value("id", ""), ids);
    EXPECT_TRUE(storedOrders("1", 0).empty());
    EXPECT_FALSE(list->isEditingOrders());
    EXPECT_EQ(button("删除"), nullptr);
    until([&] { return showsEmptyView(); });
}

TEST_F(TripOrderListScreenTest, ChangingTabsLeavesTheDeleteModeAndGivesTheTableItsHeightBack)
{
    open();
    awaitRows(0, 2);
    // Taken before the delete mode shortens the table for the bar, to compare with once the mode
    // has ended.
    const double fullHeight = list->tableOfTab(0)->frame().size.height;
    tap("管理");
    EXPECT_LT(list->tableOfTab(0)->frame().size.height, fullHeight);
    tap(markOf(row(0)));
    EXPECT_TRUE(markOf(row(0))->isSelected());
    tap(kTripTabs[1]);
    EXPECT_FALSE(list->isEditingOrders());
    EXPECT_EQ(button("删除"), nullptr);
    EXPECT_EQ(list->tableOfTab(0)->frame().size.height, fullHeight);
    // Reads the flag from the model, since the rows of the unpaid tab are no longer the ones
    // shown. A mark left here would come back with the next delete mode.
    EXPECT_FALSE(list->tableOfTab(0)->dataAray()[0]->isSelected);
}

TEST_F(TripOrderListScreenTest, APaymentShowsThePaidTabOnceAndLaterReturnsKeepTheChosenTab)
{
    open(PaymentOutcome{true});
    awaitRows(1, 2);
    EXPECT_EQ(list->selectedIndex(), 1);
    const auto asked = statusesAsked();
    // Looks for "1" anywhere among the requests, so the test does not depend on whether the unpaid
    // tab asked as well.
    EXPECT_NE(std::find(asked.begin(), asked.end(), "1"), asked.end());
    tap(kTripTabs[0]);
    awaitRows(0, 2);
    // Away to an order and back: the list stays on the tab the person chose.
    tap(row(0));
    ASSERT_NE(pushed<AirTicketOrderViewController>(), nullptr);
    navigation->popViewControllerAnimated(false);
    finishTransitions();
    // The payment outcome may choose the tab once; applied again on this return, it would move the
    // list back to index 1.
    EXPECT_EQ(list->selectedIndex(), 0);
}

TEST_F(TripOrderListScreenTest, TheRefundNotificationShowsTheRefundedTabTwoSecondsLater)
{
    open();
    awaitRows(0, 2);
    // Posted without an order, which the list takes as a refund; with an order attached the same
    // notification means that the order has expired.
    NSNotificationCenter::defaultCenter().postNotificationName(KpaySuccessOrRefundNotification);
    // The two steps straddle the delay: at 1.9 seconds the tab is unchanged, at 2.1 it has moved
    // to index 2.
    advance(1.9);
    EXPECT_EQ(list->selectedIndex(), 0);
    advance(0.2);
    EXPECT_EQ(list->selectedIndex(), 2);
    awaitRows(2, 2);
    EXPECT_EQ(statusesAsked().back(), "2");
}

TEST_F(TripOrderListScreenTest, AnExpiredOrderIsDeletedAndTheUnpaidTabShownAgain)
{
    open();
    awaitRows(0, 2);
    // Leaves the unpaid tab first, so that ending on index 0 proves the list switched back.
    tap(kTripTabs[1]);
    awaitRows(1, 2);
    // A copy, so the id can still be checked after the list has dropped its own model of the
    // order.
    auto expired = std::make_shared<TripOrderModel>(*list->tableOfTab(0)->dataAray()[0]);
    NSNotificationCenter::defaultCenter().postNotification(
        NSNotification{KpaySuccessOrRefundNotification, expired.get(), expired});
    awaitRequests("/tripOrder/deleteTripOrder", 1);
    EXPECT_EQ(lastParameters("/tripOrder/deleteTripOrder").value("id", ""), *expired->ID);
    awaitRows(0, 1);
    EXPECT_EQ(list->selectedIndex(), 0);
}

TEST_F(TripOrderListScreenTest, RowsOpenTheOrderFormPaymentOrRefund)
{
    struct Case {
        long tab;
        bool actionButton;
        const char* opens;         // the class pushed
        // Compared when the order form opens; in the payment row of the table it has no effect.
        TicketOrderType orderType; // of the order form
    };
    const std::vector<Case> cases = {{0, true, "TripOrderPayViewController", TicketOrderType::NewBooking},
                                     {0, false, "AirTicketOrderViewController", TicketOrderType::Unpaid},
                                     {1, true, "AirTicketOrderViewController", TicketOrderType::RefundRequest},
                                     {1, false, "AirTicketOrderViewController", TicketOrderType::Paid},
                                     {2, false, "AirTicketOrderViewController", TicketOrderType::Refunded}};
    open();
    awaitRows(0, 2);
    for (const auto& c : cases) {
        advance(2.5);
        tap(kTripTabs[c.tab]);
        awaitRows(c.tab, 2);
        auto cell = row(0);
        ASSERT_NE(cell, nullptr) << c.tab;
        // The cast gives both branches a common type, as pointers to a button and to a cell do not
        // convert to each other. The caption follows the tab: "立即支付" on tab 0, "退票" on tab 1.
        tap(c.actionButton ? std::shared_ptr<UIView>(buttonIn(cell, c.tab == 0 ? "立即支付" : "退票")) : cell);
        finishTransitions();
        EXPECT_EQ(std::string(navigation->topViewController()->typeName()), c.opens) << c.tab;
        if (auto form = top<AirTicketOrderViewController>()) {
            EXPECT_EQ(form->orderType(), c.orderType);
            // The tapped row was the first on screen, so the opened screen must hold the first
            // order of that tab's data.
            EXPECT_EQ(form->orderModel()->ID, list->tableOfTab(c.tab)->dataAray()[0]->ID);
        } else if (auto pay = top<TripOrderPayViewController>()) {
            EXPECT_EQ(pay->orderModel()->ID, list->tableOfTab(c.tab)->dataAray()[0]->ID);
        }
        // Returns to the list, whose tabs the next case taps.
        navigation->popToRootViewControllerAnimated(false);
        finishTransitions();
    }
}

} // namespace
