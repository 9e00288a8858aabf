/*
 * Builds the requests of the air-ticket service and turns their replies into models. Each call
 * makes a request with airTicketRequest(), hands it to ServiceCall with a function that converts
 * the payload, and passes the result to the caller's answer. The flight query and refused orders
 * need a second parse, because their "msg" is a text that itself holds JSON. Flight replies are
 * also read on a background queue, while the other payloads are converted in the function given to
 * ServiceCall.
 */
#include "flights/AirTicketNetCore.h"

#include "flights/FlightCaches.h"
#include "flights/TicketOrderRules.h"

#include "common/NXDates.h"
#include "common/SaneValues.h"
#include "net/ServiceCall.h"

#include "Dispatch.h"
#include "JSONParsing.h"

#include <utility>

namespace {

// The air-ticket calls: a fixed path, the request header only; a refusal carries the server's code
// and text.
ServiceRequest airTicketRequest(const std::string& path, const nlohmann::json& parameters)
{
    // Calls without parameters pass {}, which makes a null JSON value; it becomes an empty object
    // here, so the request carries an object in every case.
    auto request = ServiceRequest::atPath(path, parameters.is_object() ? parameters : nlohmann::json::object());
    request.securityHeader = false;
    return request;
}

// For the calls that want the payload as it came: the name lists, and the flight query, which does
// its own reading later.
Expected<nlohmann::json> wholePayload(nlohmann::json payload)
{
    return payload;
}

// A "msg" that holds JSON in a text, parsed; discarded otherwise.
nlohmann::json airTicketInnerJSON(const std::optional<nlohmann::json>& msg)
{
    // A discarded value is not an object, so the is_object() test of the callers covers a missing
    // "msg" as well as one that is not a string.
    if (!msg || !msg->is_string())
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return JSONParsing::parse(msg->get_ref<const std::string&>());
}

constexpr const char* kActivityPageCount = "10";

} // namespace

AirTicketNetCore::Flights AirTicketNetCore::flightsOfQueryPayload(const nlohmann::json& msg)
{
    return flightsOfQueryPayload(msg, FlightCaches::airlineNames(), FlightCaches::airportNames());
}

AirTicketNetCore::Flights AirTicketNetCore::flightsOfQueryPayload(const nlohmann::json& msg,
                                                                  const std::optional<nlohmann::json>& airlines,
                                                                  const std::optional<nlohmann::json>& airports)
{
    // Each early return below gives this empty list, so a malformed reply looks to the caller the
    // same as a day without flights.
    Flights flights;
    const nlohmann::json inner = airTicketInnerJSON(msg);
    if (!inner.is_object())
        return flights;
    const auto reply = inner.find("availableFlightWithPriceAndCommisionReply");
    if (reply == inner.end() || !reply->is_object())
        return flights;
    // Any code but "S" gives no flights (the server may mean that no seats are left).
    const auto code = reply->find("returnCode");
    if (code == reply->end() || !code->is_string() || code->get_ref<const std::string&>() != "S")
        return flights;
    const auto items = reply->find("flightItems");
    // Only the first entry of "flightItems" is read, and front() needs the test for an empty array
    // before it.
    if (items == reply->end() || !items->is_array() || items->empty() || !items->front().is_object())
        return flights;
    const auto found = items->front().find("flights");
    if (found == items->front().end())
        return flights;
    auto addFlight = [&flights, &airlines, &airports](const nlohmann::json& record) {
        auto flight = BookFlightModel::initModelWithDictionary(record, airlines, airports);
        // A flight without any priced seat is dropped here, since there would be nothing to book
        // on it.
        if (!flight->seatWithPriceItem.empty())
            flights.push_back(std::move(flight));
    };
    // "flights" may be a single record or an array of them; both end up in the same list, and any
    // other type adds nothing.
    if (found->is_object())
        addFlight(*found);
    else if (found->is_array())
        for (const auto& record : *found)
            addFlight(record);
    return flights;
}

