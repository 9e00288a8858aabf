/*
 * Follows a payment through PayManager: the request to the sandbox, the WeChat or Alipay kit, the
 * answer by URL or callback, and the question to the server whether the order is paid. The pay
 * helper starts a payment and records in a shared Payment how often the hidden callback ran and
 * what each completion said. The tests hold that record against the order's state in the sandbox,
 * where "0" is unpaid and "2" is paid. Kit outcomes and payment observers must be set before the
 * payment starts. Success on the kit's word alone does not count; the server has to confirm it.
 */
#include "PaymentWorld.h"
#include "SandboxFixture.h"

#include "orders/payment/AlipayManager.h"
#include "orders/payment/WXPayManager.h"

#include "common/AppKitSettings.h"

#include "PaymentSigning.h"

#include <httplib.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Works without a screen: the tests call PayManager directly and look at its callbacks.
class PayManagerTest : public SandboxFixture {
protected:
    void SetUp() override
    {
        // Has to run first, since the sign-in and the payment world both need the running sandbox.
        SandboxFixture::SetUp();
        signIn("1", "1"); // the owner of the orders paid below
        PaymentWorld::setUp(*sandbox);
    }
    void TearDown() override
    {
        // Undone in reverse, while the sandbox still exists.
        PaymentWorld::tearDown();
        SandboxFixture::TearDown();
    }

    // One answer of a payment. hiddenBefore is the number of hidden calls at the moment of
    // completion, which gives the order of the two: 1 means hidden came first, while 0 here with a
    // final count of 1 would mean it came too late.
    struct Completion {
        PayResultKind kind = PayResultKind::Failed;
        std::string text;
        bool success = false;
        int hiddenBefore = 0;
    };
    // Held by shared_ptr in the callbacks, so an answer that comes after a test let go of its
    // record still has somewhere to write. The completions are a list so that a second one is seen
    // and does not overwrite the first.
    struct Payment {
        int hidden = 0;
        std::vector<Completion> completions;
    };

    // Records each answer of a payment.
    static ServiceAnswer<Done> recorder(const std::shared_ptr<Payment>& payment)
    {
        return [payment](const Expected<Done>& paid) {
            // kind and text come from outcomeOf, success from the answer itself, so a test notices
            // if the two disagree.
            const PayOutcome outcome = PayManager::outcomeOf(paid);
            payment->completions.push_back({outcome.kind, outcome.text, paid.has_value(), payment->hidden});
        };
    }

    // Starts a payment of one order and lets every reply and answer of the kits it brings arrive: a
    // payment that needs no later question to the server (on the clock) has completed by then, and a
    // second completion would have come too.
    std::shared_ptr<Payment> pay(const std::string& orderId, const std::string& price, PayChannel channel)
    {
        // Leaves .orders at its default, which the server sees as payType "0" with a bare order
        // number.
        return pay({.channel = channel, .policyNumbers = {orderId}, .price = price});
    }
    std::shared_ptr<Payment> pay(const PaymentRequest& request)
    {
        auto payment = std::make_shared<Payment>();
        PayManager::pay(
            request, [payment] { ++payment->hidden; }, recorder(payment));
        letRepliesArrive();
        return payment;
    }

    // Turns the main loop, and the clock past each renewed question to the server, until the payment
    // completed or the application gave up asking. The clock moves only while no question is on its
    // way, so that its answer counts however slow the machine.
    void awaitCompletion(const Payment& payment)
    {
        // Each round waits for a completion or for the last transfer to end, and moves the clock
        // only if there is still no completion. The bound is inclusive: if kConfirmAttempts were
        // 3, i would run from 0 to 3 and the clock would move at most four times. The loop can end
        // without a completion, so callers check the count.
        for (int i = 0; i <= PayManager::kConfirmAttempts && payment.completions.empty(); ++i)
            if (!waitFor([&] { return !payment.completions.empty() || NSURLSession::transfersInFlight() == 0; }) ||
                payment.completions.empty())
                clock->advance(PayManager::kConfirmInterval);
    }

    // Builds the URL by which WeChat returns to the application; code -2 ends it in "ret=-2". It
    // names no order, so PayManager cannot tell from it which payment is meant.
    static std::string weChatURL(int code)
    {
        return "wx" + AppKitSettings::weChatAppId() + "://pay/?returnKey=&ret=" + std::to_string(code);
    }
};

