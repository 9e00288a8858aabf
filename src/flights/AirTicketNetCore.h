#pragma once

#include "flights/AirGuaranteeModel.h"
#include "flights/BookFlightModel.h"

#include "net/ServiceFailure.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The air-ticket service: flight query, airline and airport name lists, ticket order creation,
// insurance add-ons and the Mall tab's activities. Each call is one POST through the newer request
// core (request header on); exactly one block answers, on the main queue. A refused reply fails
// with the server's code and text.
// A flight query: departure and arrival city names as shown, and the day ("yyyy-MM-dd").
struct FlightQuery {
    std::string fromCity;
    std::string toCity;
    std::string date;
};

class AirTicketNetCore {
public:
    using Flights = std::vector<std::shared_ptr<BookFlightModel>>;
    using PayloadBlock = std::function<void(const nlohmann::json& msg)>;
    using ActivitiesBlock = std::function<void(const std::vector<nlohmann::json>& activities)>;
    using FlightsBlock = std::function<void(const Flights& flights)>;
    using OrderIdBlock = std::function<void(const std::string& orderId)>;
    // No list when an add-on lacks a required key.
    using GuaranteeBlock = std::function<void(const std::optional<std::vector<AirGuaranteeModel>>& list)>;

    // One page of the Mall's activities (ten a page), in reply order.
    static void requestActivityPage(long pageIndex, ActivitiesBlock success, ServiceFailure failed);
    // The flights that have seats, in reply order; an empty list when the reply holds none.
    static void requestQueryTicket(const FlightQuery& query, FlightsBlock success, ServiceFailure failed);
    // Airline records with "lzm" and "flightname".
    static void requestListAirportWithParameters(const nlohmann::json& parameters, PayloadBlock success,
                                                 ServiceFailure failed);
    // Airport records with "szm" and "name".
    static void requestCityListWithParameters(const nlohmann::json& parameters, PayloadBlock success,
                                              ServiceFailure failed);
    // The new order's id; a refusal fails with the server's explanation ("orderadult") when it gives one.
    static void requestAddOrderWithParameters(const nlohmann::json& parameters, OrderIdBlock success,
                                              ServiceFailure failed);
    // Every add-on arrives chosen.
    static void requestAirGuaranteeListWithParameters(const nlohmann::json& parameters, GuaranteeBlock success,
                                                      ServiceFailure failed);

    // The activities of an activity reply's "msg": the elements of a list, none for anything else;
    // nothing when an activity's start or end lies outside any sane date.
    static std::optional<std::vector<nlohmann::json>> activitiesOfPayload(const nlohmann::json& msg);

    // The flights of a query reply's "msg" text (the flight reply itself is JSON in a text), named
    // from the cache's airline and airport names, or from the names given.
    static Flights flightsOfQueryPayload(const nlohmann::json& msg);
    static Flights flightsOfQueryPayload(const nlohmann::json& msg, const std::optional<nlohmann::json>& airlines,
                                         const std::optional<nlohmann::json>& airports);
};
