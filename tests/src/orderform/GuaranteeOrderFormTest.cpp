// The order form's model alone, with no screen: the price its period, persons and copies make, the
// dates it takes or refuses, and what its submission sends to the sandbox or refuses to send.
#include "OrderFormTest.h"

#include "orderform/GuaranteeOrderForm.h"
#include "orderform/GuaranteeOrderNetCore.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using nlohmann::json;
using Step = OrderFormChecks::Step;

// Works on the model directly. Replies still come later through callbacks, so a test waits for one
// before reading what its callback wrote.
class GuaranteeOrderFormTest : public OrderFormTest {
protected:
    // A new order of product 4, plan 41 (adults 18 to 65, fee tiers by days, up to three copies),
    // starting on its default day.
    std::shared_ptr<GuaranteeOrderForm> familyForm()
    {
        auto model =
            GuaranteeOrderForm::create({.insuranceModel = sandboxProduct("4"), .planId = "41", .planName = "电子保单"});
        // Sets the start to 2027-01-16, the day from which the cases below count their days.
        model->writeDefaultPeriod();
        return model;
    }
    PolicyHolder storedHolder()
    {
        // The reply can fail, or succeed with no stored holder. Both leave this empty, so the wait
        // below fails and an empty holder is returned instead of reading a missing one.
        std::optional<PolicyHolder> holder;
        GuaranteeOrderNetCore::requestPolicyHolderListWithUserid("1", [&](Expected<std::optional<PolicyHolder>> reply) {
            if (reply && *reply)
                holder = **reply;
        });
        EXPECT_TRUE(waitFor([&] { return holder.has_value(); }));
        return holder.value_or(PolicyHolder{});
    }
};

TEST_F(GuaranteeOrderFormTest, PriceFollowsThePeriodThePersonsAndTheCopies)
{
    signIn("1", "1");
    auto model = familyForm();
    EXPECT_EQ(model->values().start, "2027-01-16");
    EXPECT_EQ(model->total().text, "0") << "no persons yet";

    const auto adult = person("301", "张伟", "1990-03-07");
    const auto other = person("302", "李娜", "1985-06-01", "110101198506011224");
    struct Case {
        const char* end;
        GuaranteeOrderForm::Persons persons;
        long copies;
        const char* price;
    };
    // Both end days count: the 16th to the 18th is three days. The price is premium per person and
    // copy, times both numbers: 32.90 x 2 copies = 65.80, and 66.00 x 2 persons = 132.00.
    const std::vector<Case> cases = {
        {"2027-01-18", {adult}, 1, "15.00"},         // three days: the 1-3 day tier
        {"2027-01-20", {adult}, 2, "65.80"},         // five days, two copies
        {"2027-01-23", {adult, other}, 1, "132.00"}, // eight days, two persons
    };
    // The cases run on one model, so each sets the end, persons and copies again. The last one
    // leaves 2027-01-16 to 2027-01-23, which the refusals below must not change.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        const auto choice = model->chooseEnd(c.end);
        EXPECT_TRUE(choice.repriced);
        EXPECT_FALSE(choice.problem);
        model->setPersons(c.persons);
        model->setCopies(c.copies);
        ASSERT_TRUE(model->price());
        EXPECT_EQ(model->price()->text(), c.price);
        EXPECT_EQ(model->total().text, c.price);
    }
    model->setCopies(0);
    EXPECT_EQ(model->values().copies, 1) << "at least one copy";

    // Days the plan does not take leave the period as it was.
    const auto today = model->chooseEnd("2027-01-15");
    // The 15th lies before the start of the 16th. The assertion stops the test before the next
    // line reads a problem that is not there.
    ASSERT_TRUE(today.problem);
    EXPECT_TRUE(today.problem->alert);
    const auto late = model->chooseStart("2027-04-16");
    ASSERT_TRUE(late.problem);
    EXPECT_EQ(late.problem->text, "保险起期需为3个月之内");
    EXPECT_EQ(model->values().start, "2027-01-16");
    EXPECT_EQ(model->values().end, "2027-01-23");
}

