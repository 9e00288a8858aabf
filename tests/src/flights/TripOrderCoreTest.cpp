// The trip-order service against the sandbox's sample orders, and its reply cases against a stub.
#include "FlightTestSupport.h"

#include "FlightOrderStore.h"
#include "flights/TripOrderCore.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs the calls that list, refund and delete trip orders, first against the sandbox, which
// remembers changes between calls, then against a stub that returns fixed bodies. Two helpers wait
// for the callback and hand its result back as a plain value, so each test reads as a sequence of
// steps. In the sandbox tests that order matters: the first listing supplies the ids and ticket
// numbers for the refund or delete, and a later listing shows what changed.
class TripOrderCoreTest : public FlightServiceTest {
protected:
    void SetUp() override
    {
        FlightServiceTest::SetUp();
        signIn("1", "1");
    }
    // Returns once the reply has arrived or the wait has run out. The wait is checked with EXPECT
    // because ASSERT cannot be used in a function that returns a value, so callers assert on the
    // answer before reading it.
    FlightAnswer<std::vector<TripOrderModel>> list(const std::string& userId, TripOrderStatus status)
    {
        FlightAnswer<std::vector<TripOrderModel>> answer;
        TripOrderCore::getTripOrderWithUserId(userId, status, answer.answered());
        EXPECT_TRUE(waitFor([&] { return answer.done; }));
        return answer;
    }
    // A done reply carries no data to compare, so success is recorded as true and a failure keeps
    // its error.
    FlightAnswer<bool> done(const std::function<void(ServiceAnswer<Done>)>& call)
    {
        // Shared with the callback, so a reply that lands after the wait has run out still has
        // somewhere to write.
        auto answer = std::make_shared<FlightAnswer<bool>>();
        call([answer](Expected<Done> reply) { reply ? answer->success()(true) : answer->failed()(reply.error()); });
        EXPECT_TRUE(waitFor([&] { return answer->done; }));
        return *answer;
    }
};

// A record complete enough to be accepted. ReplyCases erases one field at a time from copies of it
// to show which ones an order cannot do without. The flightuser entry is a list holding one
// passenger.
nlohmann::json tripOrderRecord(const std::string& id)
{
    return {{"id", id},
            {"paytype", 0},
            {"arrivaltime", "2027-01-20 10:45"},
            {"isreimbursement", true},
            {"orderstatus", 1},
            {"departuretime", "2027-01-20 08:30"},
            {"creattime", 1.8e12},
            {"jjranyouprice", "50"},
            {"timelong", "2小时15分"},
            {"totalprice", "1290"},
            {"flightuser", {{{"name", "张伟"}, {"ticketno", "999-1"}, {"addtime", 1.8e12}}}}};
}

TEST_F(TripOrderCoreTest, SampleOrdersInEveryStateAndTheirRefund)
{
    const auto unpaid = list("1", TripOrderStatus::Unpaid);
    const auto paid = list("1", TripOrderStatus::Paid);
    // Taken before anything is refunded, because its size is the baseline for the count further
    // down.
    const auto refund = list("1", TripOrderStatus::Refund);
    ASSERT_TRUE(unpaid.value && paid.value && refund.value);
    EXPECT_EQ(unpaid.value->size(), 2u);
    // The refund listing was the last one sent, so "2" is the status of that tab. The whole object
    // is compared, so an extra parameter would fail as well.
    EXPECT_EQ(lastParameters("/tripOrder/getTripOrder"), (nlohmann::json{{"userId", "1"}, {"status", "2"}}));
    EXPECT_EQ(lastRequest("/tripOrder/getTripOrder")->headers.count("x-travonix-sec"), 1u);
    // Each flag needs just one matching order somewhere in its list, so the test does not depend
    // on the order of the samples.
    bool refunding = false, refunded = false, severalPassengers = false, insuredAndMailed = false;
    for (const auto& order : *refund.value) {
        refunding = refunding || order.isRefunding();
        // The refund tab mixes refunds under way with finished ones, so a finished one has to have
        // the status and also not be refunding.
        refunded = refunded || (order.status() == TripOrderStatus::Refund && !order.isRefunding());
    }
    for (const auto& order : *paid.value) {
        severalPassengers = severalPassengers || order.flightuser.size() > 1;
        insuredAndMailed = insuredAndMailed || (order.isbuyinsurance == "1" && order.isreimbursement);
        EXPECT_FALSE(order.isSelected);
    }
    EXPECT_TRUE(refunding && refunded && severalPassengers && insuredAndMailed);

    // Refunding a paid order moves it to the refund tab as under way.
    const TripOrderModel& order = paid.value->front();
    const auto refunded1 = done([&](ServiceAnswer<Done> answer) {
        // The ticket and the name are those of the first passenger only. The reason code 3 goes in
        // as a number and is sent as the text "3" in actionType.
        TripOrderCore::refundTicketWithliantuoOrderNo(order.orderno, *order.ID, order.flightuser.front().ticketno, 3,
                                                      order.flightuser.front().name,
                                                      order.orgairport + "-" + order.dstairport, answer);
    });
    ASSERT_TRUE(refunded1.value) << refunded1.failure->localizedDescription;
    EXPECT_EQ(lastParameters("/tripOrder/deletepicket")["actionType"], "3");
    const auto after = list("1", TripOrderStatus::Refund);
    ASSERT_TRUE(after.value);
    EXPECT_EQ(after.value->size(), refund.value->size() + 1);
    // The order is looked up by id, since its place in the refund list is not fixed by this test.
    const auto moved = std::find_if(after.value->begin(), after.value->end(),
                                    [&](const TripOrderModel& entry) { return entry.ID == order.ID; });
    ASSERT_NE(moved, after.value->end());
    EXPECT_TRUE(moved->isRefunding());

    // A second refund of the same order is refused with the server's text.
    const auto again = done([&](ServiceAnswer<Done> answer) {
        TripOrderCore::refundTicketWithliantuoOrderNo(order.orderno, *order.ID, "", 3, "", "", answer);
    });
    ASSERT_TRUE(again.failure);
    EXPECT_EQ(again.failure->localizedDescription, "该订单不能退票");
}