TEST_F(PayManagerTest, WeChatOutcomesCompleteOnceAfterHiddenAndOnlyAConfirmedPaymentCounts)
{
    struct Case {
        int code;
        // Compared only when the payment fails, since a paid completion has an empty text. A
        // missing value means that the kit's code brings no text, and the completion's text must
        // then be empty as well.
        std::optional<std::string> text;
        bool success;
    } cases[] = {
        {0, "支付成功", true}, {-2, "您取消了支付", false}, {1, std::nullopt, false}, {-1, "普通错误类型", false}};
    for (const auto& c : cases) {
        // Picked anew in each pass: the first row pays its order, and a second payment of the same
        // order would be refused by the server.
        const auto [policyNo, price] = PaymentWorld::unpaidOrder(*sandbox);
        WeChatKit::setNextPayOutcome({c.code, true});
        auto payment = pay(policyNo, price, PayChannel::WeChatPay);
        // One completion exactly. A second would be in the list already, because pay lets all
        // replies arrive before it returns.
        ASSERT_EQ(payment->completions.size(), 1u) << c.code;
        const auto& done = payment->completions[0];
        EXPECT_EQ(done.kind, c.success ? PayResultKind::Paid : PayResultKind::Failed) << c.code;
        EXPECT_EQ(done.text, c.success ? "" : c.text.value_or("")) << c.code;
        EXPECT_EQ(done.success, c.success);
        // Together with the next check: hidden ran before the completion and did not run again
        // after it.
        EXPECT_EQ(done.hiddenBefore, 1);
        EXPECT_EQ(payment->hidden, 1);
        // The whole object is compared, so an additional parameter would fail as well as a wrong
        // one.
        EXPECT_EQ(lastParameters("/pay/doWeChatRequest"),
                  (nlohmann::json{{"policyNo", policyNo}, {"price", price}, {"payType", "0"}}));
        EXPECT_EQ(PaymentWorld::stateOf(*sandbox, policyNo), c.success ? "2" : "0");
    }
    // The kit got the six fields of the signed payload.
    const auto& request = WeChatKit::payRequests().front();
    EXPECT_EQ(request.partnerId, "1900000109");
    EXPECT_EQ(request.package, "Sign=WXPay");
    // These values are only checked to be present, while the partner number and the package are
    // compared as fixed texts.
    EXPECT_FALSE(request.prepayId.empty() || request.nonceStr.empty() || request.sign.empty());
    EXPECT_GT(request.timeStamp, 1700000000u);
}

TEST_F(PayManagerTest, AlipayOutcomesByBothRoads)
{
    struct Case {
        std::string status;
        // The way the answer comes back: ReturningURL through the application's URL handling,
        // Direct through the kit's own callback. The status 9000 runs by both, and the result must
        // be the same.
        AlipaySDK::Outcome::Road road;
        std::optional<std::string> text;
        bool success;
    } cases[] = {{"9000", AlipaySDK::Outcome::Road::ReturningURL, "订单支付成功", true},
                 {"9000", AlipaySDK::Outcome::Road::Direct, "订单支付成功", true},
                 {"6004", AlipaySDK::Outcome::Road::ReturningURL, "网络异常", false},
                 {"8000", AlipaySDK::Outcome::Road::Direct, "网络异常", false},
                 {"6001", AlipaySDK::Outcome::Road::ReturningURL, "您取消了支付", false},
                 {"5000", AlipaySDK::Outcome::Road::ReturningURL, std::nullopt, false}};
    // As with WeChat, each pass takes an order that is still unpaid and expects one completion
    // after one hidden call.
    for (const auto& c : cases) {
        const auto [policyNo, price] = PaymentWorld::unpaidOrder(*sandbox);
        AlipaySDK::defaultService().setNextOutcome({c.status, c.road});
        auto payment = pay(policyNo, price, PayChannel::Alipay);
        ASSERT_EQ(payment->completions.size(), 1u) << c.status;
        EXPECT_EQ(payment->completions[0].text, c.success ? "" : c.text.value_or("")) << c.status;
        EXPECT_EQ(payment->completions[0].success, c.success) << c.status;
        EXPECT_EQ(payment->completions[0].hiddenBefore, 1);
        EXPECT_EQ(PaymentWorld::stateOf(*sandbox, policyNo), c.success ? "2" : "0");
    }
    // The order text went to the kit unchanged, with the application's scheme.
    const auto& paid = AlipaySDK::defaultService().paidOrders().front();
    EXPECT_NE(paid.orderString.find("out_trade_no=\""), std::string::npos);
    EXPECT_EQ(paid.fromScheme, "travonixalipay");
}

