// The flights module: the flight city list, airline and airport names, the flight query over the
// route table (FlightSchedule), the insurance add-ons, ticket order creation, and the trip orders of
// each user (list by state; deletion and refund of the caller's own orders). Sample trip orders in
// every state are made at start.
#include "FlightOrderStore.h"
#include "FlightSchedule.h"
#include "PeopleStore.h"
#include "SandboxPersonNames.h"
#include "SandboxPurchaseRules.h"
#include "SandboxServer.h"
#include "SandboxStoredTexts.h"
#include "SandboxText.h"
#include "SandboxValidation.h"
#include "TravellerLookup.h"
#include "TripOrderPricing.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using nlohmann::json;

// A passenger younger than this on the flight's day travels on a child ticket.
constexpr int kChildUnderYears = 12;
// The unpaid orders (not lapsed) a user may have at once.
constexpr size_t kMostUnpaidTripOrders = 5;

FlightOrderStore& tripOrders(SandboxState& state)
{
    return state.store<FlightOrderStore>();
}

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
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

SandboxReply flightCities(const SandboxRequest&, const SandboxReadView& view)
{
    const json& airports = view.data("flights/cities");
    if (!airports.is_array())
        return SandboxReply::failure("600", "暂无数据");
    // The data lists airports; the picker lists cities: one record per city, its first airport's
    // code standing for the city (flights are found by city, from any of its airports).
    json cities = json::array();
    for (const auto& airport : airports) {
        const std::string city = sandboxText(airport, "city");
        const bool listed = std::any_of(cities.begin(), cities.end(),
                                        [&](const json& known) { return sandboxText(known, "city") == city; });
        if (!listed)
            cities.push_back(airport);
    }
    return SandboxReply::ok(cities);
}

SandboxReply airlineNames(const SandboxRequest&, const SandboxReadView& view)
{
    return SandboxReply::ok(view.data("flights/airlines"));
}

SandboxReply airportNames(const SandboxRequest&, const SandboxReadView& view)
{
    json airports = json::array();
    for (const auto& city : view.data("flights/cities"))
        airports.push_back(json{{"szm", sandboxText(city, "szm")}, {"name", sandboxText(city, "name")}});
    return SandboxReply::ok(airports);
}

