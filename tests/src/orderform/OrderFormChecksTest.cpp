/*
 * Checks which problem an order form reports first at each step, and how a flight order is priced.
 * The main test is a table: every case starts from a fresh complete order and a fresh context,
 * changes at most a few values and names the text expected, or none. Because the starting order
 * passes, a reported problem can be traced to the change. The fixture's plan is shared through a
 * pointer in the context, so it must outlive the check.
 */
#include "PlatformTest.h"

#include "orderform/OrderFormChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using nlohmann::json;
using OrderFormChecks::Step;

class OrderFormChecksTest : public PlatformTest {
protected:
    void SetUp() override
    {
        // The zone is set before the base set-up and removed after the base tear-down, so that
        // everything between them counts days in the same zone.
        setenv("TZ", "Asia/Shanghai", 1);
        PlatformTest::SetUp();
        // One rule admits ages 0 to 65 in years, both ends included, at ratio 1 and a price per
        // period. With the tier below, a cover of 1 to 30 days costs 10 for each person.
        json rule = {{"minAge", "0"},     {"minAgeUnitd", "y"},    {"minAgeIncluded", "1"}, {"maxAge", "65"},
                     {"maxAgeUnit", "y"}, {"maxAgeIncluded", "1"}, {"ratio", "1"},          {"periodType", "0"}};
        plan = InsuranceDetailPlanModel::modelWithDictionary(
            {{"id", "P1"},
             {"timecosts", json::array({{{"insurancemindays", 1}, {"insurancemaxdays", 30}, {"insurancefee", 10}}})},
             {"agerange", json::array({rule}).dump()}});
    }
    void TearDown() override
    {
        PlatformTest::TearDown();
        unsetenv("TZ");
    }

    static std::shared_ptr<InsuredModel> person(const std::string& name, const std::string& docNo,
                                                const std::string& birth, const std::string& docType = "01")
    {
        // Everyone gets the id "1", so persons differ by name, number and birth date only.
        return std::make_shared<InsuredModel>(InsuredModel::modelWithDictionary(
            {{"id", "1"}, {"name", name}, {"docNo", docNo}, {"birthDate", birth}, {"docType", docType}}));
    }
    // A complete order that passes every step.
    static OrderFormValues goodValues()
    {
        OrderFormValues values;
        // 1 to 7 February is seven days, inside the plan's only tier.
        values.start = "2027-02-01";
        values.end = "2027-02-07";
        values.persons = {person("张伟", "110101199003071233", "1990-03-07")};
        // The holder repeats the name, number and birth date of the one insured person, which
        // satisfies the products that want the two to be the same.
        values.holder = PolicyHolder{.insuredType = "1",
                                     .name = "张伟",
                                     .docType = "01",
                                     .docNo = "110101199003071233",
                                     .birth = "1990-03-07",
                                     .telephone = "13800138000",
                                     .email = "zhangwei@example.com"};
        return values;
    }
    OrderFormChecks::Context context(const std::string& subtype)
    {
        InsuranceDetailModel product;
        product.productsubtypeid = subtype;
        return {.traits = OrderFormTraits::of(product, "P1"),
                .plan = &plan,
                .today = "2027-01-15",
                .latestStart = "2027-04-15",
                .agreed = true,
                .role = UserRole::PersonalTraveller};
    }

    InsuranceDetailPlanModel plan;
};