TEST_F(PayManagerTest, ServerRefusalsCompleteWithoutHidden)
{
    const auto [expired, expiredPrice] = PaymentWorld::unpaidOrder(*sandbox, 0);
    // The old start date makes the server refuse the order before a kit is asked, which is why
    // hidden stays at 0.
    PaymentWorld::setStartDate(*sandbox, expired, "2001-01-01");
    auto payment = pay(expired, expiredPrice, PayChannel::WeChatPay);
    ASSERT_EQ(payment->completions.size(), 1u);
    EXPECT_EQ(payment->completions[0].kind, PayResultKind::Expired);
    // An expired payment brings no text of its own; the payment screen puts its
    // kExpiredDescription there.
    EXPECT_EQ(payment->completions[0].text, "");
    EXPECT_FALSE(payment->completions[0].success);
    EXPECT_EQ(payment->hidden, 0);

    // A price that is not the order's own, and an order already paid: "702" with the server's text.
    const auto [order, price] = PaymentWorld::unpaidOrder(*sandbox, 1);
    payment = pay(order, "0.01", PayChannel::Alipay);
    ASSERT_EQ(payment->completions.size(), 1u);
    EXPECT_EQ(payment->completions[0].kind, PayResultKind::Abnormal);
    EXPECT_EQ(payment->completions[0].text, "支付金额与订单金额不符");
    EXPECT_EQ(payment->hidden, 0);
    // Its result is dropped on purpose: this payment only makes the order paid, so that the next
    // one is refused as already paid.
    pay(order, price, PayChannel::WeChatPay);
    payment = pay(order, price, PayChannel::WeChatPay);
    ASSERT_EQ(payment->completions.size(), 1u);
    EXPECT_EQ(payment->completions[0].kind, PayResultKind::Abnormal);
    // Only part of the server's sentence is looked for, so the rest of it may change.
    EXPECT_NE(payment->completions[0].text.find("已支付"), std::string::npos);

    // Any other code, and a transport failure: the one server text.
    answerWith(R"({"resultCode":"500","resultMsg":"内部错误"})");
    payment = pay(order, price, PayChannel::WeChatPay);
    ASSERT_EQ(payment->completions.size(), 1u);
    EXPECT_EQ(payment->completions[0].kind, PayResultKind::Failed);
    EXPECT_EQ(payment->completions[0].text, PayManager::kServerErrorText);
    answerWith("not json");
    // at(0) throws if there is no completion, so a missing answer fails the test.
    EXPECT_EQ(pay(order, price, PayChannel::Alipay)->completions.at(0).text, PayManager::kServerErrorText);
    // After this no request reaches the sandbox, so the transport failure has to be the last case.
    pointAtClosedPort();
    payment = pay(order, price, PayChannel::Alipay);
    ASSERT_EQ(payment->completions.size(), 1u);
    EXPECT_EQ(payment->completions[0].text, PayManager::kServerErrorText);
    EXPECT_EQ(payment->hidden, 0);
}

TEST_F(PayManagerTest, AForgedReturningURLDoesNotMarkAnOrderPaid)
{
    auto& application = UIApplication::sharedApplication();
    const auto [order, price] = PaymentWorld::unpaidOrder(*sandbox);
    WeChatKit::setNextPayOutcome({-2, false}); // cancelled in WeChat, which never answers; another application does
    // Started without the pay helper because hidden plays no part here: PayManager is given a null
    // callback for it.
    auto payment = std::make_shared<Payment>();
    PayManager::pay({.channel = PayChannel::WeChatPay, .policyNumbers = {order}, .price = price}, nullptr,
                    recorder(payment));
    // The URL must not come before the payment has reached the kit, or it would find no payment
    // waiting for it.
    waitFor([] { return !WeChatKit::payRequests().empty(); });
    letRepliesArrive();
    // Code 0 claims success, but the server has had no notice of a payment. The application
    // therefore asks until it gives up and completes with kUnconfirmedText.
    application.handleOpenURL(weChatURL(0));
    awaitCompletion(*payment);
    ASSERT_EQ(payment->completions.size(), 1u);
    EXPECT_EQ(payment->completions[0].text, PayManager::kUnconfirmedText);
    EXPECT_FALSE(payment->completions[0].success);
    EXPECT_EQ(PaymentWorld::stateOf(*sandbox, order), "0");

    // The same with Alipay's returning URL.
    AlipaySDK::defaultService().setNextOutcome({"9000", AlipaySDK::Outcome::Road::NoAnswer});
    // Without an observer nobody tells the server of the payment, so the status 9000 in the URL
    // below has nothing to back it. The WeChat half needs no such step, as its outcome is a
    // cancelled payment.
    AlipaySDK::defaultService().setPaymentObserver(nullptr);
    payment = std::make_shared<Payment>();
    PayManager::pay({.channel = PayChannel::Alipay, .policyNumbers = {order}, .price = price}, nullptr,
                    recorder(payment));
    waitFor([] { return !AlipaySDK::defaultService().paidOrders().empty(); });
    letRepliesArrive();
    application.handleOpenURL(AlipaySDK::resultURL("travonixalipay", {{"resultStatus", "9000"}}));
    awaitCompletion(*payment);
    ASSERT_EQ(payment->completions.size(), 1u);
    EXPECT_FALSE(payment->completions[0].success);
    EXPECT_EQ(PaymentWorld::stateOf(*sandbox, order), "0");
}

