// The trip payment screen against the sandbox and the payment kits' stand-ins: what it shows and
// sends, each outcome on the result page with its route, and one payment at a time.
#include "../orders/PaymentWorld.h"
#include "TripScreenSupport.h"

#include "NSNotificationCenter.h"
#include "UITableView.h"
#include "catalogue/ExchangeResultViewController.h"
#include "flights/CommonChosePayCell.h"
#include "flights/FlightHeadView.h"
#include "flights/TripOrderPayTableHeader.h"
#include "flights/TripOrderPayViewController.h"
#include "flights/TripOrderViewController.h"

#include <gtest/gtest.h>

namespace {

// Pays trip orders through the payment screen and follows each outcome to the result page. A test
// stores an order, alters it in the sandbox if the payment is to be refused, shows the screen on
// top of a trip-order list and taps a channel. The screen opens in two ways, with a listed order
// or with a flight and the id of a new order, and the two differ in their messages and in the way
// back from the result. The sandbox's stored order and recorded requests then confirm what the
// page says.
class TripPaymentScreenTest : public TripScreenTest {
protected:
    void SetUp() override
    {
        // The base comes first because the payment world is set up on its sandbox; TearDown undoes
        // the two in the opposite order.
        TripScreenTest::SetUp();
        PaymentWorld::setUp(*sandbox);
    }
    void TearDown() override
    {
        PaymentWorld::tearDown();
        TripScreenTest::TearDown();
    }

    // The payment screen over a trip-order list.
    std::shared_ptr<TripOrderPayViewController> showOver(std::shared_ptr<TripOrderPayViewController> pay)
    {
        // The list is the root under the payment screen, so it is there to hear the payment
        // notification and to be returned to.
        list = TripOrderViewController::create();
        showInNavigation(list);
        navigation->pushViewController(pay, false);
        finishTransitions();
        return pay;
    }
    std::shared_ptr<ExchangeResultViewController> payWith(const std::string& channel)
    {
        tap(label(channel));
        // Null when no result page arrives, so callers assert on it before reading its input.
        return pushed<ExchangeResultViewController>();
    }
    // A new order of user 1 on an unbooked flight, as the order form leaves it.
    std::pair<std::shared_ptr<BookFlightModel>, std::string> newOrder(const std::string& date = "2027-01-20")
    {
        auto flight = std::make_shared<BookFlightModel>();
        flight->orgCity = "北京首都";
        flight->dstCity = "上海虹桥";
        // The same sum as the stored "1050" yuan, in cents. The two have to be kept in step,
        // because the tests expect "1050" both on the screen and in the payment request.
        flight->totalPrice = Money::fromCents(105000);
        const std::string id = sandbox->withState([&](SandboxState& state) {
            // The innermost braces form one passenger object and the pair around it an array, so
            // the passenger is read back as flightuser[0]. His ticket number starts blank, which
            // lets a test see that paying fills it in.
            return state.store<FlightOrderStore>().add(
                {{"userid", "1"},
                 {"orderstatus", 0},
                 {"date", date},
                 {"totalprice", "1050"},
                 {"flightuser", {{{"name", "王小明"}, {"ticketno", ""}, {"addtime", 1.0}}}}});
        });
        return {flight, id};
    }

