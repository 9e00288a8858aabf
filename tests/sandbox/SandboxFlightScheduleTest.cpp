// The flights the sandbox sells: every day the booking calendar offers, and none that has left.
#include "SignedSandboxTest.h"

#include "SandboxClock.h"
#include "SandboxText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

class SandboxFlightScheduleTest : public SignedSandboxTest {
protected:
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
        const json answer = json::parse(sandboxText(reply, "msg"), nullptr, false);
        const json& found = sandboxField(answer, "availableFlightWithPriceAndCommisionReply");
        if (sandboxText(found, "returnCode") != "S")
            return json();
        return sandboxField(sandboxField(found, "flightItems")[0], "flights");
    }
};

TEST_F(SandboxFlightScheduleTest, EveryCalendarDayHasFlightsAndNoneThatHasLeft)
{
    const json today = flightsOn("2030-03-10");
    ASSERT_TRUE(today.is_array());
    EXPECT_FALSE(today.empty());
    for (const auto& flight : today)
        EXPECT_GT(sandboxWholeNumber(flight["depTime"]), 830) << flight["flightNo"];

    struct Case {
        const char* date;
        bool offered;
    };
    const Case cases[] = {
        {"2030-03-09", false}, {"2030-04-10", true}, {"2030-12-01", true}, {"2031-03-10", true}, {"2031-03-11", false}};
    for (const auto& c : cases) {
        const json flights = flightsOn(c.date);
        EXPECT_EQ(flights.is_array() && !flights.empty(), c.offered) << c.date;
    }
}

TEST_F(SandboxFlightScheduleTest, AFlightThatHasLeftCannotBeBooked)
{
    // The day's flights as offered at 05:00: one that has left by 08:30 and one that has not.
    const double morning = *SandboxClock::noonOf("2030-03-10") - 3.5 * 3600;
    sandbox->withState([&](SandboxState& state) { state.clock().setNow(morning - 3.5 * 3600); });
    const json flights = flightsOn("2030-03-10");
    sandbox->withState([&](SandboxState& state) { state.clock().setNow(morning); });
    json left, later;
    for (const auto& flight : flights) {
        json& slot = sandboxWholeNumber(flight["depTime"]) < 830 ? left : later;
        if (slot.is_null())
            slot = flight;
    }
    ASSERT_FALSE(left.is_null());
    ASSERT_FALSE(later.is_null());

    const auto traveller = signedInAs("1");
    // Booked at its fare, whatever departure time the caller names.
    const auto book = [&](const json& flight) {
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
    const json booked = book(later);
    EXPECT_EQ(sandboxText(booked, "resultCode"), "0") << booked.dump();
}

} // namespace
