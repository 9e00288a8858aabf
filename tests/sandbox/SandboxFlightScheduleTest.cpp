// The flights the sandbox sells: every day the booking calendar offers, and none that has left.
#include "SignedSandboxTest.h"

#include "BookableDays.h"
#include "FlightOrderStore.h"
#include "SandboxClock.h"
#include "SandboxState.h"
#include "SandboxText.h"
#include "calendar/CalendarLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using nlohmann::json;

// Checks which flights the sandbox sells, books, takes payment for and refunds, with its clock
// started at a fixed morning so that written dates and hours can be compared. Searches, bookings,
// payments and refunds go through signed requests, as a client's would, while withState reaches
// into the same running sandbox to move the clock or to add and read orders. The calendar's own
// logic is run on the sandbox's time and its range compared with what the search returns. A test
// that moves the clock must put it back to the morning before it checks what has left.
class SandboxFlightScheduleTest : public SignedSandboxTest {
protected:
    // The tests' literals rest on this start: the 830 they compare with, the first calendar day,
    // and 07:45 and 21:10 as hours before and after it. Moving it means changing them too.
    void SetUp() override
    {
        SignedSandboxTest::SetUp();
        // 08:30 on 2030-03-10.
        startSandbox(*SandboxClock::noonOf("2030-03-10") - 3.5 * 3600);
    }

    // The flights offered from Beijing to Shanghai on a day; null when the day has none.
    json flightsOn(const std::string& date)
    {
        const json reply =
            envelope(postSigned("/flightMessage/allFlightMessageByAV3",
                                {{"orgAirportCode", "北京"}, {"dstAirportCode", "上海"}, {"date", date}}));
        // The msg field holds a second JSON document as text, hence the second parse. With false
        // as the last argument, text that doesn't parse gives a discarded value instead of an
        // exception.
        const json answer = json::parse(sandboxText(reply, "msg"), nullptr, false);
        const json& found = sandboxField(answer, "availableFlightWithPriceAndCommisionReply");
        // Any returnCode but "S" becomes null, which callers tell apart from an array. It also
        // keeps the lookup of the first flightItems entry to successful answers.
        if (sandboxText(found, "returnCode") != "S")
            return json();
        return sandboxField(sandboxField(found, "flightItems")[0], "flights");
    }
};

TEST_F(SandboxFlightScheduleTest, EveryCalendarDayHasFlightsAndNoneThatHasLeft)
{
    const json today = flightsOn("2030-03-10");
    // Looping over null or an empty array would check nothing and pass, so both are ruled out
    // before the loop.
    ASSERT_TRUE(today.is_array());
    EXPECT_FALSE(today.empty());
    // depTime reads as hours and minutes in one number, so 08:30 is 830. A flight leaving at
    // exactly 830 would fail here.
    for (const auto& flight : today)
        EXPECT_GT(sandboxWholeNumber(flight["depTime"]), 830) << flight["flightNo"];

    // The cases sit on both edges of the range: the day before the first, the last day, and the
    // two days after it. The start day counts as one of the 365, so the last is 2031-03-09 and not
    // 2031-03-10.
    struct Case {
        const char* date;
        bool offered;
    };
    // The calendar offers 365 days: 2030-03-10 to 2031-03-09.
    const Case cases[] = {{"2030-03-09", false}, {"2030-04-10", true},  {"2030-12-01", true},
                          {"2031-03-09", true},  {"2031-03-10", false}, {"2031-03-11", false}};
    for (const auto& c : cases) {
        const json flights = flightsOn(c.date);
        EXPECT_EQ(flights.is_array() && !flights.empty(), c.offered) << c.date;
    }
}

// The last day the booking calendar offers is the last day the server sells, and not one day more.
TEST_F(SandboxFlightScheduleTest, TheServerSellsTheDaysTheCalendarOffers)
{
    const double now = sandbox->withState([](SandboxState& state) { return state.clock().now(); });
    CalendarLogic logic;
    // Dates written year first with padded months and days sort as text in calendar order. "9999"
    // is above any of these dates and the empty string below, so the first bookable day replaces
    // both.
    std::string first = "9999", last;
    for (const auto& month : logic.reloadCalendarView(now, std::nullopt, kBookableDays, CalendarType::Lunar))
        for (const auto& day : month)
            if (logic.isBookable(*day)) {
                first = std::min(first, day->toString());
                last = std::max(last, day->toString());
            }
    EXPECT_EQ(first, "2030-03-10");
    EXPECT_TRUE(flightsOn(last).is_array());
    // Adding 86400 seconds to noon lands near the middle of the next day: 2031-03-09 gives
    // 2031-03-10.
    const std::string after = SandboxClock::local(*SandboxClock::noonOf(last) + 86400, "%Y-%m-%d");
    EXPECT_TRUE(flightsOn(after).is_null()) << after;
}

