/*
 * Takes the payment screen of insurance orders from a tap on a channel to the result page, with
 * the sandbox as the server. A test picks unpaid orders from the sandbox, tells the WeChat or
 * Alipay kit how its next payment ends, shows the screen and pays. The kit's outcome has to be set
 * before the tap, because the tap starts the whole chain of server request, kit and result page.
 * Afterwards the tests compare the page's input with the order's state in the sandbox: "0" is
 * still unpaid, "2" is paid and "gone" is deleted.
 */
#include "OrderScreenTest.h"
#include "PaymentWorld.h"

#include "SandboxModules.h"
#include "UIButton.h"
#include "UINavigationController.h"
#include "UIScrollView.h"
#include "catalogue/ExchangeResultViewController.h"
#include "catalogue/InsuranceImageView.h"
#include "common/AccountManager.h"
#include "common/AppKitSettings.h"
#include "common/Money.h"
#include "common/TouristModel.h"
#include "net/NXServerConfig.h"
#include "orders/InsuranceProductInfoView.h"
#include "orders/PayForInsuranceOrderViewController.h"
#include "orders/payment/PayManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace {

// Adds the payment side to the order screen fixture. The tests share the sandbox and the
// navigation stack, and showing another screen replaces the stack of the one before.
class PayForInsuranceOrderScreenTest : public OrderScreenTest {
protected:
    void SetUp() override
    {
        // The base comes first because it starts the sandbox that PaymentWorld::setUp is given.
        OrderScreenTest::SetUp();
        PaymentWorld::setUp(*sandbox);
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the payment world is taken down while the sandbox and the
        // screen's fixture still stand.
        PaymentWorld::tearDown();
        OrderScreenTest::TearDown();
    }

    // One order's payment screen in a navigation stack.
    std::shared_ptr<PayForInsuranceOrderViewController> showOneOrder(const std::string& policyNo,
                                                                     const std::string& price, bool fromOrder = false)
    {
        // Filling .payment selects the form for one order; the tests of several orders fill
        // .orderArr and .totalAmount instead. The card test looks for these product texts, so a
        // change here has to be made there too.
        auto screen = PayForInsuranceOrderViewController::create(
            {.payment = InsurancePaymentRequest{
                 policyNo, Money::parse(price), {"", "个险", "境外旅行保险", "1", "1"}, fromOrder}});
        showScreen(screen);
        return screen;
    }
    void showScreen(const std::shared_ptr<PayForInsuranceOrderViewController>& screen) { showInNavigation(screen); }

    // Taps a channel and waits for the result page.
    std::shared_ptr<ExchangeResultViewController> payWith(const std::string& channelTitle)
    {
        // The wait's own result is not looked at: if no result page comes to the top, page stays
        // null, and callers check for that before they read it.
        tap(label(channelTitle));
        std::shared_ptr<ExchangeResultViewController> page;
        waitFor([&] {
            page = std::dynamic_pointer_cast<ExchangeResultViewController>(navigation->topViewController());
            return page != nullptr;
        });
        advance(1);
        return page;
    }
};

