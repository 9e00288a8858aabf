#pragma once

#include "SignedSandboxTest.h"

#include "FlightSchedule.h"
#include "SandboxText.h"

#include <optional>
#include <string>
#include <utility>

// Signed requests for trip orders: a flight of the sandbox's own schedule and an order of it.
class TripOrderSandboxTest : public SignedSandboxTest {
protected:
    // A flight between Beijing and Shanghai five days on, in the sandbox's own schedule.
    nlohmann::json scheduledFlight()
    {
        return sandbox->withState([this](SandboxState& state) {
            date = state.clock().date(5);
            return FlightSchedule::flightsBetween(state.sampleData(), state.clock(), "北京", "上海", date).at(0);
        });
    }
    // A flight between Beijing and Shanghai from tomorrow on with a seat class of `left` seats, and
    // the class's code; sets `date` to its day.
    std::optional<std::pair<nlohmann::json, std::string>> seatClassWithSeatsLeft(const std::string& left)
    {
        return sandbox->withState([&](SandboxState& state) -> std::optional<std::pair<nlohmann::json, std::string>> {
            for (int day = 1; day < FlightSchedule::kDaysAhead; ++day)
                for (const auto& flight : FlightSchedule::flightsBetween(state.sampleData(), state.clock(), "北京",
                                                                         "上海", state.clock().date(day)))
                    for (const auto& seat : flight["seatItems"])
                        if (seat["seatStatus"] == left) {
                            date = state.clock().date(day);
                            return std::make_pair(flight, seat["seatCode"].get<std::string>());
                        }
            return std::nullopt;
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
    // The caller's order of the flight's seat class for the passengers ("7;8"): `count` adult tickets.
    httplib::Result orderAs(const Caller& caller, const nlohmann::json& flight, const std::string& seat,
                            const std::string& passengers, long count = 1)
    {
        auto order = tripOrder(flight, seat, passengers, count * adultTotal(flight, seat));
        order.erase("userId");
        order.emplace("userId", caller.userId);
        return postAs(caller, "/flightMessage/addorder", order);
    }
    // A frequent traveller with an identity card that the caller adds: its id, or the refusal's text.
    std::string addTraveller(const Caller& caller, const std::string& name, const std::string& number)
    {
        const auto added = postAs(caller, path("addCommonInfoTourist"),
                                  {{"userId", caller.userId},
                                   {"name", name},
                                   {"usertype", "1"},
                                   {"cardtype", "1"},
                                   {"cardname", "二代身份证"},
                                   {"cardno", number},
                                   {"birthday", "1985-01-01"}});
        return succeeded(added) ? sandboxText(envelope(added)["msg"]) : answerOf(added);
    }

    std::string date; // of the flight
};
