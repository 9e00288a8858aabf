#pragma once

#include "flights/AirGuaranteeModel.h"
#include "flights/BookFlightModel.h"
#include "flights/BookSeatWithPriceItem.h"
#include "flights/MallActivity.h"
#include "flights/TicketOrderValues.h"

#include "net/ServiceAnswer.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The air-ticket service: flight query, airline and airport name lists, ticket order creation,
// insurance add-ons and the Mall tab's activities. Each call is one POST through the newer request
// core (request header on); it answers once, on the main queue. A refused reply fails with the
// server's code and text.
// A flight query: departure and arrival city names as shown, and the day ("yyyy-MM-dd").
struct FlightQuery {
    std::string fromCity;
    std::string toCity;
    std::string date;
};

// A new ticket order: who books it, the route's city names as shown, the flight and seat chosen,
// what was put into the form and the seat's fares.
struct TicketOrderRequest {
    std::string userId = {};
    std::string fromCity = {};
    std::string toCity = {};
    BookFlightModel flight = {};
    BookSeatWithPriceItem seat = {};
    TicketOrderValues values = {};
    TicketFares fares = {};
};

class AirTicketNetCore {
public:
    using Flights = std::vector<std::shared_ptr<BookFlightModel>>;
    // The "msg" payload of a name list.
    using PayloadAnswer = ServiceAnswer<nlohmann::json>;

    // One page of the Mall's activities (ten a page), in reply order.
    static void requestActivityPage(long pageIndex, ServiceAnswer<std::vector<MallActivity>> answer);
    // The flights that have seats, in reply order; an empty list when the reply holds none.
    static void requestQueryTicket(const FlightQuery& query, ServiceAnswer<Flights> answer);
    // Airline records with "lzm" and "flightname".
    static void requestListAirport(PayloadAnswer answer);
    // Airport records with "szm" and "name".
    static void requestCityList(PayloadAnswer answer);
    // The new order's id; a refusal fails with the server's explanation ("orderadult") when it gives one.
    static void requestAddOrder(const TicketOrderRequest& order, ServiceAnswer<std::string> answer);
    // Every add-on arrives chosen; a list with an add-on that lacks a required key is an unreadable
    // model.
    static void requestAirGuaranteeList(ServiceAnswer<std::vector<AirGuaranteeModel>> answer);

    // The parameters an order creation sends: the chosen add-ons and the passengers joined by ";",
    // "policyId" only when the seat has a fare policy.
    static nlohmann::json orderParameters(const TicketOrderRequest& order);

    // The flights of a query reply's "msg" text (the flight reply itself is JSON in a text), named
    // from the cache's airline and airport names, or from the names given.
    static Flights flightsOfQueryPayload(const nlohmann::json& msg);
    static Flights flightsOfQueryPayload(const nlohmann::json& msg, const std::optional<nlohmann::json>& airlines,
                                         const std::optional<nlohmann::json>& airports);
};