TEST_F(PayForInsuranceOrderScreenTest, OneOrderShowsItsCardChannelsAndFooter)
{
    // Each pass builds a new screen after the size is set, so the layout is made for that size.
    // The tap on the telephone line below the loop acts on the last screen, the one of 320 by 568.
    for (CGSize size : {CGSizeMake(375, 667), CGSizeMake(320, 568)}) {
        useScreenSize(size);
        showOneOrder("TRX1", "45.00");
        EXPECT_EQ(navigation->topViewController()->title(), "支付详情");
        auto card = find<InsuranceProductInfoView>();
        ASSERT_NE(card, nullptr);
        for (const char* text :
             {"个险", "境外旅行保险", "保单形式: 电子保单", "投保人数: 1人", "购买份数: 1份", "合计: 45.00元"})
            EXPECT_TRUE(showsTextIn(card, text)) << text;
        for (const char* text : {"支付方式", "微信支付", "支付宝支付", "理赔服务"})
            EXPECT_TRUE(showsText(text)) << text;
        EXPECT_TRUE(showsText("全国咨询电话:" + AppKitSettings::valueForKey("ServiceTelephone")));
        // The total line belongs to the form for several orders; one order has its sum on the
        // card.
        EXPECT_FALSE(showsText("订单总金额"));
        snapshotIfAsked("pay_one");
    }
    // The telephone line asks the platform to call the service number.
    tap(find<UILabel>([](UILabel& l) { return l.text().rfind("全国咨询电话:", 0) == 0; }));
    // Stops the test here when no URL was opened, since back() needs a list that is not empty.
    ASSERT_FALSE(UIApplication::sharedApplication().openedURLs().empty());
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs().back(), "tel://400-820-3366");
}

TEST_F(PayForInsuranceOrderScreenTest, SeveralOrdersArePaidTogetherUnderTheirTotal)
{
    // The sample data's first two unpaid orders, at their own prices.
    const auto [first, firstPrice] = PaymentWorld::unpaidOrder(*sandbox, 0);
    const auto [second, secondPrice] = PaymentWorld::unpaidOrder(*sandbox, 1);
    // The sum is made in Money, and its text serves twice: as the amount on the screen and as the
    // price the server must receive. Prices of 45.00 and 30.50 would give 75.50 in both places.
    const Money sum = *Money::parse(firstPrice) + *Money::parse(secondPrice);
    const std::string total = sum.text();
    std::vector<InsuranceOrderModel> orders;
    // The unselected order stands between the two selected ones, so the request is right only if
    // the screen filters by userSelectFlag and keeps the order of the rest. Taking just the first
    // two or the last two would fail.
    for (const auto& [number, selected] :
         {std::pair{first, true}, std::pair{std::string("TRXNOTSELECTED"), false}, std::pair{second, true}}) {
        InsuranceOrderModel order;
        order.policyNo = number;
        order.userSelectFlag = selected;
        orders.push_back(order);
    }
    auto screen = PayForInsuranceOrderViewController::create({.orderArr = std::move(orders), .totalAmount = sum});
    showScreen(screen);
    EXPECT_TRUE(showsText("订单总金额"));
    EXPECT_TRUE(showsText(total + "元"));
    EXPECT_EQ(find<InsuranceProductInfoView>(), nullptr);
    snapshotIfAsked("pay_several");

    auto page = payWith("微信支付");
    ASSERT_NE(page, nullptr);
    // Reads what the server was sent. The "1" in payType goes with several orders, and policyNo is
    // one text holding a JSON array indented by two spaces, in which TRXNOTSELECTED must not
    // appear.
    const auto sent = lastParameters("/pay/doWeChatRequest");
    EXPECT_EQ(sent.value("price", ""), total);
    EXPECT_EQ(sent.value("payType", ""), "1");
    EXPECT_EQ(sent.value("policyNo", ""), "[\n  \"" + first + "\",\n  \"" + second + "\"\n]");
    EXPECT_TRUE(page->input().isSuccess);
    EXPECT_EQ(page->input().resultAlert, PayForInsuranceOrderViewController::kSuccessAlert);
    EXPECT_EQ(page->returenType(), ExchangeResultReturn::ReturnInsuranceOrders);
    EXPECT_EQ(PaymentWorld::stateOf(*sandbox, first), "2");
    EXPECT_EQ(PaymentWorld::stateOf(*sandbox, second), "2");
}

