// The flights module: the flight city list, airline and airport names, the flight query over the
// route table (FlightSchedule), the insurance add-ons, ticket order creation, and the trip orders of
// each user (list by state; deletion and refund of the caller's own orders). Sample trip orders in
// every state are made at start.
#include "FlightOrderStore.h"
#include "FlightSchedule.h"
#include "PeopleStore.h"
#include "SandboxServer.h"
#include "SandboxText.h"
#include "TravellerLookup.h"
#include "TripOrderPricing.h"

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace {

using nlohmann::json;

// The order handlers and the seeding step in flightModule reach the orders through this one
// accessor, so sample orders and orders placed later are listed, deleted and refunded alike.
FlightOrderStore& tripOrders(SandboxState& state)
{
    return state.store<FlightOrderStore>();
}

// Drops empty parts: "3;;5;" split at ';' gives "3" and "5", and a text that is empty or holds
// just separators gives an empty list, which the callers read as "nothing chosen".
std::vector<std::string> splitFlightList(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == separator) {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part has no separator behind it, so the loop has not stored it yet.
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

SandboxReply flightCities(const SandboxRequest&, SandboxState& state)
{
    const json& airports = state.data("flights/cities");
    if (!airports.is_array())
        return SandboxReply::failure("600", "暂无数据");
    // The data lists airports; the picker lists cities: one record per city, its first airport's
    // code standing for the city (flights are found by city, from any of its airports).
    json cities = json::array();
    for (const auto& airport : airports) {
        const std::string city = sandboxText(airport, "city");
        // The search runs over the records already kept, so the first airport of a city in data
        // order wins and the cities keep the order of the data.
        const bool listed = std::any_of(cities.begin(), cities.end(),
                                        [&](const json& known) { return sandboxText(known, "city") == city; });
        if (!listed)
            cities.push_back(airport);
    }
    return SandboxReply::ok(cities);
}

SandboxReply airlineNames(const SandboxRequest&, SandboxState& state)
{
    return SandboxReply::ok(state.data("flights/airlines"));
}

SandboxReply airportNames(const SandboxRequest&, SandboxState& state)
{
    // Unlike the city list, nothing is merged here: a city with two airports gives two entries,
    // each cut down to its code and name.
    json airports = json::array();
    for (const auto& city : state.data("flights/cities"))
        airports.push_back(json{{"szm", sandboxText(city, "szm")}, {"name", sandboxText(city, "name")}});
    return SandboxReply::ok(airports);
}

// The reply of the flight query: the flight reply itself as JSON in the "msg" text.
SandboxReply queryFlights(const SandboxRequest& request, SandboxState& state)
{
    const json flights = FlightSchedule::flightsBetween(state, request.param("orgAirportCode"),
                                                        request.param("dstAirportCode"), request.param("date"));
    json reply;
    // "No flights" is reported inside the flight reply, as return code "F"; the outer reply is ok
    // in both cases, so a caller has to look at "returnCode" and not just at the outer result.
    if (flights.is_null())
        reply = {{"returnCode", "F"}, {"returnMessage", "该日期暂无航班"}};
    else
        reply = {{"returnCode", "S"}, {"flightItems", json::array({json{{"flights", flights}}})}};
    // dump() turns the object into a text, so the caller parses JSON twice: once for the outer
    // reply and once for this text.
    return SandboxReply::ok(json{{"availableFlightWithPriceAndCommisionReply", reply}}.dump());
}

SandboxReply airProducts(const SandboxRequest&, SandboxState& state)
{
    return SandboxReply::ok(state.data("flights/addons"));
}

// A refused order: the explanation in "orderadult" of an object sent as a text in "msg".
SandboxReply orderRefused(const std::string& explanation)
{
    return SandboxReply::failure("1", "下单失败", json{{"orderadult", explanation}}.dump());
}

// A passenger of a new order: one of the caller's own frequent travellers or insured persons of that
// id; null when the caller keeps none.
json orderPassenger(SandboxState& state, const std::string& userId, const std::string& personId, double now)
{
    // The defaults hold for both kinds of person; "usertype" stays "1" for an insured person,
    // while a traveller's own value replaces it below.
    json passenger = {{"id", personId}, {"addtime", now * 1000.0}, {"ticketno", ""}, {"usertype", "1"}};
    // Travellers are looked up first, so an id known in both places gives the traveller.
    if (const auto traveller = sandboxTravellerOf(state, userId, personId)) {
        for (const char* key : {"name", "cardno", "cardtype", "cardname", "usertype", "birthday"})
            passenger[key] = sandboxText(*traveller, key);
    } else if (const json* person = state.store<PeopleStore>().person(userId, personId)) {
        // Insured-person records use other key names, so each one is mapped by hand to the
        // passenger's names: "docNo" becomes "cardno", "docType" becomes "cardtype".
        passenger["name"] = sandboxText(*person, "name");
        passenger["cardno"] = sandboxText(*person, "docNo");
        passenger["cardtype"] = sandboxText(*person, "docType");
        passenger["birthday"] = sandboxText(*person, "birthDate");
    } else {
        return nullptr;
    }
    return passenger;
}

// Puts a semicolon between the parts and none at the ends: "20" and "35" give "20;35", and an
// empty list gives an empty text.
std::string joinedTexts(const std::vector<std::string>& parts)
{
    std::string joined;
    for (const auto& part : parts)
        joined += (joined.empty() ? "" : ";") + part;
    return joined;
}

// Runs every check before it touches the store, which the last line alone changes, so a refused
// order leaves nothing behind. The sign-in check comes first because the passengers are looked up
// among the caller's own people.
SandboxReply addOrder(const SandboxRequest& request, SandboxState& state)
{
    const std::string userId = request.param("userId");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    const auto passengerIds = splitFlightList(request.param("flightuserId"), ';');
    if (passengerIds.empty())
        return orderRefused("请添加乘机人");
    if (request.param("linkPhone").empty())
        return orderRefused("请填写联系人手机号");
    const std::string date = request.param("date");
    bool bookable = false;
    // Tries the offsets 0 to kDaysAhead - 1 and stops at the first hit. The dates are compared as
    // texts, so the caller must send the form that the clock writes.
    for (int day = 0; day < FlightSchedule::kDaysAhead && !bookable; ++day)
        bookable = state.clock().date(day) == date;
    // departed() is asked just for a date that passed the loop above, since || stops at the first
    // true operand.
    if (!bookable || FlightSchedule::departed(state, date, request.param("dettime")))
        return orderRefused("该航班已不可预订");
    json passengers = json::array();
    // One unknown id refuses the whole order; passengers found before it are dropped with the
    // local array.
    for (const auto& id : passengerIds) {
        json passenger = orderPassenger(state, userId, id, state.clock().now());
        if (passenger.is_null())
            return orderRefused("乘机人不存在");
        passengers.push_back(std::move(passenger));
    }
    // The total is the sandbox's own; a caller's total that differs is refused, never kept.
    const auto priced = tripOrderPrice(state, request, passengers);
    // The pricing result holds either a refusal text or a price, so once the text is ruled out
    // std::get below cannot throw.
    if (const auto* refusal = std::get_if<std::string>(&priced))
        return orderRefused(*refusal);
    const auto& price = std::get<TripOrderPrice>(priced);
    // The totals are compared as texts: for a total of 1280, "01280" is refused although the
    // number is equal.
    if (request.param("totalprice") != std::to_string(price.total))
        return orderRefused("订单金额不正确");

    json order = json::object();
    // These fields are stored as sent; the amounts further down come from the computed price
    // instead.
    for (const char* key : {"flightnumber", "mailingaddress", "invoice", "courier", "timelong", "dettime", "arrtime",
                            "orgcity", "dstcity", "orgflight", "dstflight", "airline", "iseat", "username"})
        order[key] = request.param(key);
    order["userid"] = userId;
    // A new order starts in state 0, so the order list shows it under status "0". refundTickets
    // accepts state 1 alone, so a new order cannot be refunded yet.
    order["paytype"] = 0;
    order["orderstatus"] = 0;
    order["isreimbursement"] = request.param("isreimbursement") == "1";
    order["contactphone"] = request.param("linkPhone");
    order["orgairport"] = request.param("depCode");
    order["dstairport"] = request.param("arrCode");
    order["price"] = std::to_string(price.adultFare);
    order["jjranyouprice"] = std::to_string(price.adultTax);
    // The child fare is optional and becomes an empty text when there is none, while the child tax
    // is written in either case.
    order["childprice"] = price.childFare ? std::to_string(*price.childFare) : std::string();
    order["childjjranyouprice"] = std::to_string(price.childTax);
    order["totalprice"] = std::to_string(price.total);
    // Whether insurance was bought follows from the priced add-ons, not from the request;
    // "productplanid" below keeps to the same test, so an insurance id without a priced add-on is
    // not stored.
    order["isbuyinsurance"] = price.addOnPrices.empty() ? "0" : "1";
    order["policyprice"] = joinedTexts(price.addOnPrices);
    order["shippingspace"] = request.param("seatcode");
    order["policyid"] = request.param("policyId");
    order["productplanid"] = price.addOnPrices.empty() ? std::string() : request.param("insuranceId");
    order["date"] = date;
    order["departuretime"] = date + " " + request.param("dettime");
    order["arrivaltime"] = date + " " + request.param("arrtime");
    order["creattime"] = state.clock().now() * 1000.0;
    order["flightuserid"] = request.param("flightuserId");
    order["refundticket"] = "";
    order["flightuser"] = passengers;
    return SandboxReply::ok(tripOrders(state).add(std::move(order)));
}

SandboxReply tripOrderList(const SandboxRequest& request, SandboxState& state)
{
    const std::string userId = request.param("userId");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    const std::string status = request.param("status");
    // Letting just these three texts through also means that std::stol below gets a number and
    // cannot throw.
    if (status != "0" && status != "1" && status != "2")
        return SandboxReply::failure("1", "订单状态不正确");
    const auto orders = tripOrders(state).ordersOf(userId, std::stol(status));
    if (orders.empty())
        return SandboxReply::failure("600", "暂无数据");
    return SandboxReply::ok(json(orders));
}

// The caller's own trip order of that id; another user's order is as unknown as a missing one.
json* ownTripOrder(const SandboxRequest& request, SandboxState& state, const std::string& orderId)
{
    // The pointer leads into the store, not to a copy, which is what lets refundTickets hand the
    // order back to be changed. It is tested for null before the owner is read, and the owner is
    // compared with request.userId rather than with a "userId" parameter.
    json* order = tripOrders(state).find(orderId);
    return order && isSignedIn(request.userId) && sandboxText(*order, "userid") == request.userId ? order : nullptr;
}

SandboxReply deleteTripOrders(const SandboxRequest& request, SandboxState& state)
{
    // Order ids are separated by commas here, while the passenger ids of a new order are separated
    // by semicolons.
    const auto ids = splitFlightList(request.param("id"), ',');
    if (ids.empty())
        return SandboxReply::failure("1", "请选择要删除的订单");
    // All ids are checked before anything is removed, so a list with one unknown id deletes none
    // of the orders.
    for (const auto& id : ids)
        if (!ownTripOrder(request, state, id))
            return SandboxReply::failure("1", "订单不存在");
    tripOrders(state).remove(request.userId, ids);
    return SandboxReply::ok();
}

SandboxReply refundTickets(const SandboxRequest& request, SandboxState& state)
{
    // Both numbers must belong together: "outOrderNo" finds the order, and "liantuoOrderNo" must
    // equal its "orderno".
    json* order = ownTripOrder(request, state, request.param("outOrderNo"));
    if (!order || sandboxText(*order, "orderno") != request.param("liantuoOrderNo"))
        return SandboxReply::failure("1", "订单不存在");
    if (sandboxWholeNumber(sandboxField(*order, "orderstatus")) != 1)
        return SandboxReply::failure("1", "该订单不能退票");
    // The date and time come from the stored order, so the caller cannot shift the departure by
    // sending other values.
    if (FlightSchedule::departed(state, sandboxText(*order, "date"), sandboxText(*order, "dettime")))
        return SandboxReply::failure("1", "航班已起飞,无法退票");
    const std::string reason = request.param("actionType");
    // Accepts one or more ASCII digits: "3" passes, while "-1", "3a" and an empty text are
    // refused.
    if (reason.empty() || reason.find_first_not_of("0123456789") != std::string::npos)
        return SandboxReply::failure("1", "请选择退票原因");
    tripOrders(state).requestRefund(*order);
    return SandboxReply::ok(nullptr, "退票申请已提交");
}

// Some handlers are registered under a path and others under a key name, so renaming either kind
// cuts off the callers that use it.
void addRoutes(SandboxServer& server)
{
    server.addSignedEndpointForKey("getFlightLocationPort", flightCities);
    server.addSignedEndpoint("/flightMessage/selectflightlzm", airlineNames);
    server.addSignedEndpoint("/flightMessage/selectfiguretwo", airportNames);
    server.addSignedEndpoint("/flightMessage/allFlightMessageByAV3", queryFlights);
    server.addSignedEndpoint("/guaranteeProduct/getAirProduct", airProducts);
    server.addSignedEndpoint("/flightMessage/addorder", addOrder);
    server.addSignedEndpointForKey("getTripOrder", tripOrderList);
    server.addSignedEndpointForKey("deleteTripOrder", deleteTripOrders);
    server.addSignedEndpointForKey("deletepicket", refundTickets);
}

} // namespace

// Bundles the module's name, its seeding step and its route registration. The seeding step ignores
// its text argument, as the sample trip orders need nothing but the state.
SandboxModule flightModule()
{
    return {"flights",
            [](SandboxState& state, const std::string&) { tripOrders(state).seed(state.data("flights/tripOrders")); },
            addRoutes};
}
