/*
 * Checks the order service from request to parsed answer: listing tabs, reading one order,
 * surrendering, deleting and checking a policy. Most tests talk to the sandbox server and look at
 * both the answer and the parameters it received; others put a fixed reply or a slow stub server
 * in its place. The service answers through callbacks, so page() and detail() wait for them and
 * return plain values, which lets a test use one call's result in the next. All of it runs as the
 * user signed in by SetUp.
 */
#include "SandboxFixture.h"

#include "orders/InsuranceOrderCore.h"

#include "common/TouristModel.h"

#include "NSError.h"
#include "net/ServiceFailure.h"
#include "orderform/GuaranteeOrderNetCore.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

class InsuranceOrderCoreTest : public SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        signIn("1", "1");
    }

    // A copy of the error's code and text, which outlives the callback that delivered it.
    struct Failure {
        long code = 0;
        std::string message;
    };

    // An empty optional means that the call failed; a success without orders is an optional
    // holding an empty vector. Tests rely on that difference, so the two must not be merged. The
    // error is copied only when the caller passes a place for it.
    std::optional<std::vector<InsuranceOrderModel>> page(InsuranceOrderTab tab, int index,
                                                         std::optional<Failure>* failure = nullptr)
    {
        bool done = false;
        std::optional<std::vector<InsuranceOrderModel>> orders;
        InsuranceOrderCore::queryInsuranceOrderWithType(
            tab, index, [&](Expected<std::vector<InsuranceOrderModel>> list) {
                if (list)
                    orders = std::move(*list);
                else if (failure)
                    *failure = Failure{list.error().code, list.error().localizedDescription};
                // Set last, because the wait below ends as soon as it is true and the result must
                // be stored by then.
                done = true;
            });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return orders;
    }

    // One order's detail as the service read it; the failure's code otherwise.
    std::optional<InsuranceOrderRecord> detail(const std::string& policyNo, long* failureCode = nullptr)
    {
        bool done = false;
        std::optional<InsuranceOrderRecord> answer;
        InsuranceOrderCore::queryInsuranceOrderDetail(policyNo, [&](Expected<InsuranceOrderRecord> order) {
            if (order)
                answer = std::move(*order);
            else if (failureCode)
                *failureCode = order.error().code;
            // Set on success and failure alike, so a refused order ends the wait too.
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return answer;
    }
};

TEST_F(InsuranceOrderCoreTest, ListsEachTabPageByPage)
{
    // The order states that each tab may contain. A state outside its tab's list fails the test,
    // but not every listed state has to turn up.
    struct Case {
        InsuranceOrderTab tab;
        std::vector<std::string> states;
    } cases[] = {{InsuranceOrderTab::Unpaid, {"0"}},
                 {InsuranceOrderTab::Paid, {"1", "2", "3", "5", "6"}},
                 {InsuranceOrderTab::Surrendered, {"4", "7"}}};
    for (const auto& c : cases) {
        const long type = InsuranceOrderStatus::indexOfTab(c.tab);
        auto first = page(c.tab, 1);
        // A full page holds ten orders, so the second page is asked for only after the first is
        // known to be full.
        ASSERT_TRUE(first && first->size() == 10) << type;
        auto second = page(c.tab, 2);
        ASSERT_TRUE(second && !second->empty()) << type;
        for (const auto& order : *first)
            EXPECT_NE(std::find(c.states.begin(), c.states.end(), *order.status), c.states.end()) << *order.status;
        // Different first orders show that the page index is respected and the same page is not
        // sent twice.
        EXPECT_NE(first->front().policyNo, second->front().policyNo);
    }
    // The last request of the loop was the surrendered tab's second page, hence type "2" and
    // pageIndex "2". All values travel as strings. This has to be read before the next call
    // replaces it.
    auto sent = lastParameters("/policy/myPolicy");
    EXPECT_EQ(sent, (nlohmann::json{{"userId", "1"}, {"type", "2"}, {"pageIndex", "2"}}));

    std::optional<Failure> failure;
    // A page far past the end is reported as a failure with the server's code 600, not as an empty
    // list.
    EXPECT_FALSE(page(InsuranceOrderTab::Unpaid, 50, &failure));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 600);
}

TEST_F(InsuranceOrderCoreTest, PageRepliesOfOtherShapes)
{
    // A "msg" that is not a list counts as no orders, and the call still succeeds.
    answerWith(R"({"resultCode":"0","resultMsg":"成功","msg":{"not":"a list"}})");
    auto empty = page(InsuranceOrderTab::Unpaid, 1);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    // One element without "state" makes the whole page unreadable.
    answerWith(R"({"resultCode":"0","msg":[{"policyNo":"A","productName":"p","price":"1","productspecialty":"s",
        "producttypename":"个险","startDate":"2026-01-01","endDate":"2026-01-02","buyDate":"2025-12-30",
        "productId":"1"}]})");
    std::optional<Failure> unreadable;
    EXPECT_FALSE(page(InsuranceOrderTab::Unpaid, 1, &unreadable));
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->code, ServiceError::kUnreadableModelCode);
    EXPECT_EQ(unreadable->message, InsuranceOrderCore::kUnreadableOrdersText);
}

