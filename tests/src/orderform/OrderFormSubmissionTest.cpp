#include "DamagingProxy.h"
#include "OrderFormTest.h"

#include "UIAlertController.h"
#include "UITableView.h"
#include "UITouchSimulator.h"
#include "catalogue/GuaranteeNetCore.h"
#include "orderform/DeclareView.h"
#include "orderform/GuaranteeOrderInfoView.h"
#include "orderform/GuaranteeOrderNumView.h"
#include "orderform/OrderNumView.h"
#include "orders/PayForInsuranceOrderViewController.h"
#include "ui/CommonSheetTableViewCell.h"
#include "ui/RQAlertView.h"

#include "CatalogueStore.h"
#include "OrderStore.h"
#include "PaymentProvider.h"
#include "SandboxState.h"
#include "SandboxText.h"
#include "net/ServiceCall.h"
#include "orderform/GuaranteeOrderNetCore.h"

namespace {

using nlohmann::json;

struct GuaranteeOrderViewControllerDelegateCounter : GuaranteeOrderViewControllerDelegate {
    int refreshed = 0;
    void refreshGuaranteeOrderList() override { ++refreshed; }
};

class OrderFormSubmissionTest : public OrderFormTest {
protected:
    void openNew(const std::string& productId, const std::string& planId)
    {
        signIn("1", "1");
        auto model = sandboxProduct(productId);
        form = GuaranteeOrderViewController::create(
            {.orderType = GuaranteeOrderType::New, .insuranceModel = model, .planId = planId, .planName = "电子保单"});
        navigation->pushViewController(form, false);
        settle();
        ASSERT_TRUE(waitFor([&] { return form->holder().has_value(); }));
    }
    // A new order of product 4, plan 41 (adults, up to three copies) for user 1 with its stored holder,
    // filled in: to 2027-01-20, insuring 张伟.
    void fillFamilyOrder()
    {
        openNew("4", "41");
        pickEnd(2027, 1, 20);
        choosePersons({"张伟"});
    }
    // Presses 立即支付 and waits until the payment screen opens and every reply is in.
    testing::AssertionResult placeOrder()
    {
        if (!tap("立即支付"))
            return testing::AssertionFailure() << "no 立即支付";
        if (!waitFor([&] { return paymentScreen() != nullptr; }))
            return testing::AssertionFailure() << "no payment screen; toast: " << toastText();
        letRepliesArrive();
        return testing::AssertionSuccess();
    }
    // Presses 立即支付 and waits until the form is no longer placing the order and every reply is in.
    testing::AssertionResult pressPayUntilAnswered()
    {
        if (!tap("立即支付"))
            return testing::AssertionFailure() << "no 立即支付";
        if (!waitFor([&] { return !form->isPlacingOrder(); }))
            return testing::AssertionFailure() << "the order is still being placed";
        letRepliesArrive();
        return testing::AssertionSuccess();
    }
    // From the screen on top (the payment screen) back to the form.
    void backToForm()
    {
        navigation->popToViewController(form, false);
        settle();
    }
    // The number of the order the payment screen shows, leaving it for the root screen.
    std::string leavePaymentScreen()
    {
        const std::string policyNo = paymentScreen()->input().payment->policyNumber;
        navigation->popToRootViewControllerAnimated(false);
        settle();
        return policyNo;
    }