// The seats a seat class has left on the flight: its count less those the open orders hold; an "A"
// has plenty.
std::optional<long> seatsLeft(const json& seat, const std::map<std::string, size_t>& held)
{
    const std::string status = sandboxText(seat, "seatStatus");
    if (status.empty() || status.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const auto taken = held.find(sandboxText(seat, "seatCode"));
    return std::max(0L, std::stol(status) - static_cast<long>(taken == held.end() ? 0 : taken->second));
}

// The reply of the flight query: the flight reply itself as JSON in the "msg" text. Each seat class
// counts the seats left once the committed open orders' are taken.
SandboxReply queryFlights(const SandboxRequest& request, const SandboxReadView& view)
{
    const std::string date = request.param("date");
    json flights = FlightSchedule::flightsBetween(view.sampleData(), view.clock(), request.param("orgAirportCode"),
                                                  request.param("dstAirportCode"), date);
    if (flights.is_array())
        for (auto& flight : flights) {
            const auto held = FlightOrderStore::committedSeatsHeld(view, date, sandboxText(flight, "flightNo"));
            for (auto& seat : flight["seatItems"])
                if (const auto left = seatsLeft(seat, held))
                    seat["seatStatus"] = std::to_string(*left);
        }
    json reply;
    if (flights.is_null())
        reply = {{"returnCode", "F"}, {"returnMessage", "该日期暂无航班"}};
    else
        reply = {{"returnCode", "S"}, {"flightItems", json::array({json{{"flights", flights}}})}};
    return SandboxReply::ok(json{{"availableFlightWithPriceAndCommisionReply", reply}}.dump());
}

SandboxReply airProducts(const SandboxRequest&, const SandboxReadView& view)
{
    return SandboxReply::ok(view.data("flights/addons"));
}

// A refused order: the explanation in "orderadult" of an object sent as a text in "msg".
SandboxReply orderRefused(const std::string& explanation)
{
    return SandboxReply::failure("1", "下单失败", json{{"orderadult", explanation}}.dump());
}

// A passenger of a new order: one of the caller's own frequent travellers or insured persons of that
// id; null when the caller keeps none. Its ticket type ("usertype", "1" an adult) follows its birth date
// (an identity card's own) on the flight's day, a child being under twelve; none without a birth date.
json orderPassenger(SandboxState& state, const std::string& userId, const std::string& personId,
                    const std::string& flightDate)
{
    json passenger = {{"id", personId}, {"addtime", state.clock().now() * 1000.0}, {"ticketno", ""}};
    bool identityCard = false;
    if (const auto traveller = sandboxTravellerOf(state, userId, personId)) {
        for (const char* key : {"name", "cardno", "cardtype", "cardname", "birthday"})
            passenger[key] = sandboxText(*traveller, key);
        identityCard = sandboxText(*traveller, "cardtype") == "1";
    } else if (const json* person = state.store<PeopleStore>().insuredPerson(userId, personId)) {
        passenger["name"] = sandboxText(*person, "name");
        passenger["cardno"] = sandboxText(*person, "docNo");
        passenger["cardtype"] = sandboxText(*person, "docType");
        passenger["birthday"] = sandboxText(*person, "birthDate");
        identityCard = sandboxText(*person, "docType") == "01";
    } else {
        return nullptr;
    }
    const auto birth = SandboxValidation::countedBirthDate(identityCard, sandboxText(passenger, "cardno"),
                                                           sandboxText(passenger, "birthday"));
    if (birth && *birth <= flightDate) // without a birth date, no ticket type
        passenger["usertype"] = SandboxValidation::ageOn(*birth, flightDate) < kChildUnderYears ? "0" : "1";
    return passenger;
}

std::string clockText(long time)
{
    return std::to_string(100 + time / 100).substr(1) + ":" + std::to_string(100 + time % 100).substr(1);
}

// A name of the sandbox's lists ("flights/airlines", "flights/cities") by its code; empty when none.
std::string listedName(SandboxState& state, const char* list, const char* codeKey, const std::string& code,
                       const char* nameKey)
{
    for (const auto& record : state.data(list))
        if (sandboxText(record, codeKey) == code)
            return sandboxText(record, nameKey);
    return {};
}

// What an order keeps of its flight, from the flight the sandbox flies: times, airports, airline,
// duration and meal, as the ticket form shows them.
json flightFields(SandboxState& state, const json& flight)
{
    const long departure = static_cast<long>(sandboxWholeNumber(sandboxField(flight, "depTime")));
    const long arrival = static_cast<long>(sandboxWholeNumber(sandboxField(flight, "arriTime")));
    long minutes = (arrival / 100 * 60 + arrival % 100) - (departure / 100 * 60 + departure % 100);
    if (minutes < 0)
        minutes += 24 * 60; // lands on the next day
    const std::string number = sandboxText(flight, "flightNo");
    const std::string from = sandboxText(flight, "orgCity");
    const std::string to = sandboxText(flight, "dstCity");
    return {{"flightnumber", number},
            {"dettime", clockText(departure)},
            {"arrtime", clockText(arrival)},
            {"timelong", minutes < 60 ? std::to_string(minutes) + "分"
                                      : std::to_string(minutes / 60) + "小时" + std::to_string(minutes % 60) + "分"},
            {"orgairport", from},
            {"dstairport", to},
            {"orgflight", listedName(state, "flights/cities", "szm", from, "name") + sandboxText(flight, "orgJetquay")},
            {"dstflight", listedName(state, "flights/cities", "szm", to, "name") + sandboxText(flight, "dstJetquay")},
            {"airline", listedName(state, "flights/airlines", "lzm", number.substr(0, 2), "flightname") + number},
            {"iseat", sandboxField(flight, "meal") == true ? "1" : "2"}};
}

std::string joinedTexts(const std::vector<std::string>& parts)
{
    std::string joined;
    for (const auto& part : parts)
        joined += (joined.empty() ? "" : ";") + part;
    return joined;
}

SandboxReply addOrder(const SandboxRequest& request, SandboxState& state)
{
    const std::string userId = request.param("userId");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    if (auto refusal = SandboxPurchaseRules::refusalFor(state, userId, ""))
        return orderRefused(*refusal);
    const auto passengerIds = splitFlightList(request.param("flightuserId"), ';');
    if (passengerIds.empty())
        return orderRefused("请添加乘机人");
    if (request.param("linkPhone").empty())
        return orderRefused("请填写联系人手机号");
    const std::string date = request.param("date");
    bool bookable = false;
    for (int day = 0; day < FlightSchedule::kDaysAhead && !bookable; ++day)
        bookable = state.clock().date(day) == date;
    if (!bookable)
        return orderRefused("该航班已不可预订");
    json passengers = json::array();
    for (const auto& id : passengerIds) {
        json passenger = orderPassenger(state, userId, id, date);
        if (passenger.is_null())
            return orderRefused("乘机人不存在");
        if (!passenger.contains("usertype"))
            return orderRefused("乘机人出生日期有误");
        // A person travels once per order, whichever of the caller's records (a traveller, an insured
        // person) names them and however it writes their name: one certificate is one person.
        const auto samePerson = [&](const json& other) {
            return sandboxText(other, "id") == id ||
                   SandboxPersonNames::sameDocument(sandboxText(other, "cardtype"), sandboxText(other, "cardno"),
                                                    sandboxText(passenger, "cardtype"),
                                                    sandboxText(passenger, "cardno"));
        };
        if (std::any_of(passengers.begin(), passengers.end(), samePerson))
            return orderRefused("同一乘机人不能重复预订");
        passengers.push_back(std::move(passenger));
    }
    // The total is the sandbox's own; a caller's total that differs is refused, never kept. The schedule
    // offers no flight that has left.
    const auto priced = tripOrderPrice(state, request, passengers);
    if (const auto* refusal = std::get_if<std::string>(&priced))
        return orderRefused(*refusal);
    const auto& price = std::get<TripOrderPrice>(priced);
    const std::string seatCode = sandboxText(price.seat, "seatCode");
    const std::map<std::string, size_t> held = {
        {seatCode, tripOrders(state).seatsHeld(date, sandboxText(price.flight, "flightNo"), seatCode)}};
    if (const auto left = seatsLeft(price.seat, held); left && *left < static_cast<long>(passengers.size()))
        return orderRefused("该舱位余票不足");
    if (request.param("totalprice") != std::to_string(price.total))
        return orderRefused("订单金额不正确");
    // A person flies once on a flight: one another user's open order books on it already is not booked
    // again; the caller's own unpaid order of them is replaced by this one, and deleted (the order form
    // submitted again makes the new order before it deletes the earlier one).
    std::vector<std::string> replaced;
    for (const auto& passenger : passengers)
        for (const auto& booking :
             tripOrders(state).ordersBooking(date, sandboxText(price.flight, "flightNo"), passenger)) {
            const json* earlier = tripOrders(state).find(booking);
            if (sandboxText(*earlier, "userid") != userId ||
                OrderStates::tripOrderState(*earlier) != TripOrderState::Unpaid)
                return orderRefused("该乘机人已预订该航班");
            if (std::find(replaced.begin(), replaced.end(), booking) == replaced.end())
                replaced.push_back(booking);
        }
    // The orders this one replaces are not counted: booking again is no new order.
    if (tripOrders(state).unpaidOf(userId) >= kMostUnpaidTripOrders + replaced.size())
        return orderRefused("未支付的订单过多，请先支付或删除");

    json order = flightFields(state, price.flight);
    for (const char* key : {"mailingaddress", "invoice", "courier", "orgcity", "dstcity", "username"})
        order[key] = request.param(key);
    order["userid"] = userId;
    order["paytype"] = 0;
    OrderStates::set(order, TripOrderState::Unpaid);
    order["isreimbursement"] = request.param("isreimbursement") == "1";
    order["contactphone"] = request.param("linkPhone");
    order["price"] = std::to_string(price.adultFare);
    order["jjranyouprice"] = std::to_string(price.adultTax);
    order["childprice"] = price.childFare ? std::to_string(*price.childFare) : std::string();
    order["childjjranyouprice"] = std::to_string(price.childTax);
    order["totalprice"] = std::to_string(price.total);
    order["isbuyinsurance"] = price.addOnPrices.empty() ? "0" : "1";
    order["policyprice"] = joinedTexts(price.addOnPrices);
    order["shippingspace"] = sandboxText(price.seat, "seatCode");
    const json& policies = sandboxField(price.seat, "policyData");
    order["policyid"] = policies.is_array() && !policies.empty() ? sandboxText(policies[0], "policyId") : "";
    order["productplanid"] = price.addOnPrices.empty() ? std::string() : request.param("insuranceId");
    order["date"] = date;
    order["departuretime"] = date + " " + sandboxText(order, "dettime");
    order["arrivaltime"] = date + " " + sandboxText(order, "arrtime");
    order["creattime"] = state.clock().now() * 1000.0;
    order["flightuserid"] = request.param("flightuserId");
    order["refundticket"] = "";
    order["flightuser"] = passengers;
    const std::string id = tripOrders(state).add(std::move(order));
    for (const auto& earlier : replaced)
        if (json* gone = tripOrders(state).find(earlier))
            tripOrders(state).replace(*gone, id);
    return SandboxReply::ok(id);
}

SandboxReply tripOrderList(const SandboxRequest& request, const SandboxReadView& view)
{
    const std::string userId = request.param("userId");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    const auto status = OrderStates::tripOrderStateOfText(request.param("status"));
    if (!status)
        return SandboxReply::failure("1", "订单状态不正确");
    const auto orders = FlightOrderStore::committedOrdersOf(view, userId, *status);
    if (orders.empty())
        return SandboxReply::failure("600", "暂无数据");
    return SandboxReply::ok(json(orders));
}

// The caller's own trip order of that id; another user's order is as unknown as a missing one.
json* ownTripOrder(const SandboxRequest& request, SandboxState& state, const std::string& orderId)
{
    json* order = tripOrders(state).find(orderId);
    return order && isSignedIn(request.userId) && sandboxText(*order, "userid") == request.userId ? order : nullptr;
}

SandboxReply deleteTripOrders(const SandboxRequest& request, SandboxState& state)
{
    const auto ids = splitFlightList(request.param("id"), ',');
    if (ids.empty())
        return SandboxReply::failure("1", "请选择要删除的订单");
    for (const auto& id : ids)
        if (!ownTripOrder(request, state, id))
            return SandboxReply::failure("1", "订单不存在");
    tripOrders(state).remove(request.userId, ids);
    return SandboxReply::ok();
}

SandboxReply refundTickets(const SandboxRequest& request, SandboxState& state)
{
    json* order = ownTripOrder(request, state, request.param("outOrderNo"));
    if (!order || sandboxText(*order, "orderno") != request.param("liantuoOrderNo"))
        return SandboxReply::failure("1", "订单不存在");
    if (OrderStates::tripOrderState(*order) != TripOrderState::Paid)
        return SandboxReply::failure("1", "该订单不能退票");
    if (FlightSchedule::departed(state.clock(), sandboxText(*order, "date"), sandboxText(*order, "dettime")))
        return SandboxReply::failure("1", "航班已起飞,无法退票");
    const std::string reason = request.param("actionType");
    if (reason.empty() || reason.find_first_not_of("0123456789") != std::string::npos)
        return SandboxReply::failure("1", "请选择退票原因");
    tripOrders(state).requestRefund(*order);
    return SandboxReply::ok(nullptr, "退票申请已提交");
}

void addRoutes(SandboxServer& server)
{
    server.addReaderEndpointForKey("getFlightLocationPort", flightCities);
    server.addReaderEndpoint("/flightMessage/selectflightlzm", airlineNames);
    server.addReaderEndpoint("/flightMessage/selectfiguretwo", airportNames);
    server.addReaderEndpoint("/flightMessage/allFlightMessageByAV3", queryFlights);
    server.addReaderEndpoint("/guaranteeProduct/getAirProduct", airProducts);
    using SandboxStoredTexts::Kind;
    server.addSignedEndpoint("/flightMessage/addorder", SandboxStoredTexts::checked({{"linkPhone", Kind::Mobile},
                                                                                     {"username", Kind::Name},
                                                                                     {"mailingaddress", Kind::Mailing},
                                                                                     {"invoice", Kind::Line},
                                                                                     {"courier", Kind::Line},
                                                                                     {"orgcity", Kind::Place},
                                                                                     {"dstcity", Kind::Place}},
                                                                                    addOrder));
    server.addReaderEndpointForKey("getTripOrder", tripOrderList);
    server.addSignedEndpointForKey("deleteTripOrder", deleteTripOrders);
    server.addSignedEndpointForKey("deletepicket", refundTickets);
}

} // namespace

SandboxModule flightModule()
{
    return {"flights",
            [](SandboxState& state, const std::string&) { tripOrders(state).seed(state.data("flights/tripOrders")); },
            addRoutes};
}