TEST_F(PayForInsuranceOrderScreenTest, EachOutcomeLeadsToItsResultPage)
{
    // One row for each way a payment can end. Both kits get an outcome in every pass, but only the
    // one behind the tapped channel uses it, so weChatCode matters in the 微信支付 rows and
    // alipayStatus in the 支付宝支付 rows.
    struct Case {
        const char* name;
        const char* channel;
        int weChatCode;
        std::string alipayStatus;
        bool expire;
        // Nothing is paid twice here: the flag replaces the price by 0.01, which differs from the
        // order's own, and the server answers that the amounts do not match.
        bool pricePaidTwice;
        // Changes the route of an expired payment: false leads to ReturnHome, true to
        // ShowInsuranceOrders. The abnormal row shows that a refused amount leads to
        // ShowInsuranceOrders even with false.
        bool fromOrder;
        bool success;
        std::string alert;
        std::string description;
        ExchangeResultReturn route;
    } cases[] = {
        {"paid", "微信支付", 0, "", false, false, false, true, PayForInsuranceOrderViewController::kSuccessAlert,
         PayForInsuranceOrderViewController::kSuccessDescription, ExchangeResultReturn::ReturnInsuranceOrders},
        {"cancelled", "微信支付", -2, "", false, false, false, false, PayForInsuranceOrderViewController::kFailureAlert,
         "您取消了支付", ExchangeResultReturn::ReturnInsuranceOrders},
        {"unknown status", "支付宝支付", 0, "5000", false, false, false, false,
         PayForInsuranceOrderViewController::kFailureAlert, "", ExchangeResultReturn::ReturnInsuranceOrders},
        {"expired", "支付宝支付", 0, "9000", true, false, false, false,
         PayForInsuranceOrderViewController::kFailureAlert, PayForInsuranceOrderViewController::kExpiredDescription,
         ExchangeResultReturn::ReturnHome},
        {"expired new order", "微信支付", 0, "", true, false, true, false,
         PayForInsuranceOrderViewController::kFailureAlert, PayForInsuranceOrderViewController::kExpiredDescription,
         ExchangeResultReturn::ShowInsuranceOrders},
        {"abnormal", "微信支付", 0, "", false, true, false, false, PayForInsuranceOrderViewController::kAbnormalAlert,
         "支付金额与订单金额不符", ExchangeResultReturn::ShowInsuranceOrders},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pick in each pass, because an earlier one may have left its order paid or deleted.
        // The price is not const since the abnormal row overwrites it.
        auto [policyNo, price] = PaymentWorld::unpaidOrder(*sandbox);
        if (c.expire)
            PaymentWorld::setStartDate(*sandbox, policyNo, "2001-01-01");
        if (c.pricePaidTwice)
            price = "0.01";
        // The true lets the kit answer by itself; with false the test has to bring the answer, as
        // the test of the waiting channels does.
        WeChatKit::setNextPayOutcome({c.weChatCode, true});
        AlipaySDK::defaultService().setNextOutcome({c.alipayStatus, AlipaySDK::Outcome::Road::ReturningURL});
        auto screen = showOneOrder(policyNo, price, c.fromOrder);
        auto page = payWith(c.channel);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(screen->isLoadingAnimating());
        EXPECT_EQ(page->input().pageTitle, "支付结果");
        EXPECT_EQ(page->input().isSuccess, c.success);
        EXPECT_EQ(page->input().resultAlert, c.alert);
        // The description must exist even when it has no text, as in the "unknown status" row,
        // which expects an empty string.
        ASSERT_TRUE(page->input().resultDescrip);
        EXPECT_EQ(page->input().resultDescrip->string(), c.description);
        EXPECT_EQ(page->returenType(), c.route);
        if (c.expire) {
            // The result page can be open before the expired order is deleted, so the state is
            // awaited. The check after it reports the state found if the wait ran out.
            waitFor([&] { return PaymentWorld::stateOf(*sandbox, policyNo) == "gone"; });
            EXPECT_EQ(PaymentWorld::stateOf(*sandbox, policyNo), "gone");
        } else {
            EXPECT_EQ(PaymentWorld::stateOf(*sandbox, policyNo), c.success ? "2" : "0");
        }
    }
}

