// The air-ticket service against the sandbox, and the reply cases against a stub.
#include "FlightTestSupport.h"

#include "FlightSchedule.h"

#include "flights/AirTicketNetCore.h"
#include "flights/TicketOrderRules.h"
#include "net/ServiceFailure.h"

#include <gtest/gtest.h>

namespace {

using Flights = AirTicketNetCore::Flights;

// Turns the callback style of the service into plain return values: each helper sends one request,
// waits for the answer and hands it back with its value or failure and the number of calls.
class AirTicketNetCoreTest : public FlightServiceTest {
protected:
    FlightAnswer<Flights> query(const std::string& from, const std::string& to, const std::string& date)
    {
        FlightAnswer<Flights> answer;
        AirTicketNetCore::requestQueryTicket({from, to, date}, answer.answered());
        // The callback writes into the local answer, so the wait has to come before the return.
        EXPECT_TRUE(waitFor([&] { return answer.done; }));
        return answer;
    }
    FlightAnswer<std::string> addOrder(const TicketOrderRequest& order)
    {
        FlightAnswer<std::string> answer;
        AirTicketNetCore::requestAddOrder(order, answer.answered());
        EXPECT_TRUE(waitFor([&] { return answer.done; }));
        return answer;
    }
};

TEST_F(AirTicketNetCoreTest, QueriesTheSandboxByCityNamesOverTheCalendarsDays)
{
    const auto tomorrow = query("北京", "上海", "2027-01-16");
    // The message after the assertion is only evaluated when it fails, which is just when there is
    // a failure to read.
    ASSERT_FALSE(tomorrow.failure) << tomorrow.failure->localizedDescription;
    ASSERT_TRUE(tomorrow.value);
    EXPECT_GE(tomorrow.value->size(), 5u);
    EXPECT_LE(tomorrow.value->size(), 20u);
    for (const auto& flight : *tomorrow.value) {
        EXPECT_FALSE(flight->seatWithPriceItem.empty());
        EXPECT_EQ(flight->date, "2027-01-16");
    }
    // The fields are called codes, but the city names are what is sent in them.
    EXPECT_EQ(lastParameters("/flightMessage/allFlightMessageByAV3"),
              (nlohmann::json{{"orgAirportCode", "北京"}, {"dstAirportCode", "上海"}, {"date", "2027-01-16"}}));
    EXPECT_EQ(lastRequest("/flightMessage/allFlightMessageByAV3")->headers.count("x-travonix-req"), 1u);

    // The same day again gives the same flights; the last day of the window has flights, the next none.
    const auto again = query("北京", "上海", "2027-01-16");
    ASSERT_TRUE(again.value);
    ASSERT_EQ(again.value->size(), tomorrow.value->size());
    EXPECT_EQ(again.value->front()->flightNo, tomorrow.value->front()->flightNo);
    // The sandbox's day is 15 January 2027, so its window runs to 14 January 2028. The day before
    // it, the day after it and an unknown route all give an empty list as a value, not a failure.
    EXPECT_FALSE(query("上海", "北京", "2027-02-14").value->empty());
    EXPECT_FALSE(query("上海", "北京", "2028-01-14").value->empty());
    EXPECT_TRUE(query("上海", "北京", "2028-01-15").value->empty());
    EXPECT_TRUE(query("北京", "上海", "2027-01-14").value->empty());
    EXPECT_TRUE(query("北京", "拉萨", "2027-01-16").value->empty()) << "a route the table lacks";
}

TEST_F(AirTicketNetCoreTest, NameListsAndAddOnsFromTheSandbox)
{
    FlightAnswer<nlohmann::json> airlines;
    AirTicketNetCore::requestListAirport(airlines.answered());
    FlightAnswer<nlohmann::json> airports;
    AirTicketNetCore::requestCityList(airports.answered());
    FlightAnswer<std::vector<AirGuaranteeModel>> addOns;
    AirTicketNetCore::requestAirGuaranteeList(addOns.answered());
    // The three requests are under way together and may finish in any order, so each has its own
    // answer and the wait covers them all.
    ASSERT_TRUE(waitFor([&] { return airlines.done && airports.done && addOns.done; }));
    ASSERT_TRUE(airlines.value && airlines.value->is_array());
    EXPECT_EQ(airlines.value->front().value("lzm", ""), "CA");
    ASSERT_TRUE(airports.value && airports.value->is_array());
    EXPECT_GE(airports.value->size(), 60u);
    ASSERT_TRUE(addOns.value);
    ASSERT_EQ(addOns.value->size(), 2u);
    for (const auto& addOn : *addOns.value)
        EXPECT_TRUE(addOn.isSelect);
}

TEST_F(AirTicketNetCoreTest, CreatesAnOrderOrHandsOnTheServersExplanation)
{
    // Two adults on the full fare of a flight the sandbox flies, at its fare and taxes.
    const nlohmann::json flight =
        FlightSchedule::flightsBetween(sandbox->sampleData(), sandbox->clock(), "北京", "上海", "2027-01-20").at(0);
    TicketOrderRequest order{.userId = "1", .fromCity = "北京", .toCity = "上海"};
    order.flight = *BookFlightModel::initModelWithDictionary(flight);
    // Checked first because front on an empty list is undefined.
    ASSERT_FALSE(order.flight.seatWithPriceItem.empty());
    order.seat = order.flight.seatWithPriceItem.front();
    // The order relies on the first seat being the full fare class. With another seat the fares
    // worked out below would not be those the test means to send.
    ASSERT_EQ(order.seat.seatCode, "Y");
    order.fares = TicketOrderRules::faresOf(order.flight, order.seat);
    // The two passengers differ only in their id, which is enough to see both in the request.
    for (const char* id : {"101", "102"}) {
        CommonVisitorInfoModel adult;
        adult.addId = id;
        adult.usertype = "1";
        order.values.passengers.push_back(adult);
    }
    order.values.phone = "13800138001";
    // The signed-in user is the same one the order names.
    signIn("1", "1");
    const auto created = addOrder(order);
    ASSERT_TRUE(created.value) << created.failure->localizedDescription;
    EXPECT_FALSE(created.value->empty());
    const nlohmann::json sent = lastParameters("/flightMessage/addorder");
    // Passenger ids travel as one text joined by semicolons.
    EXPECT_EQ(sent["flightuserId"], "101;102");
    EXPECT_EQ(sent["date"], "2027-01-20");
    // The total covers fare and tax for both adults: a fare of 980 with 50 tax would give 2060.
    EXPECT_EQ(sent["totalprice"], ((order.fares.adultFare + order.fares.adultTax) * 2).shortText());

    // A copy of the order that just succeeded, with only the passengers removed, so the refusal
    // can have no other cause.
    TicketOrderRequest noPassengers = order;
    noPassengers.values.passengers.clear();
    const auto refused = addOrder(noPassengers);
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->localizedDescription, "请添加乘机人");
}