void AirTicketNetCore::requestActivityPage(long pageIndex, ServiceAnswer<std::vector<MallActivity>> answer)
{
    ServiceCall::callForPayload<std::vector<MallActivity>>(
        airTicketRequest("/activity/getActivityList",
                         {{"pageCount", kActivityPageCount}, {"pageIndex", std::to_string(pageIndex)}}),
        [](nlohmann::json payload) -> Expected<std::vector<MallActivity>> {
            auto activities = MallActivity::listOfPayload(payload);
            if (!activities)
                return ServiceError::badReply();
            return std::move(*activities);
        },
        std::move(answer));
}

void AirTicketNetCore::requestQueryTicket(const FlightQuery& query, ServiceAnswer<Flights> answer)
{
    // The two airport keys are filled with the city names of the query, as they are shown to the
    // user.
    const nlohmann::json parameters = {
        {"orgAirportCode", query.fromCity}, {"dstAirportCode", query.toCity}, {"date", query.date}};
    // The caller's answer is wrapped, not passed on, because the payload still has to be read on
    // another queue. An error skips that step and is answered at once.
    ServiceCall::callForPayload<nlohmann::json>(
        airTicketRequest("/flightMessage/allFlightMessageByAV3", parameters), wholePayload,
        [answer = std::move(answer)](Expected<nlohmann::json> reply) {
            if (!answer)
                return;
            if (!reply)
                return answer(reply.error());
            // A day's reply holds hundreds of flights: they are read off the main queue, with the
            // names the cache held when the reply came, and handed over on the main queue.
            auto msg = std::make_shared<nlohmann::json>(std::move(*reply));
            // The names are fetched while this capture list is evaluated, before the block is
            // queued, so the background work uses its own copies and does not touch the cache. The
            // payload and the flights travel in shared pointers, so copying a block does not copy
            // them.
            dispatch_async(dispatch_get_global_queue(), [answer, msg, airlines = FlightCaches::airlineNames(),
                                                         airports = FlightCaches::airportNames()] {
                auto flights = std::make_shared<Flights>(flightsOfQueryPayload(*msg, airlines, airports));
                dispatch_async(dispatch_get_main_queue(), [answer, flights] { answer(std::move(*flights)); });
            });
        });
}

void AirTicketNetCore::requestListAirport(PayloadAnswer answer)
{
    ServiceCall::callForPayload<nlohmann::json>(airTicketRequest("/flightMessage/selectflightlzm", {}), wholePayload,
                                                std::move(answer));
}

void AirTicketNetCore::requestCityList(PayloadAnswer answer)
{
    ServiceCall::callForPayload<nlohmann::json>(airTicketRequest("/flightMessage/selectfiguretwo", {}), wholePayload,
                                                std::move(answer));
}

