// Seats and unpaid trip orders, over real HTTP with a client that signs as the application does: a
// person is booked once on a flight, a user holds few unpaid orders at once, an unpaid order holds its
// seats for a bounded time and then lapses, and the flight query counts the seats the open orders hold.
#include "TripOrderSandboxTest.h"

#include "FlightOrderStore.h"
#include "FlightSchedule.h"
#include "SandboxClock.h"
#include "SandboxText.h"
#include "TravellerLookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace {

using nlohmann::json;

class SandboxSeatHoldsTest : public TripOrderSandboxTest {
protected:
    void SetUp() override
    {
        SignedSandboxTest::SetUp();
        // The server's clock stands at ten in the morning and moves only when the test moves it.
        sandbox->stop();
        startSandbox(*SandboxClock::noonOf("2030-03-10") - 2 * 3600.0);
        owner = signedInAs("1");
    }

    // A flight from Beijing to Shanghai `days` on with five or more full-fare economy seats left; sets
    // `date` to its day.
    json flightIn(int days)
    {
        return sandbox->withState([&](SandboxState& state) {
            date = state.clock().date(days);
            for (const auto& flight :
                 FlightSchedule::flightsBetween(state.sampleData(), state.clock(), "北京", "上海", date))
                for (const auto& seat : flight["seatItems"])
                    if (seat["seatCode"] == "Y" && (seat["seatStatus"] == "A" || whole(seat["seatStatus"]) >= 5))
                        return flight;
            return json();
        });
    }
    // The owner books the passengers ("101;102") on the flight's full-fare economy seats.
    std::string book(const json& flight, const std::string& passengers, long count = 1)
    {
        return orderRefusal(orderAs(owner, flight, "Y", passengers, count));
    }
    void lapse()
    {
        sandbox->withState([](SandboxState& state) { state.clock().advance(FlightOrderStore::kUnpaidHoldSeconds); });
    }
    // The seats left of a seat class as the flight query reports them.
    std::string seatsReported(const json& flight, const std::string& seatCode)
    {
        const json reply =
            envelope(postSigned("/flightMessage/allFlightMessageByAV3",
                                {{"orgAirportCode", "北京"}, {"dstAirportCode", "上海"}, {"date", date}}));
        const json answer = json::parse(sandboxText(reply, "msg"), nullptr, false);
        for (const auto& reported : answer["availableFlightWithPriceAndCommisionReply"]["flightItems"][0]["flights"])
            if (reported["flightNo"] == flight["flightNo"])
                for (const auto& seat : reported["seatItems"])
                    if (seat["seatCode"] == seatCode)
                        return sandboxText(seat, "seatStatus");
        return "none";
    }

    Caller owner;
};

TEST_F(SandboxSeatHoldsTest, APersonIsBookedOnceOnAFlight)
{
    const json flight = flightIn(5);
    const auto held = [&] {
        return sandbox->withState([&](SandboxState& state) {
            return state.store<FlightOrderStore>().seatsHeld(date, flight["flightNo"], "Y");
        });
    };
    const auto bookAs = [&](const Caller& caller, const std::string& passengers, long count = 1) {
        return orderAs(caller, flight, "Y", passengers, count);
    };
    // Booked again by the same user, the person's new order replaces the earlier one: the same
    // booking, so the earlier one is deleted (it holds no seat, is not listed and cannot be paid).
    std::vector<std::string> made;
    for (int i = 0; i < 9; ++i) {
        const auto answer = bookAs(owner, "101");
        ASSERT_EQ(orderRefusal(answer), "") << i;
        made.push_back(sandboxText(envelope(answer)["msg"]));
    }
    EXPECT_EQ(held(), 1u);
    std::vector<std::string> listed;
    const auto unpaid = envelope(postAs(owner, path("getTripOrder"), {{"userId", owner.userId}, {"status", "0"}}));
    for (const auto& order : unpaid["msg"])
        listed.push_back(sandboxText(order, "id"));
    EXPECT_NE(std::find(listed.begin(), listed.end(), made.back()), listed.end()) << unpaid.dump();
    for (size_t i = 0; i + 1 < made.size(); ++i)
        EXPECT_EQ(std::find(listed.begin(), listed.end(), made[i]), listed.end()) << made[i] << " is listed";
    const std::string total = std::to_string(adultTotal(flight, "Y"));
    EXPECT_EQ(answerOf(postAs(owner, path("doWeChatRequest"),
                              {{"policyNo", made.front()}, {"payType", "0"}, {"price", total}})),
              "订单不存在");
    EXPECT_TRUE(succeeded(
        postAs(owner, path("doWeChatRequest"), {{"policyNo", made.back()}, {"payType", "0"}, {"price", total}})));

    // Another user books the same person (one name on one card) on it: refused, alone or beside another.
    const Caller guide = signedInAs("2");
    const auto same = postAs(guide, path("addPolicyUserTegether"),
                             {{"userid", "2"},
                              {"name", "王小明"},
                              {"docType", "01"},
                              {"docNo", "110105199003071239"},
                              {"birthDate", "1990-03-07"}});
    ASSERT_TRUE(succeeded(same)) << answerOf(same);
    const std::string sameId = sandboxText(envelope(same)["msg"]["id"]);
    for (const auto& [passengers, count] : std::vector<std::pair<std::string, long>>{{sameId, 1}, {"311;" + sameId, 2}})
        EXPECT_EQ(orderRefusal(bookAs(guide, passengers, count)), "该乘机人已预订该航班") << passengers;
    EXPECT_EQ(held(), 1u);
    // Another flight is another booking.
    EXPECT_EQ(book(flightIn(6), "101"), "");
}