    std::string createPath() const { return sandbox->pathForKey("createLocalOrder"); }
    std::string alertMessage() const
    {
        for (auto controller : std::vector<std::shared_ptr<UIViewController>>{navigation, form})
            if (auto alert = std::dynamic_pointer_cast<UIAlertController>(controller->presentedViewController()))
                return alert->message();
        return "";
    }
    void dismissAlert()
    {
        for (auto controller : std::vector<std::shared_ptr<UIViewController>>{navigation, form})
            if (controller->presentedViewController())
                controller->dismissViewControllerAnimated(false);
        advance(1.0);
    }
    std::shared_ptr<PayForInsuranceOrderViewController> paymentScreen() const
    {
        return std::dynamic_pointer_cast<PayForInsuranceOrderViewController>(top());
    }
    // Pays an order of user 1 as another device does: the server signs an Alipay payment of it, and
    // the provider sends the server its signed notice over HTTP.
    void payElsewhere(const std::string& policyNo, const std::string& price)
    {
        std::optional<std::string> orderText;
        ServiceCall::callForPayload<std::string>(
            ServiceRequest::atKey("doalipayRequest", {{"policyNo", policyNo}, {"price", price}, {"payType", "0"}}),
            [](json payload) -> Expected<std::string> {
                return payload.is_string() ? payload.get<std::string>() : std::string();
            },
            [&](Expected<std::string> text) { orderText = text ? *text : std::string(); });
        ASSERT_TRUE(waitFor([&] { return orderText.has_value(); }));
        ASSERT_FALSE(orderText->empty());
        ASSERT_TRUE(PaymentProvider().notifyAlipayPayment(*orderText));
    }
    // The unpaid orders of user 1 on the server, but for the samples'.
    size_t unpaidOrdersMadeHere()
    {
        size_t unpaid = 0;
        sandbox->withState([&](SandboxState& state) {
            for (const auto& order : state.store<OrderStore>().all())
                if (sandboxText(order, "userId") == "1" && sandboxText(order, "state") == "0" &&
                    sandboxText(order, "policyNo").rfind("TRXS", 0) != 0)
                    ++unpaid;
        });
        return unpaid;
    }
};

TEST_F(OrderFormSubmissionTest, APlacedOrderReachesThePaymentScreenWithItsModelAndOneTapMakesOneOrder)
{
    openNew("4", "41");
    EXPECT_EQ(startText(), "2027-01-16");
    pickEnd(2027, 1, 20); // five days: the 4-7 day tier of 32.90
    choosePersons({"张伟"});
    EXPECT_EQ(total(), "32.90");
    ASSERT_TRUE(tapRow(copiesRow()));
    ASSERT_TRUE(find<OrderNumView>());
    const auto choices = onScreen<CommonSheetTableViewCell>();
    ASSERT_GE(choices.size(), 2u);
    ASSERT_TRUE(tap(choices[1]));
    EXPECT_EQ(total(), "65.80");

    // A double tap: both taps land before the main loop turns, so before the order's reply, however
    // soon it comes, can be handled.
    const auto pay = button("立即支付");
    ASSERT_TRUE(UITouchSimulator::tap(pay));
    EXPECT_TRUE(form->isPlacingOrder());
    UITouchSimulator::tap(pay);
    ASSERT_TRUE(waitFor([&] { return paymentScreen() != nullptr; }));
    letRepliesArrive();
    EXPECT_EQ(requestsTo(createPath()).size(), 1u);
    const json sent = requestsTo(createPath()).front();
    EXPECT_EQ(sent["premium"], "65.80");
    EXPECT_EQ(sent["count"], "2");
    EXPECT_EQ(sent["policyUserIdJson"], "[\"301\"]");
    EXPECT_EQ(sent["startDate"], "2027-01-16 00:00:00");
    EXPECT_EQ(sent["endDate"], "2027-01-20 23:59:59");
    EXPECT_EQ(sent["productPlanId"], "41");
    EXPECT_EQ(sent["reserved1"], "电子保单");
    EXPECT_EQ(sent["name"], "张伟");

    const auto model = paymentScreen()->input().payment;
    ASSERT_TRUE(model);
    EXPECT_EQ(model->amount, Money::fromCents(6580));
    EXPECT_EQ(model->card.copies, "2");
    EXPECT_EQ(model->card.persons, "1");
    EXPECT_EQ(model->policyNumber, form->docNo());
    EXPECT_FALSE(model->policyNumber.empty());
    EXPECT_EQ(model->card.name, "亲子游家庭意外险");
    EXPECT_TRUE(model->afterNewOrder);

    // The order's detail record gives each insured person their share of the premium.
    const json users = sandbox->withState([&](SandboxState& state) {
        const auto* order = state.store<OrderStore>().find(model->policyNumber);
        return order ? (*order)["users"] : json();
    });
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].value("price", ""), "65.80");
}