TEST_F(AirTicketNetCoreTest, FlightQueryReplyCases)
{
    StubServer stub;
    // From here on requests go to the stub and no longer to the sandbox, so each case decides the
    // exact reply.
    pointAt(stub.port());
    // The key is removed altogether, which is not the same as an empty list of policies.
    nlohmann::json noPolicies = testSeat("Y", 980);
    noPolicies.erase("policyData");
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> flightNumbers;
    };
    // Each row pairs a reply with the flight numbers that must come out of it. A single flight may
    // come as an object instead of a list. A flight with no seats or with an incomplete seat is
    // dropped on its own, while a bad return code or an unreadable msg leaves no flights at all.
    const std::vector<Case> cases = {
        {"two flights in reply order",
         testQueryReply(
             {{{"flights", {testFlight("CA1", {testSeat("Y", 980)}), testFlight("MU2", {testSeat("Y", 650)})}}}}),
         {"CA1", "MU2"}},
        {"a return code other than S",
         testQueryReply({{{"flights", {testFlight("CA1", {testSeat("Y", 1)})}}}}, "F"),
         {}},
        {"one flight as an object with two seats",
         testQueryReply({{{"flights", testFlight("CA3", {testSeat("Y", 980), testSeat("B", 650)})}}}),
         {"CA3"}},
        {"one flight as an object without seats",
         testQueryReply({{{"flights", testFlight("CA3", nlohmann::json::array())}}}),
         {}},
        {"only the first flight item is read",
         testQueryReply({{{"flights", {testFlight("CA4", {testSeat("Y", 1)})}}},
                         {{"flights", {testFlight("CA5", {testSeat("Y", 1)})}}}}),
         {"CA4"}},
        {"a seat without policies drops its flight only",
         testQueryReply({{{"flights", {testFlight("CA6", {noPolicies}), testFlight("CA7", {testSeat("Y", 1)})}}}}),
         {"CA7"}},
        {"no flight items", testQueryReply(nlohmann::json::array()), {}},
        {"a msg that is no JSON text", envelope("not json"), {}},
    };
    for (const auto& c : cases) {
        // The responder keeps a reference to the current case. That holds because the query below
        // waits for its answer before the loop moves on.
        stub.setResponder([&c](const httplib::Request&, httplib::Response& response) {
            response.set_content(c.body, "application/json");
        });
        const auto answer = query("北京", "上海", "2027-01-20");
        // Even the unreadable replies end as a value with an empty list: the envelope itself
        // reported success, so there is no failure to pass on.
        ASSERT_TRUE(answer.value) << c.name;
        // The callback must run exactly once, whatever the reply.
        EXPECT_EQ(answer.calls, 1) << c.name;
        std::vector<std::string> numbers;
        for (const auto& flight : *answer.value)
            numbers.push_back(flight->flightNo);
        EXPECT_EQ(numbers, c.flightNumbers) << c.name;
    }
}