// One person is one person however their name is spaced or their number's check character is cased:
// kept in one form, and booked once on a flight, from any account.
TEST_F(SandboxSeatHoldsTest, ANameSpacedOrANumberCasedOtherwiseIsTheSamePerson)
{
    const json flight = flightIn(5);
    const auto bookAs = [&](const Caller& caller, const std::string& passengers, long count = 1) {
        return orderRefusal(orderAs(caller, flight, "Y", passengers, count));
    };
    const std::string booked = addTraveller(owner, "赵六", "11010519850101016X");
    ASSERT_EQ(bookAs(owner, booked), "");

    struct Case {
        const char* name;
        const char* number;
        const char* keptName; // as the traveller list answers it
    };
    const Case cases[] = {
        {"赵六 ", "11010519850101016X", "赵六"},
        {"赵 六", "11010519850101016X", "赵六"},
        {"\u3000赵\u3000\u3000六", "11010519850101016X", "赵六"},
        {"赵六", "11010519850101016x", "赵六"},
        {" 赵  六 ", "11010519850101016x", "赵六"},
    };
    const Caller guide = signedInAs("2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + c.number);
        // Kept in the one form...
        const std::string mine = addTraveller(owner, c.name, c.number);
        const std::string theirs = addTraveller(guide, c.name, c.number);
        sandbox->withState([&](SandboxState& state) {
            const auto kept = sandboxTravellerOf(state, "2", theirs);
            ASSERT_TRUE(kept);
            EXPECT_EQ(sandboxText(*kept, "name"), c.keptName);
            EXPECT_EQ(sandboxText(*kept, "cardno"), "11010519850101016X");
        });
        // ...and one person: not twice in one order, and not booked again by another account.
        EXPECT_EQ(bookAs(owner, booked + ";" + mine, 2), "同一乘机人不能重复预订");
        EXPECT_EQ(bookAs(guide, theirs), "该乘机人已预订该航班");
    }
}

TEST_F(SandboxSeatHoldsTest, UnpaidOrdersAreFewAndLapseWithTheirSeats)
{
    const size_t samples =
        sandbox->withState([](SandboxState& state) { return state.store<FlightOrderStore>().unpaidOf("1"); });
    std::vector<std::string> made;
    std::string refusal;
    for (int day = 1; day < FlightSchedule::kDaysAhead && refusal.empty(); ++day) {
        const json flight = flightIn(day);
        const auto answer = orderAs(owner, flight, "Y", "101");
        refusal = orderRefusal(answer);
        if (refusal.empty())
            made.push_back(sandboxText(envelope(answer)["msg"]));
    }
    EXPECT_EQ(refusal, "未支付的订单过多，请先支付或删除");
    EXPECT_EQ(samples + made.size(), 5u);

    // Half an hour on, the orders hold nothing: they cannot be paid, and new ones can be made.
    const json flight = flightIn(1);
    const std::string total = std::to_string(adultTotal(flight, "Y"));
    const auto hold =
        postAs(owner, path("doWeChatRequest"), {{"policyNo", made.front()}, {"payType", "0"}, {"price", total}});
    EXPECT_TRUE(succeeded(hold)) << answerOf(hold);
    lapse();
    const auto lapsed =
        postAs(owner, path("doWeChatRequest"), {{"policyNo", made.front()}, {"payType", "0"}, {"price", total}});
    EXPECT_EQ(envelope(lapsed)["resultCode"], "701");
    EXPECT_EQ(answerOf(lapsed), "订单已失效");
    EXPECT_EQ(book(flight, "101"), "");
}

TEST_F(SandboxSeatHoldsTest, TheFlightQueryCountsTheSeatsOpenOrdersHold)
{
    // A seat class with three seats left, and three passengers to fly.
    const auto found = seatClassWithSeatsLeft("3");
    ASSERT_TRUE(found);
    const auto& [flight, seat] = *found;
    EXPECT_EQ(seatsReported(flight, seat), "3");
    ASSERT_EQ(orderRefusal(orderAs(owner, flight, seat, "101;102", 2)), "");
    EXPECT_EQ(seatsReported(flight, seat), "1");
    // The seat left is bookable, and then none is reported.
    ASSERT_EQ(orderRefusal(orderAs(owner, flight, seat, "301")), "");
    EXPECT_EQ(seatsReported(flight, seat), "0");
    lapse();
    EXPECT_EQ(seatsReported(flight, seat), "3");
}

} // namespace