TEST_F(OrderFormSubmissionTest, AnOrderPlacedHereIsChangedWithItsOwnDatesAndPremium)
{
    fillFamilyOrder();
    ASSERT_TRUE(placeOrder());
    const std::string policyNo = leavePaymentScreen();

    // The order list opens the change of the order just placed; saved without edits, it keeps all.
    auto list = std::make_shared<GuaranteeOrderViewControllerDelegateCounter>();
    openOrder(detailRecord(policyNo).value_or(json::object()), GuaranteeOrderType::Modify);
    form->setDelegate(list);
    letRepliesArrive();
    EXPECT_EQ(startText(), "2027-01-16");
    EXPECT_EQ(endText(), "2027-01-20");
    // The change's bar shows only its button; the premium it keeps is not on screen.
    EXPECT_EQ(form->orderView()->totalprice(), "32.90");
    ASSERT_TRUE(tap("确定修改"));
    ASSERT_TRUE(waitFor([&] { return list->refreshed == 1; }));
    const json sent = requestsTo("/policy/updateOrder").back();
    EXPECT_EQ(sent["policyNo"], policyNo);
    EXPECT_EQ(sent["premium"], "32.90");
    EXPECT_EQ(sent["startDate"], "2027-01-16 00:00:00");
    EXPECT_EQ(sent["endDate"], "2027-01-20 23:59:59");
    const json stored = detailRecord(policyNo).value_or(json::object());
    EXPECT_EQ(stored.value("price", ""), "32.90");
    EXPECT_EQ(stored.value("startDate", "").substr(0, 10), "2027-01-16");
    EXPECT_EQ(stored.value("endDate", "").substr(0, 10), "2027-01-20");
}

// A company's order keeps the telephone typed for its holder: the change of the order shows it in
// 投保人信息 and is saved without typing it again.
TEST_F(OrderFormSubmissionTest, ACompanyOrderKeepsItsHolderTelephoneForTheChange)
{
    signIn("1", "1");
    const InsuranceDetailModel product = sandboxProduct("23");
    // The sample company, signed in as a sign-in does it, with 张伟 among its insured persons, buys a
    // group product for a tour.
    auto profile = TouristModel::modelWithJSON({{"id", "3"},
                                                {"role", "3"},
                                                {"status", "1"},
                                                {"nickname", "环球旅行社有限公司"},
                                                {"creditcode", "91110000600037341L"}});
    const std::string session = sandbox->withState([](SandboxState& state) {
        state.store<PeopleStore>().addPerson("3", {{"name", "张伟"},
                                                   {"docType", "01"},
                                                   {"docNo", "110101199003071233"},
                                                   {"birthDate", "1990-03-07"},
                                                   {"appliRelation", "99"},
                                                   {"phoneNo", ""},
                                                   {"passportcode", ""}});
        return state.store<SandboxSessions>().open("3");
    });
    ASSERT_TRUE(profile && AccountManager::saveLoginUser(*profile, AccountManager::Session{"3", session}));
    open(product, GuaranteeOrderType::New, "231");
    letRepliesArrive();
    ASSERT_TRUE(form->holder() && form->holder()->insuredType == "2");

    // The holder's telephone and e-mail typed in 投保人信息, the order placed.
    ASSERT_TRUE(tapRow(section("投保人信息")));
    advance(0.6);
    ASSERT_TRUE(tapAndType(textFieldWithPlaceholder("请输入联系电话"), "13800138003"));
    ASSERT_TRUE(tapAndType(textFieldWithPlaceholder("用于接收电子保单"), "office@travonix.test"));
    ASSERT_TRUE(tap("确定"));
    advance(0.6);
    ASSERT_EQ(top(), form);
    pickEnd(2027, 1, 20);
    for (const auto& [title, text] : {std::pair{"旅游线路", "北京-上海"}, std::pair{"旅游团编号", "T001"}}) {
        ASSERT_TRUE(tapRow(row(title)));
        ASSERT_TRUE(tapAndType(rowField(title), text));
    }
    choosePersons({"张伟"});
    ASSERT_TRUE(placeOrder());
    const std::string policyNo = leavePaymentScreen();

    // Its change: 投保人信息 shows the telephone, and the change is saved as it stands.
    auto list = std::make_shared<GuaranteeOrderViewControllerDelegateCounter>();
    openOrder(detailRecord(policyNo).value_or(json::object()), GuaranteeOrderType::Modify);
    form->setDelegate(list);
    letRepliesArrive();
    ASSERT_TRUE(tapRow(section("投保人信息")));
    advance(0.6);
    auto telephone = textFieldWithPlaceholder("请输入联系电话");
    ASSERT_NE(telephone, nullptr);
    EXPECT_EQ(telephone->text(), "13800138003");
    ASSERT_TRUE(tap(imageButton("air_back_book")));
    advance(0.6);
    ASSERT_EQ(top(), form);
    advance(2.5); // a toast takes the touches while it shows
    ASSERT_TRUE(tap("确定修改"));
    EXPECT_TRUE(waitFor([&] { return list->refreshed == 1; })) << "toast: " << toastText();
    EXPECT_FALSE(showsText("请输入正确的手机号码"));
}