TEST_F(PayManagerTest, ReturningURLsReachOnlyTheirChannelAndOnlyOnce)
{
    const auto [order, price] = PaymentWorld::unpaidOrder(*sandbox);
    // The kit answers this one itself, so the payment is over before the stray URLs arrive.
    WeChatKit::setNextPayOutcome({-2, true});
    auto payment = pay(order, price, PayChannel::WeChatPay);
    ASSERT_EQ(payment->completions.size(), 1u);

    // A stray answer later calls nothing; a URL of neither channel is declined and changes nothing.
    EXPECT_TRUE(PayManager::handleOpenURL(weChatURL(0)));
    EXPECT_TRUE(PayManager::handleOpenURL(AlipaySDK::resultURL("travonixalipay", {{"resultStatus", "9000"}})));
    // The application's Alipay scheme alone is not enough: with another host after it the URL is
    // declined.
    EXPECT_FALSE(PayManager::handleOpenURL("travonixalipay://other/?resultStatus=9000"));
    EXPECT_FALSE(PayManager::handleOpenURL("https://example.test/pay"));
    letRepliesArrive();
    EXPECT_EQ(payment->completions.size(), 1u);
    EXPECT_EQ(PaymentWorld::stateOf(*sandbox, order), "0");
}

TEST_F(PayManagerTest, ALateAnswerOfAnEarlierWeChatPaymentReachesTheLatestOne)
{
    const auto [first, firstPrice] = PaymentWorld::unpaidOrder(*sandbox, 0);
    const auto [second, secondPrice] = PaymentWorld::unpaidOrder(*sandbox, 1);
    WeChatKit::setNextPayOutcome({-2, false});
    // Neither payment gets an answer from the kit, so both are still open when the URL comes.
    auto one = pay(first, firstPrice, PayChannel::WeChatPay);
    auto two = pay(second, secondPrice, PayChannel::WeChatPay);
    EXPECT_TRUE(one->completions.empty() && two->completions.empty());
    // The URL carries a code and no order, so it goes to the payment started last; the first stays
    // without a completion.
    UIApplication::sharedApplication().handleOpenURL(weChatURL(-2));
    letRepliesArrive();
    EXPECT_TRUE(one->completions.empty());
    ASSERT_EQ(two->completions.size(), 1u);
    EXPECT_EQ(two->completions[0].text, "您取消了支付");
}

TEST_F(PayManagerTest, AWeChatPaymentThatCannotBeSentFailsWithAText)
{
    // Makes the application find no WeChat on the device. It has to be set before the payment
    // starts.
    UIApplication::sharedApplication().setURLSchemeAvailable("weixin", false);
    const auto [order, price] = PaymentWorld::unpaidOrder(*sandbox);
    auto payment = pay(order, price, PayChannel::WeChatPay);
    ASSERT_EQ(payment->completions.size(), 1u);
    EXPECT_EQ(payment->completions[0].text, WXPayManager::kNotSentText);
    EXPECT_FALSE(payment->completions[0].success);
    // The server had already accepted the request and hidden had run when the kit could not be
    // opened, unlike a refusal by the server, which leaves the count at 0.
    EXPECT_EQ(payment->hidden, 1);
}