// The flights are fetched with the clock at 05:00, since a search at 08:30 leaves out those
// already gone, and booked after it is back at 08:30.
TEST_F(SandboxFlightScheduleTest, AFlightThatHasLeftCannotBeBooked)
{
    // The day's flights as offered at 05:00: one that has left by 08:30 and one that has not.
    const double morning = *SandboxClock::noonOf("2030-03-10") - 3.5 * 3600;
    sandbox->withState([&](SandboxState& state) { state.clock().setNow(morning - 3.5 * 3600); });
    const json flights = flightsOn("2030-03-10");
    sandbox->withState([&](SandboxState& state) { state.clock().setNow(morning); });
    json left, later;
    for (const auto& flight : flights) {
        // The slot is a reference, so the assignment fills left or later itself, and only with the
        // first flight of each kind. One leaving at exactly 830 counts as later.
        json& slot = sandboxWholeNumber(flight["depTime"]) < 830 ? left : later;
        if (slot.is_null())
            slot = flight;
    }
    ASSERT_FALSE(left.is_null());
    ASSERT_FALSE(later.is_null());

    const auto traveller = signedInAs("1");
    // Booked at its fare, whatever departure time the caller names.
    const auto book = [&](const json& flight) {
        // The total is both taxes plus the par price of seat Y: taxes of 50 and 20 with a price of
        // 800 would be sent as "870".
        long total = sandboxWholeNumber(flight["airportTax"]) + sandboxWholeNumber(flight["fuelTax"]);
        for (const auto& seat : flight["seatItems"])
            if (seat["seatCode"] == "Y")
                total += sandboxWholeNumber(seat["parPrice"]);
        return envelope(postSigned("/flightMessage/addorder",
                                   {{"userId", "1"},
                                    {"flightuserId", "101"},
                                    {"linkPhone", "13800138001"},
                                    {"date", "2030-03-10"},
                                    {"orgcity", "北京"},
                                    {"dstcity", "上海"},
                                    {"flightnumber", sandboxText(flight, "flightNo")},
                                    {"seatcode", "Y"},
                                    {"dettime", "21:10"},
                                    {"totalprice", std::to_string(total)}},
                                   false, traveller));
    };
    EXPECT_NE(sandboxText(book(left), "msg").find("该航班已不可预订"), std::string::npos);
    // The same request with a flight still to leave succeeds, which ties the refusal above to the
    // departure and not to a malformed booking.
    const json booked = book(later);
    EXPECT_EQ(sandboxText(booked, "resultCode"), "0") << booked.dump();
}

// A flight that left earlier today can no longer be paid for, nor its tickets refunded: the server
// says why, and the order stays as it was.
TEST_F(SandboxFlightScheduleTest, AFlightThatHasLeftIsNeitherPaidNorRefunded)
{
    const auto traveller = signedInAs("1");
    // Orders go straight into the store, because a booking request for a departed flight is
    // refused. The id that comes back is what pay, refund and statusOf take.
    const auto orderLeaving = [&](const char* dettime, int status) {
        return sandbox->withState([&](SandboxState& state) {
            return state.store<FlightOrderStore>().add({{"userid", "1"},
                                                        {"orderstatus", status},
                                                        {"date", "2030-03-10"},
                                                        {"dettime", dettime},
                                                        {"totalprice", "1290"},
                                                        {"creattime", state.clock().now() * 1000.0},
                                                        {"flightuser", json::array()}});
        });
    };
    const auto statusOf = [&](const std::string& id) {
        return sandbox->withState([&](SandboxState& state) {
            return sandboxWholeNumber(state.store<FlightOrderStore>().find(id)->at("orderstatus"));
        });
    };
    const auto pay = [&](const std::string& id) {
        return envelope(postSigned("/pay/doWeChatRequest", {{"policyNo", id}, {"payType", "0"}, {"price", "1290"}},
                                   false, traveller));
    };
    const auto refund = [&](const std::string& id) {
        // The refund request names the order by its id and by its orderno, so the latter is read
        // from the stored order first.
        const std::string number = sandbox->withState(
            [&](SandboxState& state) { return sandboxText(*state.store<FlightOrderStore>().find(id), "orderno"); });
        return envelope(postSigned("/tripOrder/deletepicket",
                                   {{"outOrderNo", id}, {"liantuoOrderNo", number}, {"actionType", "1"}}, false,
                                   traveller));
    };

    const std::string left = orderLeaving("07:45", 0);
    const json refused = pay(left);
    EXPECT_EQ(refused["resultCode"], "702");
    EXPECT_EQ(refused["resultMsg"], "航班已起飞,无法支付");
    EXPECT_EQ(pay(orderLeaving("21:10", 0))["resultCode"], "0");

    // Status 1 is the state a refund starts from: it stays 1 when refused for the 07:45 flight and
    // becomes 2 for the 21:10 one.
    const std::string flown = orderLeaving("07:45", 1);
    const json kept = refund(flown);
    EXPECT_EQ(kept["resultCode"], "1");
    EXPECT_EQ(kept["resultMsg"], "航班已起飞,无法退票");
    EXPECT_EQ(statusOf(flown), 1);
    const std::string later = orderLeaving("21:10", 1);
    EXPECT_EQ(refund(later)["resultCode"], "0");
    EXPECT_EQ(statusOf(later), 2);
}

} // namespace