TEST_F(OrderFormSubmissionTest, AFlightProductIsBoughtForItsDepartureDayWithTheTypedFlight)
{
    openNew("13", "131");
    EXPECT_EQ(startTitle(), "航班起飞时间");
    EXPECT_FALSE(containerShowing<GuaranteeView>("保险起期"));
    pickStart(2027, 1, 20);
    ASSERT_TRUE(tapRow(row("航班号")));
    ASSERT_TRUE(tapAndType(rowField("航班号"), "MU5101"));
    choosePersons({"张伟"});
    const std::string premium = total();
    EXPECT_FALSE(premium.empty() || premium == "0.00") << "priced as one day on the departure day";
    ASSERT_TRUE(placeOrder());
    const json sent = requestsTo(createPath()).back();
    // The departure day is the whole period; the flight number is the form's own (sale type "2"
    // sends no "trainNo").
    EXPECT_EQ(sent["startDate"], "2027-01-20 00:00:00");
    EXPECT_EQ(sent["endDate"], "2027-01-20 23:59:59");
    EXPECT_EQ(sent["saleType"], "2");
    EXPECT_FALSE(sent.contains("trainNo"));
    EXPECT_EQ(sent["premium"], premium);
    EXPECT_EQ(rowText("航班号"), "MU5101");
}

TEST_F(OrderFormSubmissionTest, PurchaseChecksStopAtTheFirstProblemWithItsText)
{
    openNew("4", "41");
    // The default dates count as chosen: the first gap is the missing end.
    ASSERT_TRUE(tap("立即支付"));
    EXPECT_TRUE(showsText("数据不全，请补充"));
    advance(2.5);
    pickEnd(2027, 1, 20);
    ASSERT_TRUE(tap("立即支付"));
    EXPECT_TRUE(showsText("请填写被保险人信息"));
    advance(2.5);
    choosePersons({"张小雨"});
    ASSERT_TRUE(tap("立即支付"));
    EXPECT_TRUE(showsText("被保险人与产品年龄限制不符"));
    advance(2.5);
    choosePersons({"张伟"});
    formScroller()->scrollRectToVisible(find<DeclareView>()->frame(), false);
    // The declaration's box starts ticked; a tap clears it.
    ASSERT_TRUE(tap(imageButton("guarantee_order_selected")));
    ASSERT_TRUE(tap("立即支付"));
    EXPECT_TRUE(showsText("请阅读Halvorne保险投保说明"));
    EXPECT_TRUE(requestsTo(createPath()).empty());
}