TEST_F(AirTicketNetCoreTest, RefusalsAndBadReplies)
{
    StubServer stub;
    pointAt(stub.port());
    struct Case {
        const char* name;
        std::string body;
        std::string text;
    };
    // The envelope's own text is the fallback. Only a msg that holds JSON with an orderadult
    // explanation replaces it; an empty msg, a plain sentence or none at all does not. A body that
    // is no JSON has no envelope text either, so the general bad-reply text appears.
    const std::vector<Case> cases = {
        {"an explanation in orderadult",
         envelope(nlohmann::json{{"orderadult", "成人票已售完"}}.dump(), "1", "下单失败"), "成人票已售完"},
        {"an empty msg", envelope("", "1", "下单失败"), "下单失败"},
        {"a sentence in msg", envelope("请稍后再试", "1", "下单失败"), "下单失败"},
        {"no msg", envelope(nullptr, "1", "下单失败"), "下单失败"},
        {"a body that is not JSON", "<html>", ServiceError::kBadReplyText},
    };
    for (const auto& c : cases) {
        stub.setResponder([&c](const httplib::Request&, httplib::Response& response) {
            response.set_content(c.body, "application/json");
        });
        // A nearly empty order will do, since the stub gives its reply without looking at the
        // request.
        const auto answer = addOrder({.userId = "1"});
        ASSERT_TRUE(answer.failure) << c.name;
        EXPECT_EQ(answer.failure->localizedDescription, c.text) << c.name;
        EXPECT_EQ(answer.calls, 1) << c.name;
    }

    // This one refusal serves both the flight query and the add-on list below, which must each
    // hand on its text.
    stub.setResponder([](const httplib::Request&, httplib::Response& response) {
        response.set_content(envelope(nullptr, "3", "查询失败"), "application/json");
    });
    const auto refusedQuery = query("北京", "上海", "2027-01-20");
    ASSERT_TRUE(refusedQuery.failure);
    EXPECT_EQ(refusedQuery.failure->localizedDescription, "查询失败");
    // The status is a text in the reply and a number in the failure.
    EXPECT_EQ(refusedQuery.failure->code, 3);

    FlightAnswer<std::vector<AirGuaranteeModel>> addOns;
    AirTicketNetCore::requestAirGuaranteeList(addOns.answered());
    ASSERT_TRUE(waitFor([&] { return addOns.done; }));
    ASSERT_TRUE(addOns.failure);
    EXPECT_EQ(addOns.failure->localizedDescription, "查询失败");
}

} // namespace