// From the first tap until the payment ends the channels take no tap: a second tap while the
// person is away in WeChat would start a second trade.
TEST_F(PayForInsuranceOrderScreenTest, TheChannelsWaitForThePaymentUnderWay)
{
    // Counts the requests of both channels together, so a second trade shows up whichever row
    // started it.
    auto paymentRequests = [&] {
        return requestsTo("/pay/doWeChatRequest").size() + requestsTo("/pay/doalipayRequest").size();
    };
    const auto [policyNo, price] = PaymentWorld::unpaidOrder(*sandbox);
    WeChatKit::setNextPayOutcome({-2, false}); // WeChat has not answered yet
    auto screen = showOneOrder(policyNo, price);
    // The rows are held from here on, so that they can still be checked when the result page
    // covers the screen.
    const auto wechatRow = containerShowing<UIButton>("微信支付");
    const auto alipayRow = containerShowing<UIButton>("支付宝支付");
    ASSERT_TRUE(wechatRow && alipayRow);
    tap(label("微信支付"));
    // Checked right after the tap, before any reply is awaited: the rows must be disabled at once,
    // not only when the server has answered.
    EXPECT_FALSE(wechatRow->isEnabled());
    EXPECT_FALSE(alipayRow->isEnabled());
    // By now the request has gone to WeChat and the loading sign has stopped, so the taps below
    // meet a screen that looks idle and only the disabled rows hold them back.
    ASSERT_TRUE(waitFor([&] { return WeChatKit::payRequests().size() == 1 && !screen->isLoadingAnimating(); }));

    tap(label("支付宝支付"));
    tap(label("微信支付"));
    advance(1);
    EXPECT_EQ(paymentRequests(), 1u);
    EXPECT_EQ(WeChatKit::payRequests().size(), 1u);
    EXPECT_EQ(navigation->topViewController(), screen);

    // The answer ends the payment: its result page opens and the channels take taps again.
    ASSERT_TRUE(PayManager::handleOpenURL(WeChatKit::payResultURL(-2)));
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() != screen; }));
    EXPECT_TRUE(wechatRow->isEnabled());
    EXPECT_TRUE(alipayRow->isEnabled());
}

TEST_F(PayForInsuranceOrderScreenTest, ExpiredPaymentOfSeveralOrdersDeletesOnlyTheExpiredOne)
{
    const auto [expired, expiredPrice] = PaymentWorld::unpaidOrder(*sandbox, 0);
    const auto [valid, validPrice] = PaymentWorld::unpaidOrder(*sandbox, 1);
    PaymentWorld::setStartDate(*sandbox, expired, "2001-01-01");
    std::vector<InsuranceOrderModel> orders;
    // The expired order has its old date twice: in the sandbox with dashes, which makes the server
    // refuse the payment, and in the screen's model with slashes. An empty start stands for the
    // valid order and becomes a date in 2999.
    for (const auto& [number, start] :
         {std::pair{expired, std::string("2001/01/01")}, std::pair{valid, std::string()}}) {
        InsuranceOrderModel order;
        order.policyNo = number;
        order.startDate = start.empty() ? "2999-01-01" : start;
        order.userSelectFlag = true;
        orders.push_back(order);
    }
    auto screen = PayForInsuranceOrderViewController::create(
        {.orderArr = std::move(orders), .totalAmount = *Money::parse(expiredPrice) + *Money::parse(validPrice)});
    showScreen(screen);
    auto page = payWith("微信支付");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->input().resultDescrip->string(), PayForInsuranceOrderViewController::kExpiredDescription);
    EXPECT_EQ(page->returenType(), ExchangeResultReturn::ReturnHome);
    ASSERT_TRUE(waitFor([&] { return PaymentWorld::stateOf(*sandbox, expired) == "gone"; }));
    // Looked at only after the expired order is gone, when a wrong deletion of its companion is
    // likeliest to show. "0" also says that the valid order was not paid on its own.
    EXPECT_EQ(PaymentWorld::stateOf(*sandbox, valid), "0");
}

} // namespace