// The stored holder the form was given is checked before the order goes out.
TEST_F(OrderFormSubmissionTest, AHolderWithoutAValidTelephoneOrEmailIsNotSent)
{
    struct Case {
        const char* key;
        const char* value;
        const char* text;
    };
    const Case cases[] = {{"policyholderphone", "1380013", "请输入正确的手机号码"},
                          {"email", "zhangwei", "请输入有效的邮箱"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NO_FATAL_FAILURE(storeHolderField("1", c.key, c.value));
        fillFamilyOrder();
        ASSERT_TRUE(tap("立即支付"));
        EXPECT_TRUE(showsText(c.text));
        navigation->popToRootViewControllerAnimated(false);
        advance(2.5);
        ASSERT_NO_FATAL_FAILURE(
            storeHolderField("1", c.key, c.key == std::string("email") ? "zhangwei@example.com" : "13800138000"));
    }
    EXPECT_TRUE(requestsTo(createPath()).empty());
}

TEST_F(OrderFormSubmissionTest, DateRulesKeepThePeriodWithinThePlan)
{
    openNew("4", "41");
    // Today without same-day purchase, and a start after three months, are refused.
    pickStart(2027, 1, 15);
    EXPECT_EQ(alertMessage(), "请选择正确的保险起止时间");
    dismissAlert();
    EXPECT_EQ(startText(), "2027-01-16");
    pickStart(2027, 4, 16);
    EXPECT_TRUE(showsText("保险起期需为3个月之内"));
    EXPECT_EQ(startText(), "2027-01-16");
    advance(2.5);
    pickStart(2027, 4, 15);
    EXPECT_EQ(startText(), "2027-04-15");
    // An end beyond the plan's longest tier (180 days) is refused; one inside is taken.
    pickStart(2027, 1, 16);
    pickEnd(2027, 7, 16);
    EXPECT_EQ(alertMessage(), "请选择正确的保险起止时间");
    dismissAlert();
    EXPECT_EQ(endText(), "");
    pickEnd(2027, 1, 18);
    EXPECT_EQ(endText(), "2027-01-18");
}

TEST_F(OrderFormSubmissionTest, FixedPeriodsLockedStartsAndSameDayPurchase)
{
    const json fixedWeek = json::array({{{"insurancemindays", 7}, {"insurancemaxdays", 7}, {"insurancefee", 30}}});
    signIn("1", "1");
    open(product("1", fixedWeek, json::array({adults()}), "1"));
    EXPECT_EQ(startText(), "2027-01-15"); // same-day purchase starts today
    EXPECT_EQ(containerShowing<GuaranteeView>("起保时间最早为支付时间加0.5小时"), row("保险起期"));
    pickStart(2027, 3, 10);
    EXPECT_EQ(endText(), "2027-03-16");
    EXPECT_EQ(containerShowing<GuaranteeView>("当天00:00起"), row("保险起期"));
    ASSERT_TRUE(tap(dateButton("保险止期")));
    EXPECT_TRUE(showsText("保险期间默认为7天"));
    EXPECT_EQ(top(), form);
    navigation->popToRootViewControllerAnimated(false);
    advance(2.5);

    open(product("1", weekTiers(), json::array({adults()}), "0", "0"));
    ASSERT_TRUE(tap(dateButton("保险起期")));
    ASSERT_TRUE(tap(dateButton("保险止期")));
    advance(0.5);
    EXPECT_EQ(top(), form);
}

TEST_F(OrderFormSubmissionTest, APlanWithoutPriceIsShownButNotSold)
{
    signIn("1", "1");
    open(product("1", json::array(), json::array()));
    EXPECT_EQ(endText(), "");
    EXPECT_EQ(total(), "<none>") << "no amount where none can be counted";
    choosePersons({"张伟"});
    EXPECT_EQ(total(), "<none>");
    ASSERT_TRUE(tap("立即支付"));
    EXPECT_TRUE(showsText(GuaranteeOrderViewController::kNoPriceText));
    EXPECT_TRUE(requestsTo(createPath()).empty());
}

TEST_F(OrderFormSubmissionTest, APeriodNoTierAdmitsSendsNoPremium)
{
    const json gap = json::array({{{"insurancemindays", 1}, {"insurancemaxdays", 3}, {"insurancefee", 10}},
                                  {{"insurancemindays", 8}, {"insurancemaxdays", 30}, {"insurancefee", 20}}});
    signIn("1", "1");
    open(product("1", gap, json::array({adults()})));
    letRepliesArrive();
    choosePersons({"张伟"});
    pickEnd(2027, 1, 17);
    EXPECT_EQ(total(), "10.00");
    pickEnd(2027, 1, 20); // five days: inside the plan's range, but no tier admits it
    EXPECT_EQ(endText(), "2027-01-20");
    EXPECT_EQ(total(), "0");
    ASSERT_TRUE(tap("立即支付"));
    EXPECT_TRUE(showsText(GuaranteeOrderViewController::kNoTierText));
    EXPECT_TRUE(requestsTo(createPath()).empty());
}

TEST_F(OrderFormSubmissionTest, HealthQuestionnaireAnswersPlaceTheOrderOrRefuseIt)
{
    const json tiers = json::array({{{"insurancemindays", 1}, {"insurancemaxdays", 30}, {"insurancefee", 10}}});
    signIn("1", "1");
    open(product("22", tiers, json::array({adults()})));
    ASSERT_TRUE(waitFor([&] { return form->holder().has_value(); }));
    pickEnd(2027, 1, 20);
    choosePersons({"张伟"});
    ASSERT_TRUE(tap("立即支付"));
    ASSERT_TRUE(find<RQAlertView>());
    ASSERT_TRUE(tap("有过/现在有"));
    advance(0.5);
    EXPECT_TRUE(showsText("很抱歉"));
    EXPECT_NE(top(), form);
    backToForm();
    ASSERT_TRUE(tap("立即支付"));
    ASSERT_TRUE(tap("健康"));
    // The plan is not the sandbox's, so the server refuses it: the answer did send the order.
    ASSERT_TRUE(waitForRequests(createPath(), 1));
}

TEST_F(OrderFormSubmissionTest, AFailedCreationKeepsTheEarlierOrderAndASuccessfulOneReplacesIt)
{
    fillFamilyOrder();
    ASSERT_TRUE(placeOrder());
    const std::string first = form->docNo();
    backToForm();

    NXServerConfig::setOverride("127.0.0.1", "1"); // nothing listens there
    ASSERT_TRUE(pressPayUntilAnswered());
    EXPECT_EQ(form->docNo(), first);
    EXPECT_TRUE(requestsTo("/policy/deletePolicy").empty());
    NXServerConfig::setOverride(sandbox->host(), std::to_string(sandbox->port()));
    EXPECT_TRUE(detailRecord(first).has_value());
    advance(2.5); // the failure's toast goes

    ASSERT_TRUE(placeOrder());
    ASSERT_EQ(requestsTo("/policy/deletePolicy").size(), 1u);
    EXPECT_NE(form->docNo(), first);
    EXPECT_EQ(requestsTo("/policy/deletePolicy").front()["policyNosJson"], "[\"" + first + "\"]");
    EXPECT_FALSE(detailRecord(first).has_value());
    EXPECT_TRUE(detailRecord(form->docNo()).has_value());
}

// Going back from the payment screen and pressing again replaces the form's unpaid order with one
// new order. When the earlier order was paid meanwhile (on another device, through the payment
// provider), the server refuses to delete it: the form says it was paid and makes no second order
// for the same cover, however often it is pressed.
TEST_F(OrderFormSubmissionTest, PressingAgainReplacesTheUnpaidOrderButNeverSellsAPaidCoverTwice)
{
    for (const bool paidElsewhere : {false, true}) {
        SCOPED_TRACE(paidElsewhere ? "paid elsewhere" : "not paid");
        fillFamilyOrder();
        const size_t created = requestsTo(createPath()).size();
        ASSERT_TRUE(placeOrder());
        const std::string first = form->docNo();
        const std::string price = paymentScreen()->input().payment->amount.value_or(Money()).text();
        backToForm();
        if (paidElsewhere) {
            ASSERT_NO_FATAL_FAILURE(payElsewhere(first, price));
            ASSERT_EQ(detailRecord(first).value_or(json())["state"], "2");
        }

        for (int press = 1; press <= (paidElsewhere ? 2 : 1); ++press) {
            SCOPED_TRACE(press);
            ASSERT_TRUE(pressPayUntilAnswered());
            if (!paidElsewhere) {
                ASSERT_NE(paymentScreen(), nullptr);
                EXPECT_EQ(requestsTo(createPath()).size(), created + 2);
                EXPECT_FALSE(detailRecord(first).has_value()) << "the earlier unpaid order was deleted";
                EXPECT_NE(form->docNo(), first);
                EXPECT_EQ(unpaidOrdersMadeHere(), 1u);
                continue;
            }
            EXPECT_EQ(top(), form);
            EXPECT_EQ(toastText(), "该订单已支付，请在我的订单中查看");
            EXPECT_EQ(requestsTo(createPath()).size(), created + 1) << "no second order for the same cover";
            EXPECT_EQ(unpaidOrdersMadeHere(), 0u);
            EXPECT_EQ(detailRecord(first).value_or(json())["state"], "2") << "the paid order is left as it was";
            advance(2.5); // the toast goes
        }
        navigation->popToRootViewControllerAnimated(false);
        settle();
        // The next round starts without this round's unpaid order.
        if (!paidElsewhere)
            sandbox->withState([&](SandboxState& state) { state.store<OrderStore>().remove(form->docNo()); });
    }
}

// A deletion that goes through and a creation the server refuses leave no unpaid order behind, and
// the next press makes the order without deleting again.
TEST_F(OrderFormSubmissionTest, ARefusedCreationAfterTheDeletionLeavesNoUnpaidOrder)
{
    fillFamilyOrder();
    ASSERT_TRUE(placeOrder());
    const std::string first = form->docNo();
    backToForm();

    // The plan leaves the catalogue: the server refuses the order.
    const json plans = sandbox->withState([&](SandboxState& state) {
        json* product = const_cast<json*>(state.store<CatalogueStore>().product("4"));
        json kept = (*product)["productplans"];
        (*product)["productplans"] = json::array();
        return kept;
    });
    ASSERT_TRUE(pressPayUntilAnswered());
    EXPECT_EQ(top(), form);
    EXPECT_FALSE(detailRecord(first).has_value());
    EXPECT_EQ(requestsTo(createPath()).size(), 2u);
    advance(2.5);

    sandbox->withState([&](SandboxState& state) {
        (*const_cast<json*>(state.store<CatalogueStore>().product("4")))["productplans"] = plans;
    });
    const size_t deletions = requestsTo("/policy/deletePolicy").size();
    ASSERT_TRUE(placeOrder());
    EXPECT_EQ(requestsTo("/policy/deletePolicy").size(), deletions) << "nothing is left to delete";
}

// An order the server created but whose price cannot be read is this form's unpaid order all the
// same: the form keeps its number and deletes it before the next press makes another, so the
// failures leave no unpaid orders behind.
TEST_F(OrderFormSubmissionTest, ACreatedOrderWithoutAReadablePriceIsReplacedByTheNextPress)
{
    fillFamilyOrder();
    DamagingProxy proxy(sandbox->port());
    pointAt(proxy.port());
    proxy.damage(createPath(),
                 {"price no amount", DamagingProxy::onEnvelope([](json& e) { e["msg"]["price"] = "12abc"; })});
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        ASSERT_TRUE(pressPayUntilAnswered());
        EXPECT_EQ(proxy.damaged(), press);
        EXPECT_EQ(paymentScreen(), nullptr);
        EXPECT_EQ(toastText(), "服务器返回的数据格式不正确");
        EXPECT_EQ(unpaidOrdersMadeHere(), 1u);
        EXPECT_TRUE(detailRecord(form->docNo()).has_value());
        advance(2.5); // the failure's toast goes
    }

    proxy.damage("", {"", {}});
    ASSERT_TRUE(placeOrder());
    EXPECT_EQ(unpaidOrdersMadeHere(), 1u);
    EXPECT_TRUE(detailRecord(form->docNo()).has_value());
}