    std::shared_ptr<TripOrderViewController> list;
};

TEST_F(TripPaymentScreenTest, ShowsTheOrderAndItsChannels)
{
    for (CGSize size : {CGSizeMake(375, 667), CGSizeMake(320, 568)}) {
        useScreenSize(size);
        auto order = orderModel(0);
        auto pay = showOver(TripOrderPayViewController::create(order));
        EXPECT_EQ(pay->title(), "支付详情");
        EXPECT_TRUE(showsText("¥ " + order->totalprice.shortText()));
        for (const char* text : {"支付金额", "支付方式", "微信支付", "支付宝支付"})
            EXPECT_TRUE(showsText(text)) << text;
        // Under the flight, the amount line shows whole in the header, its caption left of the sum.
        auto header = find<TripOrderPayTableHeader>();
        ASSERT_NE(header, nullptr);
        // The amount line has no accessor of its own and is reached as the view that holds the
        // price label.
        const UIView& amountLine = *header->price()->superview();
        EXPECT_TRUE(ViewRelations::isInside(amountLine, *header));
        EXPECT_TRUE(ViewRelations::isBelow(amountLine, *header->productView()));
        EXPECT_TRUE(ViewRelations::isLeftOf(*label("支付金额"), *header->price()));
        EXPECT_TRUE(ViewRelations::fitsText(*header->price()));
        snapshotIfAsked("trip_pay");
        window->setRootViewController(nullptr);
    }
    // The second way in: the sum now comes from the flight's total price, 105000 cents, and the
    // order is known by its id alone.
    auto [flight, id] = newOrder();
    auto pay = showOver(TripOrderPayViewController::create(flight, id));
    EXPECT_TRUE(showsText("¥ 1050"));
    EXPECT_EQ(pay->payOrderId(), id);
}

TEST_F(TripPaymentScreenTest, AnExistingOrdersOutcomesReachTheResultPage)
{
    struct Case {
        const char* name;
        const char* channel;
        // What WeChat reports back: 0 for a payment made, -2 for one the user cancelled.
        int weChatCode;
        bool expire;   // its flight's day has passed
        bool paidOnce; // paid before: not payable
        bool departed; // its flight left earlier today
        bool success;
        const char* alert;
        const char* description;
    };
    const Case cases[] = {
        {"paid by WeChat", "微信支付", 0, false, false, false, true, "恭喜您支付成功啦!", ""},
        {"paid by Alipay", "支付宝支付", 0, false, false, false, true, "恭喜您支付成功啦!", ""},
        {"cancelled", "微信支付", -2, false, false, false, false, "不好意思您的支付失败了", "您取消了支付"},
        {"expired", "支付宝支付", 0, true, false, false, false, "不好意思您,支付失败了",
         "该订单已失效,请选择其他订单支付"},
        {"not payable", "微信支付", 0, false, true, false, false, "订单异常", "订单已支付或已退票,无法支付"},
        {"flight left", "微信支付", 0, false, false, true, false, "订单异常", "航班已起飞,无法支付"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case pays an order of its own, so the status left by one case cannot affect the
        // next.
        auto [flightUnused, id] = newOrder();
        (void)flightUnused;
        // Ten days before the day newOrder gives by default.
        if (c.expire)
            changeOrder(id, {{"date", "2027-01-10"}});
        if (c.paidOnce)
            changeOrder(id, {{"orderstatus", 1}});
        // Takes today from the sandbox's own clock and midnight as the departure, so the flight's
        // day is not over but its time has passed.
        if (c.departed)
            changeOrder(id, {{"date", sandbox->withState([](SandboxState& state) { return state.clock().today(); })},
                             {"dettime", "00:00"}});
        // Holds just the id and the sum. The changed date and status are not in it, so the screen
        // has to learn of them from the server.
        auto order = std::make_shared<TripOrderModel>();
        order->ID = id;
        order->totalprice = Money::fromCents(105000);
        WeChatKit::setNextPayOutcome({c.weChatCode, true});
        const void* posted = nullptr;
        // Declared after `posted`, so it is destroyed first; its callback writes into that
        // variable.
        NotificationObservation observer(NSNotificationCenter::defaultCenter().addObserverForName(
            KpaySuccessOrRefundNotification, nullptr, [&](const NSNotification& note) { posted = note.object; }));
        showOver(TripOrderPayViewController::create(order));
        auto page = payWith(c.channel);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->input().pageTitle, "支付结果");
        EXPECT_EQ(page->input().isSuccess, c.success);
        EXPECT_EQ(page->input().resultAlert, c.alert);
        ASSERT_TRUE(page->input().resultDescrip);
        EXPECT_EQ(page->input().resultDescrip->string(), c.description);
        EXPECT_EQ(page->returenType(), ExchangeResultReturn::ReturnTripOrders);
        // Compares identity: an expired order is announced with the very object the screen was
        // given. Null in the other cases covers both no notification and one without an object.
        EXPECT_EQ(posted, c.expire ? order.get() : nullptr);
        const auto stored = storedOrder(id);
        if (c.expire) {
            // The list deletes the order it was told of.
            waitFor([&] { return storedOrder(id).is_null(); });
            EXPECT_TRUE(storedOrder(id).is_null());
        } else {
            // The order counts as paid if this payment succeeded or an earlier one had; a
            // cancelled or refused payment leaves it at 0. The default of -1 makes a missing
            // status fail.
            EXPECT_EQ(stored.value("orderstatus", -1), c.success || c.paidOnce ? 1 : 0);
        }
        if (c.success) {
            EXPECT_FALSE(stored["flightuser"][0].value("ticketno", "").empty());
            // Comparing as std::string compares the text; two plain char pointers would compare
            // addresses.
            EXPECT_EQ(lastParameters(std::string("/pay/") +
                                     (c.channel == std::string("微信支付") ? "doWeChatRequest" : "doalipayRequest")),
                      nlohmann::json({{"policyNo", id}, {"price", "1050"}, {"payType", "0"}}));
        }
        window->setRootViewController(nullptr);
    }
}

TEST_F(TripPaymentScreenTest, ANewOrdersOutcomesAndTheirRoutes)
{
    auto [flight, id] = newOrder();
    showOver(TripOrderPayViewController::create(flight, id));
    auto page = payWith("支付宝支付");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->input().isSuccess);
    // A new order goes on to show the trip orders, whereas one paid from the list goes back with
    // ReturnTripOrders.
    EXPECT_EQ(page->returenType(), ExchangeResultReturn::ShowTripOrders);
    EXPECT_EQ(lastParameters("/pay/doalipayRequest").value("price", ""), "1050");
    window->setRootViewController(nullptr);

