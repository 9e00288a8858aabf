/*
 * Opens order forms from stored records and checks that the screen and the models behind it agree
 * with the record. Records come either from the sandbox, through served(), or are written out in a
 * test to leave values missing. openOrder() builds the form for a given type, and the tests then
 * read rows, headers and models from it. The last test goes the other way: it sends a change and
 * reads the record again to see that the price was kept.
 */
#include "OrderFormTest.h"

#include "UITextField.h"
#include "catalogue/InsuranceInfoView.h"
#include "orderform/GuaranteeOrderInfoView.h"
#include "orderform/GuaranteeOrderNumView.h"
#include "orderform/OrderDetailHeaderView.h"

namespace {

using nlohmann::json;

// Counts the calls, so a test can wait for the list to be told.
struct ListDelegate : GuaranteeOrderViewControllerDelegate {
    int refreshed = 0;
    void refreshGuaranteeOrderList() override { ++refreshed; }
};

class OrderFormDetailTest : public OrderFormTest {
protected:
    json served(const std::string& policyNo)
    {
        auto record = detailRecord(policyNo);
        EXPECT_TRUE(record) << policyNo;
        // An unknown policy number is reported as a failure, and the empty object spares the
        // caller from reading an empty optional.
        return record.value_or(json::object());
    }
    // No text of the form reads "(null)".
    bool showsNull() const
    {
        // Looks at labels and text fields alike. "(null)" is what Foundation's formatting prints
        // for a missing object, so finding it means that an absent value was formatted into a
        // text.
        return !findAll<UIView>([](UIView& v) {
                    if (auto* l = dynamic_cast<UILabel*>(&v))
                        return l->text().find("(null)") != std::string::npos;
                    if (auto* f = dynamic_cast<UITextField*>(&v))
                        return f->text().find("(null)") != std::string::npos;
                    return false;
                }).empty();
    }
};

TEST_F(OrderFormDetailTest, EveryDetailTypeIsRebuiltFromTheRecordTheSandboxServes)
{
    signIn("1", "1");
    struct Case {
        const char* policyNo;
        GuaranteeOrderType type;
    };
    // The sample orders of user 1: the first unpaid, the first paid and the first surrendered one.
    const Case cases[] = {{"TRXS010014", GuaranteeOrderType::PaidDetail},
                          {"TRXS010000", GuaranteeOrderType::UnpaidDetail},
                          {"TRXS010027", GuaranteeOrderType::SurrenderedDetail},
                          {"TRXS010000", GuaranteeOrderType::Modify},
                          {"TRXS010014", GuaranteeOrderType::BuyAgain}};
    for (const auto& c : cases) {
        // The record is fetched anew for each case and serves as the expectation, so no sample
        // values are repeated here.
        const json record = served(c.policyNo);
        openOrder(record, c.type);
        // The replies must be in before the models and rows are compared.
        letRepliesArrive();
        const std::string what = std::string(c.policyNo) + " type " + std::to_string(static_cast<int>(c.type));
        EXPECT_EQ(form->docNo(), c.policyNo) << what;
        EXPECT_EQ(form->planId(), record["productplan"]["id"]) << what;
        EXPECT_EQ(form->insuredArray().size(), record["users"].size()) << what;
        EXPECT_EQ(form->holder()->name, record["customer"]["customerName"]) << what;
        // The rebuilt product carries one plan, the one that was ordered, and its age rules must
        // have come along with it.
        EXPECT_EQ(form->insuranceModel()->productplans->size(), 1u) << what;
        EXPECT_FALSE(form->insuranceModel()->productplans->front().agerange->empty()) << what;
        // The recorded start is compared for the detail types only; a change or a repeat purchase
        // is not held to it here.
        if (c.type != GuaranteeOrderType::Modify && c.type != GuaranteeOrderType::BuyAgain) {
            EXPECT_EQ(startText(), record["startDate"]) << what;
        }
        // A record with two users, for example, has to show "2人" beside the section title.
        EXPECT_EQ(besideTitle(section("被保险人信息"), "被保险人信息"), std::to_string(record["users"].size()) + "人")
            << what;
        EXPECT_FALSE(showsNull()) << what;
        // Returns to the root without animation, so that the next case opens from the same place.
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
    // The paid order's header shows the order's own total.
    openOrder(served("TRXS010014"), GuaranteeOrderType::PaidDetail);
    char expected[64];
    // The record keeps its price as text, so it is parsed and printed with two decimals: "504"
    // would be expected as "总价:¥504.00".
    std::snprintf(expected, sizeof expected, "总价:¥%.2f",
                  std::strtod(served("TRXS010014")["price"].get<std::string>().c_str(), nullptr));
    EXPECT_TRUE(containerShowing<OrderDetailHeaderView>(expected)) << expected;
}

TEST_F(OrderFormDetailTest, RecordsWithMissingValuesShowEmptyTextsAndOneRuleFromAnObject)
{
    // The age range arrives as text and the tiers as the word "none"; tour, referral code and
    // dates are left out altogether. The customer, of type "2", does have a birth date.
    const json record = {
        {"policyNo", "TRX9"},
        {"productsubtypeid", "9"},
        {"customer", {{"customerType", "2"}, {"customerName", "旅行社甲"}, {"birthDate", "1990-01-01"}}},
        {"productplan", {{"id", "7"}, {"agerange", adults().dump()}, {"timecosts", "none"}}}};
    signIn("1", "1");
    openOrder(record, GuaranteeOrderType::UnpaidDetail);
    EXPECT_EQ(rowText("旅游线路"), "");
    EXPECT_EQ(rowText("推荐码"), "");
    // The record says 1990-01-01, yet for this customer type the holder's birth date stays empty.
    EXPECT_EQ(form->holder()->birth, "");
    const auto& plan = form->insuranceModel()->productplans->front();
    EXPECT_EQ(plan.agerange->size(), 1u);
    // Unreadable tiers become an empty list that is present, so it can be dereferenced.
    EXPECT_TRUE(plan.timecosts->empty());
    EXPECT_EQ(form->houseModel(), std::nullopt);
    EXPECT_FALSE(showsNull());
}

// A flight product's end row is its flight number, which an order does not keep: buying again
// starts it empty, never with the cover's last day.
TEST_F(OrderFormDetailTest, BuyingAFlightProductAgainLeavesTheFlightNumberEmpty)
{
    // The end date is filled in on purpose: if the form fell back on it, the flight row would show
    // 2027-01-16.
    const json record = {{"policyNo", "TRX8"},
                         {"productsubtypeid", "15"},
                         {"startDate", "2027-01-16"},
                         {"endDate", "2027-01-16"},
                         {"customer", {{"customerType", "1"}, {"customerName", "张伟"}}},
                         {"productplan", {{"id", "7"}, {"agerange", adults().dump()}}}};
    signIn("1", "1");
    openOrder(record, GuaranteeOrderType::BuyAgain);
    EXPECT_EQ(rowText("航班号"), "");
}

TEST_F(OrderFormDetailTest, AChangedOrderIsSentAtItsPriceAndTheListIsTold)
{
    signIn("1", "1");
    const json record = served("TRXS010000");
    auto list = std::make_shared<ListDelegate>();
    openOrder(record, GuaranteeOrderType::Modify);
    // The delegate is set before the button is tapped, or the refresh would go unheard.
    form->setDelegate(list);
    EXPECT_EQ(form->title(), "投保单修改");
    ASSERT_TRUE(tap("确定修改"));
    ASSERT_TRUE(waitFor([&] { return list->refreshed == 1; }));
    settle();
    EXPECT_EQ(top(), root);
    const json sent = requestsTo("/policy/updateOrder").back();
    EXPECT_EQ(sent["policyNo"], "TRXS010000");
    // The change's bar shows only its button; the premium it keeps is not on screen.
    EXPECT_EQ(sent["premium"], form->orderView()->totalprice());
    // Reading the record again shows that the sandbox stored the premium that was sent.
    EXPECT_EQ(served("TRXS010000")["price"], sent["premium"]);
}

} // namespace