TEST_F(TripOrderCoreTest, DeletesSeveralOrdersInOneRequest)
{
    const auto unpaid = list("1", TripOrderStatus::Unpaid);
    // The size is asserted first because the next line reads entries 0 and 1 directly.
    ASSERT_TRUE(unpaid.value && unpaid.value->size() == 2);
    // Several orders travel as one comma-joined text in the single id parameter, which is why one
    // request is enough.
    const std::string ids = *(*unpaid.value)[0].ID + "," + *(*unpaid.value)[1].ID;
    const auto deleted =
        done([&](ServiceAnswer<Done> answer) { TripOrderCore::DeleteTripOrderWithOrderId(ids, answer); });
    ASSERT_TRUE(deleted.value);
    EXPECT_EQ(requestsTo("/tripOrder/deleteTripOrder").size(), 1u);
    EXPECT_EQ(lastParameters("/tripOrder/deleteTripOrder"), (nlohmann::json{{"id", ids}}));
    const auto empty = list("1", TripOrderStatus::Unpaid);
    ASSERT_TRUE(empty.value) << "600 is an empty list";
    EXPECT_TRUE(empty.value->empty());

    // Another user's order is not the caller's to delete.
    const std::string othersOrder = sandbox->withState([](SandboxState& state) {
        // Read straight from the store; front() relies on user 3 having at least one unpaid sample
        // order.
        return state.store<FlightOrderStore>().ordersOf("3", TripOrderState::Unpaid).front().value("id", "");
    });
    const auto refused =
        done([&](ServiceAnswer<Done> answer) { TripOrderCore::DeleteTripOrderWithOrderId(othersOrder, answer); });
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->localizedDescription, "订单不存在");
    // The error text alone would not prove that the order survived, so the store is asked as well.
    EXPECT_TRUE(sandbox->withState(
        [&](SandboxState& state) { return state.store<FlightOrderStore>().find(othersOrder) != nullptr; }));
}

TEST_F(TripOrderCoreTest, ReplyCases)
{
    StubServer stub;
    // From here on the service talks to the stub, so the sandbox's orders play no part in the
    // replies.
    pointAt(stub.port());
    nlohmann::json noFlightuser = tripOrderRecord("2");
    noFlightuser.erase("flightuser");
    nlohmann::json passengerWithoutTime = tripOrderRecord("3");
    passengerWithoutTime["flightuser"][0].erase("addtime");
    nlohmann::json withoutId = tripOrderRecord("4");
    withoutId.erase("id");
    struct Case {
        const char* name;
        std::string body;
        std::optional<std::vector<std::string>> ids; // none: the call fails
        std::string failureText;
        // The delete is tried on the same body as the listing and can end differently: it goes by
        // the code and does not need msg to be a list.
        bool doneSucceeds;
    };
    // In the first row, order 2 is dropped for its missing flightuser and order 3 because one
    // passenger has no addtime, while order 4 is kept without an id and shows up as "". One bad
    // record does not fail the whole list.
    const std::vector<Case> cases = {
        {"orders in reply order, the rejected ones left out",
         envelope({tripOrderRecord("1"), noFlightuser, passengerWithoutTime, withoutId}),
         std::vector<std::string>{"1", ""}, "", true},
        {"an empty list", envelope(nlohmann::json::array()), std::vector<std::string>{}, "", true},
        {"600 is an empty list, not a done delete", envelope(nullptr, "600", "暂无数据"), std::vector<std::string>{},
         "暂无数据", false},
        {"another code", envelope(nullptr, "5", "系统繁忙"), std::nullopt, "系统繁忙", false},
        {"a msg that is not a list", envelope("oops"), std::nullopt, ServiceError::kBadReplyText, true},
        {"a body that is not JSON", "<html>", std::nullopt, ServiceError::kBadReplyText, false},
    };
    for (const auto& c : cases) {
        // The responder is replaced at the start of each turn, before either call, so both calls
        // get this case's body.
        stub.setResponder([&c](const httplib::Request&, httplib::Response& response) {
            response.set_content(c.body, "application/json");
        });
        const auto answer = list("1", TripOrderStatus::Paid);
        // The callback must fire exactly once, whether the listing succeeds or fails.
        EXPECT_EQ(answer.calls, 1) << c.name;
        if (!c.ids) {
            ASSERT_TRUE(answer.failure) << c.name;
            EXPECT_EQ(answer.failure->localizedDescription, c.failureText) << c.name;
        } else {
            ASSERT_TRUE(answer.value) << c.name;
            std::vector<std::string> ids;
            for (const auto& order : *answer.value)
                ids.push_back(order.ID.value_or(""));
            EXPECT_EQ(ids, *c.ids) << c.name;
        }
        const auto deleted =
            done([](ServiceAnswer<Done> answer) { TripOrderCore::DeleteTripOrderWithOrderId("1", answer); });
        EXPECT_EQ(deleted.value.has_value(), c.doneSucceeds) << c.name;
        // The text is compared for coded refusals only. For 600 this is the one place where it is
        // used, since the listing succeeds there.
        if (!c.doneSucceeds && c.body != "<html>") {
            EXPECT_EQ(deleted.failure->localizedDescription, c.failureText) << c.name;
        }
    }
}

} // namespace