nlohmann::json AirTicketNetCore::orderParameters(const TicketOrderRequest& order)
{
    using TicketOrderRules::joinTicketTexts;
    const TicketOrderValues& values = order.values;
    const BookFlightModel& flight = order.flight;
    const BookSeatWithPriceItem& seat = order.seat;
    std::vector<std::string> ids;
    std::vector<std::string> prices;
    // Ids and prices are collected in one pass, which keeps "insuranceId" and "policyprice" in the
    // same order. Chosen add-ons with the ids 3 and 5 are sent as "3;5" with "isbuyinsurance" as
    // "1"; with none chosen the flag is "0".
    for (const auto* addOn : TicketOrderRules::chosenGuarantees(values)) {
        ids.push_back(addOn->ID);
        prices.push_back(addOn->price.shortText());
    }
    std::vector<std::string> passengerIds;
    // A passenger without an id adds an empty text to the list and is not skipped.
    for (const auto& passenger : values.passengers)
        passengerIds.push_back(passenger.addId.value_or(""));
    // The receipt choice decides two keys together: without a receipt the address is sent empty,
    // even if one was typed, and "isreimbursement" is 0.
    nlohmann::json parameters = {
        {"userId", order.userId},
        {"flightnumber", flight.flightNo},
        {"username", "0"},
        {"seatcode", seat.seatCode},
        {"mailingaddress", values.receipt ? values.address : std::string()},
        {"isreimbursement", values.receipt ? 1 : 0},
        {"invoice", "0"},
        {"isbuyinsurance", ids.empty() ? "0" : "1"},
        {"insuranceId", joinTicketTexts(ids, ";")},
        {"courier", "0"},
    };
    // Only the first fare policy of the seat is sent.
    if (!seat.policyData.empty())
        parameters["policyId"] = seat.policyData.front().policyId;
    // "parPrice" goes out as a JSON number, not a text. 68000 cents leave no remainder and become
    // the integer 680; 68050 leave 50, so the price text is parsed instead. That text must be a
    // valid JSON number, because parse() throws on anything else.
    const nlohmann::json parPrice = seat.parPrice.cents() % 100 == 0 ? nlohmann::json(seat.parPrice.cents() / 100)
                                                                     : nlohmann::json::parse(seat.parPrice.text());
    // Keys are case-sensitive, so "arrTime" and "arrtime" are two separate parameters filled from
    // different members. No key here repeats one set above, which update() would overwrite.
    parameters.update(nlohmann::json{
        {"linkPhone", values.phone.value_or("")},
        {"linkMan", "0"},
        {"parPrice", parPrice},
        {"fuelTax", flight.fuelTax},
        {"airportTax", flight.airportTax},
        {"flightNo", flight.flightNo},
        {"depCode", flight.depCode},
        {"arrCode", flight.arrCode},
        {"date", flight.date},
        {"depTime", flight.depTime},
        {"arrTime", flight.arriTime},
        {"planeType", flight.planeType},
        {"flightuserId", joinTicketTexts(passengerIds, ";")},
        {"childprice", order.fares.childFare ? order.fares.childFare->shortText() : std::string()},
        {"jjranyouprace", flight.airportTaxstr},
        {"timelong", flight.duration},
        {"childjjranyouprice", flight.chdAirportTaxstr},
        {"dettime", flight.depTimeStr},
        {"arrtime", flight.arriTimeStr},
        {"orgcity", order.fromCity},
        {"dstcity", order.toCity},
        {"orgflight", flight.orgCity},
        {"dstflight", flight.dstCity},
        {"airline", flight.flightNoStr},
        {"iseat", flight.meal ? "1" : "2"},
        {"totalprice", TicketOrderRules::total(values, order.fares).shortText()},
        {"policyprice", joinTicketTexts(prices, ";")},
    });
    return parameters;
}

void AirTicketNetCore::requestAddOrder(const TicketOrderRequest& order, ServiceAnswer<std::string> answer)
{
    auto request = airTicketRequest("/flightMessage/addorder", orderParameters(order));
    // The server explains a refused order in "orderadult" of an object encoded in "msg".
    request.explainRefusal = [](NSError& refusal, const ReplyEnvelope& envelope) {
        // When "msg" holds no JSON object the refusal keeps the description it came with. An
        // object without a readable "orderadult" replaces that description with an empty text.
        const nlohmann::json inner = airTicketInnerJSON(envelope.msg);
        if (!inner.is_object())
            return;
        const auto explanation = inner.find("orderadult");
        refusal.localizedDescription =
            explanation != inner.end() ? ModelMapping::textOf(*explanation).value_or("") : std::string();
    };
    // A payload that gives no text still counts as success and is answered with an empty id.
    ServiceCall::callForPayload<std::string>(
        request,
        [](nlohmann::json payload) -> Expected<std::string> { return ModelMapping::textOf(payload).value_or(""); },
        std::move(answer));
}

void AirTicketNetCore::requestAirGuaranteeList(ServiceAnswer<std::vector<AirGuaranteeModel>> answer)
{
    using AddOns = std::vector<AirGuaranteeModel>;
    ServiceCall::callForPayload<AddOns>(
        airTicketRequest("/guaranteeProduct/getAirProduct", {}),
        [](nlohmann::json payload) -> Expected<AddOns> {
            auto list = AirGuaranteeModel::fieldTable().mapList(payload);
            // One product that cannot be mapped fails the whole list, so the form is not offered a
            // partial choice.
            if (!list)
                return ServiceError::unreadableModel();
            // Overrides any "isSelect" in the reply, so a new order starts with every add-on
            // chosen.
            for (auto& model : *list)
                model.isSelect = true;
            return std::move(*list);
        },
        std::move(answer));
}