TEST_F(OrderFormSubmissionTest, TheServerRefusesAPremiumThatDoesNotMatchThePlan)
{
    signIn("1", "1");
    std::optional<std::string> failure;
    GuaranteeOrderNetCore::requestAddOrderWithStartDate(
        {.startDate = "2027-01-16 00:00:00",
         .endDate = "2027-01-20 23:59:59",
         .premium = "30.00",
         .saleType = "2",
         .userId = "1",
         .docType = "01",
         .docNo = "110101199003071233",
         .name = "张伟",
         .birthDate = "1990-03-07",
         .customType = "1",
         .productPlanId = "41",
         .policyUserIdJson = "[\"301\"]",
         .count = "1"},
        [&](Expected<PlacedOrder> order) { failure = order ? "" : order.error().localizedDescription; });
    ASSERT_TRUE(waitFor([&] { return failure.has_value(); }));
    EXPECT_NE(failure->find("保费与所选方案"), std::string::npos);
}

} // namespace

namespace {

// Every damaged answer to the order's creation ends in a message on the form; no payment screen
// opens for an order the server did not make.
TEST_F(OrderFormSubmissionTest, ADamagedCreationReplyEndsInAMessageAndNoPaymentScreen)
{
    fillFamilyOrder();
    DamagingProxy proxy(sandbox->port());
    pointAt(proxy.port());
    for (const auto& damage : DamagingProxy::all()) {
        SCOPED_TRACE(damage.name);
        const int before = proxy.damaged();
        proxy.damage(createPath(), damage);
        ASSERT_TRUE(pressPayUntilAnswered());
        EXPECT_GT(proxy.damaged(), before);
        if (paymentScreen()) {
            // A damage the form does not depend on: the order it pays must exist.
            EXPECT_TRUE(detailRecord(form->docNo()).has_value());
            backToForm();
        } else {
            EXPECT_FALSE(toastText().empty());
        }
        advance(2.5);
    }
}

} // namespace