TEST_F(OrderFormChecksTest, EachStepReportsItsFirstProblem)
{
    struct Case {
        const char* what;
        const char* subtype;
        Step step;
        std::function<void(OrderFormValues&, OrderFormChecks::Context&)> change;
        // unused
        const char* problem; // nullptr: none
        bool alert = false;
    };
    const auto none = [](OrderFormValues&, OrderFormChecks::Context&) {};
    // Dates sit right at the limits: the latest start is 2027-04-15, so 04-16 is refused, and
    // today, 01-15, is refused for this product as well as the day before. An end of 2027-04-01
    // makes 28 + 31 + 1 = 60 days, past the tier's 30. The person born in 1950 is 77 at the start,
    // over the limit of 65. Product "1914" lacks both property and tour, and the step decides
    // which is asked for: the property when placing the order, the tour when sending a change.
    const Case cases[] = {
        {"a complete purchase", "1", Step::Purchase, none, nullptr},
        {"a complete order", "1", Step::PlaceOrder, none, nullptr},
        {"a start beyond three months", "1", Step::Purchase, [](OrderFormValues& v, auto&) { v.start = "2027-04-16"; },
         "保险起期需为3个月之内"},
        {"a start in the past", "1", Step::Purchase, [](OrderFormValues& v, auto&) { v.start = "2027-01-14"; },
         OrderFormChecks::kDateText, true},
        {"today without same-day purchase", "1", Step::Purchase,
         [](OrderFormValues& v, auto&) { v.start = "2027-01-15"; }, OrderFormChecks::kDateText, true},
        {"the declaration not agreed", "1", Step::Purchase, [](auto&, auto& c) { c.agreed = false; },
         "请阅读Halvorne保险投保说明"},
        {"no plan", "1", Step::Purchase, [](auto&, auto& c) { c.plan = nullptr; }, OrderFormChecks::kNoPriceText},
        {"no end", "1", Step::Change, [](OrderFormValues& v, auto&) { v.end.clear(); }, "数据不全，请补充"},
        {"no persons", "1", Step::Change, [](OrderFormValues& v, auto&) { v.persons.clear(); }, "请填写被保险人信息"},
        {"no holder", "1", Step::Purchase, [](OrderFormValues& v, auto&) { v.holder.reset(); }, "请填写投保人信息"},
        {"a person too old", "1", Step::Purchase,
         [](OrderFormValues& v, auto&) { v.persons.push_back(person("李雷", "1", "1950-01-01")); },
         "被保险人与产品年龄限制不符"},
        {"a period no tier admits", "1", Step::Purchase, [](OrderFormValues& v, auto&) { v.end = "2027-04-01"; },
         OrderFormChecks::kNoTierText},
        {"property and tour missing: purchase", "1914", Step::PlaceOrder, none, "请填写房屋信息"},
        {"property and tour missing: change", "1914", Step::SendChange, none, "请填写旅游信息"},
        {"a tour typed on a 9-only product needs nothing", "9", Step::PlaceOrder, none, nullptr},
        {"the holder must be insured", "20", Step::PlaceOrder,
         [](OrderFormValues& v, auto&) { v.persons = {person("李雷", "110101199003071233", "1990-03-07")}; },
         "被保险人应与投保人一致"},
        {"health questions: a company may insure others", "22", Step::PlaceOrder,
         [](OrderFormValues& v, auto& c) {
             // This person differs from the holder in name and number; the case sets the company
             // role along with it and expects no objection.
             v.persons = {person("李雷", "2", "1990-03-07")};
             c.role = UserRole::Company;
         },
         nullptr},
        {"a passport product needs an identity card", "21", Step::PlaceOrder,
         [](OrderFormValues& v, auto&) { v.persons = {person("张伟", "E1", "1990-03-07", "03")}; },
         "被保险人证件应为身份证"},
        {"a bad telephone", "1", Step::SendChange, [](OrderFormValues& v, auto&) { v.holder->telephone = "12"; },
         "请输入正确的手机号码"},
        {"a bad e-mail", "1", Step::PlaceOrder, [](OrderFormValues& v, auto&) { v.holder->email = "x@"; },
         "请输入有效的邮箱"},
    };
    for (const auto& c : cases) {
        auto values = goodValues();
        // The context is a copy but its plan pointer leads to the shared plan, so a case may
        // replace the pointer and must not edit the plan behind it.
        auto ctx = context(c.subtype);
        c.change(values, ctx);
        const auto problem = OrderFormChecks::firstProblem(values, ctx, c.step);
        // A case without an expected text ends here, before the lines below that read the problem.
        if (!c.problem) {
            EXPECT_EQ(problem, std::nullopt) << c.what << ": " << (problem ? problem->text : "");
            continue;
        }
        // Has to be an ASSERT, since the next lines dereference the result.
        ASSERT_TRUE(problem) << c.what;
        EXPECT_EQ(problem->text, c.problem) << c.what;
        EXPECT_EQ(problem->alert, c.alert) << c.what;
    }
}

TEST_F(OrderFormChecksTest, AFlightIsPricedForItsDepartureDay)
{
    auto values = goodValues();
    // For this product the end field holds a flight number instead of a date, so the cover is
    // taken as the departure day alone. One day falls in the tier of 1 to 30 days, and one person
    // at ratio 1 pays 10.00.
    values.end = "CA1234";
    const auto price = OrderFormChecks::price(values, context("15"));
    ASSERT_TRUE(price);
    EXPECT_EQ(price->text(), "10.00");
    // The purchase step must accept the flight number too, and not reject it as a malformed end
    // date.
    EXPECT_EQ(OrderFormChecks::firstProblem(values, context("15"), Step::Purchase), std::nullopt);
}

} // namespace
