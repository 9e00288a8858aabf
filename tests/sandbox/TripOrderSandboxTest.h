#pragma once

#include "SignedSandboxTest.h"

#include "FlightSchedule.h"
#include "SandboxText.h"

#include <string>

// Signed requests for trip orders: a flight of the sandbox's own schedule and an order of it.
class TripOrderSandboxTest : public SignedSandboxTest {
protected:
    // A flight between Beijing and Shanghai five days on, in the sandbox's own schedule.
    nlohmann::json scheduledFlight()
    {
        return sandbox->withState([this](SandboxState& state) {
            date = state.clock().date(5);
            return FlightSchedule::flightsBetween(state, "北京", "上海", date).at(0);
        });
    }
    static long whole(const nlohmann::json& value) { return static_cast<long>(sandboxWholeNumber(value)); }
    static long seatFare(const nlohmann::json& flight, const std::string& code)
    {
        for (const auto& seat : flight["seatItems"])
            if (seat["seatCode"] == code)
                return whole(seat["parPrice"]);
        return -1;
    }
    // An adult's ticket of a seat class with its taxes.
    static long adultTotal(const nlohmann::json& flight, const std::string& code)
    {
        return seatFare(flight, code) + whole(flight["airportTax"]) + whole(flight["fuelTax"]);
    }
    // The owner's ("1") order of the flight on `date`.
    httplib::Params tripOrder(const nlohmann::json& flight, const std::string& seat, const std::string& passengers,
                              long total, const std::string& addOns = "")
    {
        return {{"userId", "1"},
                {"flightuserId", passengers},
                {"linkPhone", "13800138001"},
                {"date", date},
                {"orgcity", "北京"},
                {"dstcity", "上海"},
                {"flightnumber", flight["flightNo"].get<std::string>()},
                {"seatcode", seat},
                {"insuranceId", addOns},
                {"totalprice", std::to_string(total)}};
    }

    std::string date; // of the flight
};