    // Expired: deleted here, and the way back leads to the root.
    auto [flight2, expired] = newOrder("2027-01-10");
    showOver(TripOrderPayViewController::create(flight2, expired));
    page = payWith("微信支付");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->input().resultAlert, "不好意思您的支付失败了");
    EXPECT_EQ(page->input().resultDescrip->string(), "该订单已失效,请重新下单");
    EXPECT_EQ(page->returenType(), ExchangeResultReturn::ReturnRoot);
    awaitRequests("/tripOrder/deleteTripOrder", 1);
    EXPECT_EQ(lastParameters("/tripOrder/deleteTripOrder").value("id", ""), expired);
    // The server records a request before it acts on it.
    until([&] { return storedOrder(expired).is_null(); });
    window->setRootViewController(nullptr);

    // Another user's order is unknown to the server.
    auto [flight3, foreign] = newOrder();
    // Giving the order to user 3 while user 1 stays signed in makes the server answer that it does
    // not exist.
    changeOrder(foreign, {{"userid", "3"}});
    showOver(TripOrderPayViewController::create(flight3, foreign));
    page = payWith("微信支付");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->input().resultAlert, "订单异常");
    EXPECT_EQ(page->input().resultDescrip->string(), "订单不存在");
    EXPECT_EQ(page->returenType(), ExchangeResultReturn::ShowTripOrders);
}

TEST_F(TripPaymentScreenTest, APaidOrderReturnsToTheListOnItsPaidTab)
{
    auto order = orderModel(0);
    showOver(TripOrderPayViewController::create(order));
    auto page = payWith("微信支付");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->input().isSuccess);
    // Lets a toast go, so that the tap on the back button reaches the page.
    advance(2.5);
    ASSERT_TRUE(tap(imageButton("air_back_book")));
    finishTransitions();
    // The very list that lay under the payment screen must come back, not a new one of the same
    // type.
    ASSERT_EQ(top<TripOrderViewController>(), list);
    // Three rows: the two paid sample orders and the one just paid, so the tab must have loaded
    // after the payment.
    until([&] { return list->selectedIndex() == 1 && list->tableOfTab(1)->dataAray().size() == 3; });
}

TEST_F(TripPaymentScreenTest, ASecondTapWhileAPaymentRunsStartsNothing)
{
    WeChatKit::setNextPayOutcome({0, false}); // WeChat has not answered yet
    auto pay = showOver(TripOrderPayViewController::create(orderModel(0)));
    auto cell = containerShowing<UITableViewCell>("微信支付");
    ASSERT_NE(cell, nullptr);
    tap(cell);
    // The first payment has to reach WeChat before the further taps, or they would not meet a
    // payment under way.
    ASSERT_TRUE(waitFor([&] { return WeChatKit::payRequests().size() == 1; }));
    advance(0.5);
    tap(cell);
    tap(containerShowing<UITableViewCell>("支付宝支付"));
    advance(0.5);
    // Adds up both channels, since neither the repeated tap nor the switch to Alipay may send a
    // second request.
    EXPECT_EQ(requestsTo("/pay/doWeChatRequest").size() + requestsTo("/pay/doalipayRequest").size(), 1u);
}

} // namespace