TEST_F(PayManagerTest, SeveralOrdersArePaidTogether)
{
    const auto [first, firstPrice] = PaymentWorld::unpaidOrder(*sandbox, 0);
    const auto [second, secondPrice] = PaymentWorld::unpaidOrder(*sandbox, 1);
    // Adds in whole cents and rounds each price, because a decimal price is seldom exact as a
    // double: 1.15 * 100 is slightly less than 115 and would be cut to 114.
    const long cents = std::lround(std::stod(firstPrice) * 100) + std::lround(std::stod(secondPrice) * 100);
    char total[32];
    // The two-digit padding matters for small remainders: 7505 cents become "75.05", where a plain
    // number would give "75.5".
    std::snprintf(total, sizeof total, "%ld.%02ld", cents / 100, cents % 100);
    auto payment = pay({.channel = PayChannel::Alipay,
                        .orders = PaidOrders::Several,
                        .policyNumbers = {first, second},
                        .price = total});
    ASSERT_EQ(payment->completions.size(), 1u);
    EXPECT_TRUE(payment->completions[0].success);
    // The server reads the numbers as a JSON array text, indented by two, and "payType" "1".
    EXPECT_EQ(lastParameters("/pay/doalipayRequest"),
              (nlohmann::json{{"policyNo", "[\n  \"" + first + "\",\n  \"" + second + "\"\n]"},
                              {"price", total},
                              {"payType", "1"}}));
    EXPECT_EQ(PaymentWorld::stateOf(*sandbox, first), "2");
    EXPECT_EQ(PaymentWorld::stateOf(*sandbox, second), "2");

    // Each insured person of a paid order has an electronic policy served as a PDF.
    const auto addresses = sandbox->withState([&](SandboxState& state) {
        std::vector<std::string> found;
        for (auto& order : state.store<OrderStore>().all())
            if (order.value("policyNo", "") == first || order.value("policyNo", "") == second)
                for (auto& person : order["users"])
                    found.push_back(person.value("epolicyurl", ""));
        return found;
    });
    // With an empty list the loop below would pass without having fetched anything.
    ASSERT_FALSE(addresses.empty());
    httplib::Client client(sandbox->baseURL());
    // Each policy is drawn as it is asked for, which on a busy machine takes longer than the
    // library's own 5 s.
    client.set_read_timeout(static_cast<time_t>(kPatience));
    for (const auto& address : addresses) {
        // The address must begin with the sandbox's base URL, since the next line cuts off that
        // many characters and asks for the rest, a path that starts with "/".
        ASSERT_EQ(address.rfind(sandbox->baseURL() + "/", 0), 0u) << address;
        const auto reply = client.Get(address.substr(sandbox->baseURL().size()));
        ASSERT_TRUE(reply) << address;
        EXPECT_EQ(reply->status, 200) << address;
        // A PDF begins with this mark, so an error page sent with status 200 would not pass.
        EXPECT_EQ(reply->body.rfind("%PDF", 0), 0u) << address;
    }
}

TEST_F(PayManagerTest, ANoticeThatReachesTheServerLateIsFoundByAskingAgain)
{
    const auto [order, price] = PaymentWorld::unpaidOrder(*sandbox);
    std::string prepayId;
    // Takes the place of the observer set up by the fixture and only notes the prepay id. The
    // server thus hears nothing of the payment until the test sends the notice itself.
    WeChatKit::setPaymentObserver([&](const WeChatKit::PayReq& request, int) { prepayId = request.prepayId; });
    WeChatKit::setNextPayOutcome({0, true});
    auto payment = pay(order, price, PayChannel::WeChatPay);
    // Waits until the application has asked once and was not told that the order is paid, so the
    // notice below is truly late.
    ASSERT_TRUE(waitForRequests("/pay/queryPayResult", 1));
    EXPECT_TRUE(payment->completions.empty()) << "not paid yet: the application asks again";
    ASSERT_TRUE(PaymentProvider().notifyWeChatPayment(sandbox->baseURL(), prepayId));
    // Moves the clock to the next question, which now finds the order paid.
    awaitCompletion(*payment);
    ASSERT_EQ(payment->completions.size(), 1u);
    EXPECT_TRUE(payment->completions[0].success);
    EXPECT_EQ(PaymentWorld::stateOf(*sandbox, order), "2");
}