TEST_F(GuaranteeOrderFormTest, SubmissionSendsTheFormOrSaysWhatIsMissing)
{
    signIn("1", "1");
    auto model = familyForm();
    model->chooseEnd("2027-01-20");
    // The checks have an order: with no persons and no holder set, the persons are asked for
    // first. With false as second argument the notice to read comes before both.
    EXPECT_EQ(model->problem(Step::Purchase, true)->text, "请填写被保险人信息");
    EXPECT_EQ(model->problem(Step::Purchase, false)->text, "请阅读Halvorne保险投保说明");
    model->setPersons({person("301", "张伟", "1990-03-07")});
    EXPECT_EQ(model->problem(Step::Purchase, true)->text, "请填写投保人信息");
    model->setHolder(storedHolder());
    EXPECT_FALSE(model->problem(Step::Purchase, true));
    EXPECT_FALSE(model->problem(Step::PlaceOrder, true));

    // A period no tier admits has no premium: nothing is sent.
    const std::string createPath = sandbox->pathForKey("createLocalOrder");
    // The end is set before the start through setEnd, because chooseEnd refuses such a day and
    // would keep the old period.
    auto unpriced = familyForm();
    unpriced->setPersons(model->values().persons);
    unpriced->setEnd("2027-01-10");
    std::optional<NSError> refusal;
    // The call returns true although the order is refused: the refusal arrives through the
    // callback, which writes to a local variable and so must be waited for.
    ASSERT_TRUE(unpriced->placeOrder([&](Expected<PlacedOrder> order) {
        if (!order)
            refusal = order.error();
    }));
    ASSERT_TRUE(waitFor([&] { return refusal.has_value(); }));
    EXPECT_EQ(refusal->localizedDescription, OrderFormChecks::kNoPriceText);
    EXPECT_FALSE(unpriced->isPlacingOrder());
    EXPECT_TRUE(requestsTo(createPath).empty());

    std::optional<PlacedOrder> placed;
    ASSERT_TRUE(model->placeOrder([&](Expected<PlacedOrder> order) {
        if (order)
            placed = *order;
    }));
    // Checked before any wait, since the reply that arrives during a wait ends the placing.
    EXPECT_TRUE(model->isPlacingOrder());
    EXPECT_FALSE(model->placeOrder(nullptr)) << "one order at a time";
    ASSERT_TRUE(waitFor([&] { return placed.has_value(); }));
    EXPECT_FALSE(model->isPlacingOrder());
    // Exactly one request shows that neither the unpriced form nor the second call sent anything.
    ASSERT_EQ(requestsTo(createPath).size(), 1u);
    const json sent = requestsTo(createPath).front();
    // The values travel as strings, the person ids as a JSON array inside a string. The period is
    // widened to whole days, from 00:00:00 on the first to 23:59:59 on the last. A missing key
    // reads as "" and fails.
    const std::map<std::string, std::string> expected = {{"premium", "32.90"},
                                                         {"count", "1"},
                                                         {"policyUserIdJson", "[\"301\"]"},
                                                         {"productPlanId", "41"},
                                                         {"startDate", "2027-01-16 00:00:00"},
                                                         {"endDate", "2027-01-20 23:59:59"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(sent.value(key, ""), value) << key;
    EXPECT_EQ(model->docNo(), placed->policyNo);

    // The price the order came back with, not the form's own total, is what gets paid: 32.90
    // becomes 3290 cents.
    const auto payment = model->paymentRequest(placed->price);
    EXPECT_EQ(payment.policyNumber, placed->policyNo);
    EXPECT_EQ(payment.amount, Money::fromCents(3290));
    EXPECT_EQ(payment.card.persons, "1");
    EXPECT_EQ(payment.card.name, "亲子游家庭意外险");
}

} // namespace