TEST_F(InsuranceOrderCoreTest, DetailMapsTheRecordAndLeavesOutBrokenParts)
{
    auto first = page(InsuranceOrderTab::Paid, 1);
    ASSERT_TRUE(first && !first->empty());
    // The number comes from the list, so the detail is read for an order that surely exists.
    auto order = detail(*first->front().policyNo);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->model.policyNo, first->front().policyNo);
    // The record holds the same order in several shapes: the model, the form and the insured
    // persons. The policy number appears in the form as docNo.
    EXPECT_EQ(order->form.docNo, first->front().policyNo);
    EXPECT_FALSE(order->model.users.empty());
    // No person may be lost between the two shapes, so their counts must agree.
    EXPECT_EQ(order->model.users.size(), order->insured.persons.size());
    EXPECT_TRUE(order->model.customer);
    ASSERT_TRUE(order->model.productplan && order->model.productplan->timecosts);

    // A record whose amounts are no money is a bad reply: no order at all.
    struct Case {
        const char* body;
        // Which parts should survive. In the first body the customer has only a name and the plan
        // is incomplete, so both are left out while the order stays. The other three give no
        // order: a null record, the negative price "-12.5", and an insured person whose price "一百"
        // is not a number.
        bool order, customer, plan;
    } cases[] = {
        {R"({"resultCode":"0","msg":{"policyNo":"X","price":12.5,"customer":{"customerName":"张"},
            "productplan":{"id":"1","timecosts":[{"insurancemindays":1,"insurancemaxdays":3,"insurancefee":9}]}}})",
         true, false, false},
        {R"({"resultCode":"0","msg":null})", false, false, false},
        {R"({"resultCode":"0","msg":{"policyNo":"X","price":"-12.5"}})", false, false, false},
        {R"({"resultCode":"0","msg":{"policyNo":"X","price":"12.5","users":[{"name":"张","price":"一百"}]}})", false,
         false, false},
    };
    for (const auto& c : cases) {
        answerWith(c.body);
        // detail() writes the code only on failure, so it starts at 0 for each case and a good
        // order leaves it there.
        long failureCode = 0;
        order = detail("X", &failureCode);
        EXPECT_EQ(order.has_value(), c.order) << c.body;
        EXPECT_EQ(failureCode, c.order ? 0 : ServiceError::kUnreadableModelCode) << c.body;
        if (order) {
            // The body gives the price as the JSON number 12.5, and it must equal the amount
            // parsed from text, in the model and in the insured part alike.
            EXPECT_EQ(order->model.price, Money::parse("12.5"));
            EXPECT_EQ(order->insured.price, Money::parse("12.5"));
            EXPECT_EQ(order->model.customer.has_value(), c.customer);
            EXPECT_EQ(order->model.productplan.has_value(), c.plan);
        }
    }
}

TEST_F(InsuranceOrderCoreTest, SurrenderDeleteAndPolicyCheck)
{
    auto paid = page(InsuranceOrderTab::Paid, 1);
    ASSERT_TRUE(paid);
    // An order issued whose cover has not started: the one state that may be surrendered.
    std::string issued;
    // Keeps the last match; any order that fits would do.
    for (const auto& order : *paid)
        if (order.status == "2" && order.epolicyno)
            issued = *order.policyNo;
    // Stops here when nothing fits, so that no surrender is sent with an empty number.
    ASSERT_FALSE(issued.empty());

    bool surrendered = false;
    // The flag turns true only on success, so a refused surrender shows up as a wait that runs
    // out.
    InsuranceOrderCore::returnOrder(issued, SurrenderKind::IndividualOrder,
                                    [&](Expected<Done> done) { surrendered = done.has_value(); });
    ASSERT_TRUE(waitFor([&] { return surrendered; }));

    auto unpaid = page(InsuranceOrderTab::Unpaid, 1);
    ASSERT_TRUE(unpaid && unpaid->size() >= 2);
    // Copies the two numbers, since they are needed again after the deletion to search the new
    // list.
    const std::vector<std::string> numbers = {*(*unpaid)[0].policyNo, *(*unpaid)[1].policyNo};
    bool deleted = false;
    GuaranteeOrderNetCore::batchDelteOrderIDs(numbers, [&](Expected<Done> done) { deleted = done.has_value(); });
    ASSERT_TRUE(waitFor([&] { return deleted; }));
    // This route sends the list under policyNosJson as compact text, such as ["A","B"]. The order
    // service's own deletion, tested further down, uses another key and an indented form.
    EXPECT_EQ(lastParameters("/policy/deletePolicy")["policyNosJson"], nlohmann::json(numbers).dump());
    // Asks for the list again, to see that the orders are really gone and not merely that the
    // server said so.
    auto after = page(InsuranceOrderTab::Unpaid, 1);
    ASSERT_TRUE(after);
    for (const auto& order : *after)
        EXPECT_TRUE(order.policyNo != numbers[0] && order.policyNo != numbers[1]);

    std::optional<Failure> refused;
    InsuranceOrderCore::requestpolicyCheckTrueContent("NO-SUCH-POLICY", [&](Expected<PolicyCheck> check) {
        // ASSERT leaves only this callback, not the test. If the check succeeded, refused stays
        // empty and the wait below fails.
        ASSERT_FALSE(check);
        refused = Failure{check.error().code, check.error().localizedDescription};
    });
    ASSERT_TRUE(waitFor([&] { return refused.has_value(); }));
    // The server's own code and message reach the caller unchanged.
    EXPECT_EQ(refused->code, 3);
    EXPECT_EQ(refused->message, "未查询到该保单信息");
}