TEST_F(PayManagerTest, OnlyTheProvidersSignedNoticeOfTheRightAmountMarksAnOrderPaid)
{
    const auto [order, price] = PaymentWorld::unpaidOrder(*sandbox);
    AlipaySDK::defaultService().setPaymentObserver(nullptr);
    // The kit stays silent and no observer reports, so the order can change only through the
    // notices sent below.
    AlipaySDK::defaultService().setNextOutcome({"9000", AlipaySDK::Outcome::Road::NoAnswer});
    pay(order, price, PayChannel::Alipay);
    ASSERT_TRUE(waitFor([] { return !AlipaySDK::defaultService().paidOrders().empty(); }));
    const std::string text = AlipaySDK::defaultService().paidOrders().back().orderString;
    // Reads one value from the order text, which has the form key="value". For out_trade_no="T1"
    // the start lies behind the equals sign and the quote, hence the 2, and the result is T1. The
    // key has to be in the text.
    const auto field = [&](const std::string& key) {
        const auto at = text.find(key + "=\"") + key.size() + 2;
        return text.substr(at, text.find('"', at) - at);
    };
    // The sandbox's own merchant key, so that a notice signed with it can be refused only for its
    // content.
    const std::string key =
        sandbox->withState([](SandboxState& state) { return state.data("payment/merchant").value("alipayKey", ""); });
    // Sends a notice as the provider would and returns the HTTP status. The signature covers the
    // three fields alone; sign and sign_type are added after it is made.
    const auto notice = [&](const std::string& fee, const std::string& signingKey) {
        nlohmann::json fields = {
            {"out_trade_no", field("out_trade_no")}, {"total_fee", fee}, {"trade_status", "TRADE_SUCCESS"}};
        httplib::Params params;
        for (const auto& [name, value] : fields.items())
            params.emplace(name, value.get<std::string>());
        params.emplace("sign", PaymentSigning::alipaySign(PaymentSigning::pairText(fields), signingKey));
        params.emplace("sign_type", "MD5");
        return httplib::Client(sandbox->baseURL())
            .Post(std::string("/travonix") + PaymentProvider::kAlipayNotifyPath, params)
            ->status;
    };
    // Each notice is wrong in one point only: here the amount is right and the key is not, in the
    // next the key is right and the amount is not.
    EXPECT_EQ(notice(field("total_fee"), "guessed-key"), 400) << "signed without the merchant key";
    EXPECT_EQ(notice("0.01", key), 400) << "an amount that is not the payment's";
    EXPECT_FALSE(PaymentProvider().notifyWeChatPayment(sandbox->baseURL(), field("out_trade_no")))
        << "another channel's notice of the trade";
    // Checked after all three refused notices and before the genuine one, so that the "2" below
    // can come only from that.
    EXPECT_EQ(PaymentWorld::stateOf(*sandbox, order), "0");

    EXPECT_TRUE(PaymentProvider().notifyAlipayPayment(text));
    EXPECT_EQ(PaymentWorld::stateOf(*sandbox, order), "2");
    EXPECT_FALSE(PaymentProvider().notifyAlipayPayment(text)) << "a payment is settled once";
}

} // namespace

// Puts made-up server replies before confirmPaid. Besides the paid value the resultCode counts
// too: it must be the text "0", and the number 0 or the value false does not confirm a payment
// even beside a true.
TEST_F(PayManagerTest, OnlyTheBooleanTrueConfirmsAPaymentAndNoOtherPaidValueThrows)
{
    const struct {
        const char* reply;
        bool paid;
    } cases[] = {
        {R"({"resultCode":"0","msg":{"paid":true}})", true},    {R"({"resultCode":"0","msg":{"paid":false}})", false},
        {R"({"resultCode":"0","msg":{"paid":"true"}})", false}, {R"({"resultCode":"0","msg":{"paid":1}})", false},
        {R"({"resultCode":"0","msg":{"paid":null}})", false},   {R"({"resultCode":"0","msg":{}})", false},
        {R"({"resultCode":"0","msg":"paid"})", false},          {R"({"resultCode":0,"msg":{"paid":true}})", false},
        {R"({"resultCode":false,"msg":{"paid":true}})", false},
    };
    for (const auto& c : cases) {
        answerWith(c.reply);
        // Empty until the callback runs, which keeps "no answer yet" apart from the answer false.
        std::optional<bool> answer;
        // The order number need not exist, because answerWith decides the reply. Called with 1 as
        // the last argument, it answers without any move of the manual clock.
        PayManager::confirmPaid(
            {.policyNumbers = {"P1"}}, [&](bool paid) { answer = paid; }, 1);
        ASSERT_TRUE(waitFor([&] { return answer.has_value(); })) << c.reply;
        EXPECT_EQ(*answer, c.paid) << c.reply;
    }
}