TEST_F(InsuranceOrderCoreTest, SurrenderKindsGoOutAsTheServersTypes)
{
    const std::pair<SurrenderKind, const char*> kinds[] = {{SurrenderKind::GroupOrder, "0"},
                                                           {SurrenderKind::IndividualOrder, "1"}};
    for (const auto& [kind, type] : kinds) {
        bool answered = false;
        // The result is ignored because only the sent parameters matter here, so a number that
        // belongs to no order will do.
        InsuranceOrderCore::returnOrder("NO-SUCH-POLICY", kind, [&](Expected<Done>) { answered = true; });
        ASSERT_TRUE(waitFor([&] { return answered; })) << type;
        EXPECT_EQ(lastParameters("/policy/surrender"),
                  (nlohmann::json{{"policyNo", "NO-SUCH-POLICY"}, {"type", type}}));
    }
    // Insured persons go as type "2", their numbers a JSON list: one compact, several indented.
    const std::pair<std::vector<std::string>, const char*> persons[] = {
        {{"EP1"}, "[\"EP1\"]"}, {{"EP1", "EP2"}, "[\n  \"EP1\",\n  \"EP2\"\n]"}};
    for (const auto& [numbers, text] : persons) {
        bool answered = false;
        InsuranceOrderCore::returnInsuredPersons(numbers, [&](Expected<Done>) { answered = true; });
        ASSERT_TRUE(waitFor([&] { return answered; })) << text;
        // The policyNo field carries the whole list as text here, not a single order number.
        EXPECT_EQ(lastParameters("/policy/surrender"), (nlohmann::json{{"policyNo", text}, {"type", "2"}}));
    }
}

// The batch deletion of the order list's service posts the numbers as one indented JSON text and
// answers nothing.
TEST_F(InsuranceOrderCoreTest, DeletingOrdersPostsTheirNumbersAsIndentedJSON)
{
    const std::vector<std::string> numbers = {"NO-SUCH-1", "NO-SUCH-2"};
    InsuranceOrderCore::deleteInsuranceOrders(numbers);
    // The call has no callback, so the arrival of the request is the only thing to wait for.
    ASSERT_TRUE(waitForRequests("/policy/deletePolicy", 1));
    EXPECT_EQ(lastParameters("/policy/deletePolicy"),
              (nlohmann::json{{"policyNos", "[\n  \"NO-SUCH-1\",\n  \"NO-SUCH-2\"\n]"}}));
}

TEST_F(InsuranceOrderCoreTest, SurrenderThatTimesOutIsReportedAsFailed)
{
    // A server that holds the request until the test lets it go.
    auto released = std::make_shared<std::atomic<bool>>(false);
    // Both flags are shared with the stub's handler, which runs on another thread: atomic for that
    // reason, and held by shared pointers so that they live as long as the handler.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    stub = std::make_unique<StubServer>([released, answered](const httplib::Request&, httplib::Response& response) {
        // Holds the request for at most 200 times 10 ms, about two seconds, so a test that stops
        // early does not block the server for good.
        for (int i = 0; i < 200 && !released->load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The late reply reports success on purpose: if it still reached the caller, succeeded
        // would turn true.
        response.set_content(R"({"resultCode":"0","resultMsg":"退保成功","msg":null})", "application/json");
        *answered = true;
    });
    pointAt(stub->port());
    bool succeeded = false;
    std::optional<Failure> failure;
    InsuranceOrderCore::returnOrder("TRX1", SurrenderKind::IndividualOrder, [&](Expected<Done> done) {
        if (done)
            succeeded = true;
        else
            failure = Failure{done.error().code, done.error().localizedDescription};
    });
    // The request must have reached the server before the clock moves, so that the time-out
    // strikes a request that is under way.
    ASSERT_TRUE(waitFor([&] { return !stub->received().empty(); }));
    // Moves the manual clock past the request's time limit without waiting in real time.
    clock->advance(11);
    ASSERT_TRUE(waitFor([&] { return failure.has_value(); }));
    *released = true;
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(failure->code, NSURLErrorTimedOut);
    // A time-out has its own text for surrenders instead of the general network message.
    EXPECT_EQ(failure->message, InsuranceOrderCore::kSurrenderTimedOutText);
    // The late answer comes and calls nothing.
    ASSERT_TRUE(waitFor([&] { return answered->load(); }));
    // Gives the late reply a chance to be delivered; without this the last check could pass merely
    // because it ran too early.
    letRepliesArrive();
    EXPECT_FALSE(succeeded);
}

} // namespace
