/*
 * Prices a new trip order from the flight schedule and the add-on list. It finds the flight and
 * seat class the request names, copies both into the result, then adds up the passengers and the
 * chosen add-ons. The finders return pointers into the JSON they search, null when nothing
 * matches, so that JSON must outlive their use. Each refusal returns its text at once in place of
 * a price.
 */
#include "TripOrderPricing.h"

#include "FlightSchedule.h"
#include "SandboxServer.h"
#include "SandboxText.h"

#include <sstream>

namespace {

using nlohmann::json;

bool isFullFareCode(const std::string& code)
{
    return code == "Y" || code == "C" || code == "F";
}

// The full-fare code of a seat's cabin, as the fare header finds the fare a child pays half of.
std::string fullFareCodeOf(const json& seat)
{
    const std::string cabin = sandboxText(seat, "seatMsg");
    if (cabin == "经济舱")
        return "Y";
    if (cabin == "商务舱")
        return "C";
    if (cabin == "头等舱")
        return "F";
    // Without a known cabin name the seat's own code serves, but only if it is a full-fare one;
    // otherwise the empty result means that no child fare can be worked out.
    const std::string code = sandboxText(seat, "seatCode");
    return isFullFareCode(code) ? code : std::string();
}

const json* flightNumbered(const json& flights, const std::string& number)
{
    if (!flights.is_array())
        return nullptr;
    for (const auto& flight : flights)
        if (sandboxText(flight, "flightNo") == number)
            return &flight;
    return nullptr;
}

const json* seatCoded(const json& flight, const std::string& code)
{
    const json& seats = sandboxField(flight, "seatItems");
    if (!seats.is_array())
        return nullptr;
    for (const auto& seat : seats)
        if (sandboxText(seat, "seatCode") == code)
            return &seat;
    return nullptr;
}

const json* addOnWithId(SandboxState& state, const std::string& id)
{
    const json& addOns = state.data("flights/addons");
    if (!addOns.is_array())
        return nullptr;
    for (const auto& addOn : addOns)
        if (sandboxText(addOn, "id") == id)
            return &addOn;
    return nullptr;
}

} // namespace

std::variant<TripOrderPrice, std::string> tripOrderPrice(SandboxState& state, const SandboxRequest& request,
                                                         const json& passengers)
{
    const json flights = FlightSchedule::flightsBetween(state.sampleData(), state.clock(), request.param("orgcity"),
                                                        request.param("dstcity"), request.param("date"));
    const json* flight = flightNumbered(flights, request.param("flightnumber"));
    const json* seat = flight ? seatCoded(*flight, request.param("seatcode")) : nullptr;
    if (!seat)
        return std::string("该航班已不可预订");

    TripOrderPrice price;
    price.flight = *flight;
    price.seat = *seat;
    price.adultFare = sandboxWholeNumber(sandboxField(*seat, "parPrice"));
    price.adultTax =
        sandboxWholeNumber(sandboxField(*flight, "airportTax")) + sandboxWholeNumber(sandboxField(*flight, "fuelTax"));
    price.childTax =
        sandboxWholeNumber(sandboxField(*flight, "param2")) + sandboxWholeNumber(sandboxField(*flight, "param3"));
    // The empty code is ruled out so that it cannot count as a match for a seat. Halving whole
    // yuan drops the remainder: 1255 gives 627.
    if (const json* full = seatCoded(*flight, fullFareCodeOf(*seat)); full && !fullFareCodeOf(*seat).empty())
        price.childFare = sandboxWholeNumber(sandboxField(*full, "parPrice")) / 2;
    // Both parts are needed: a discounted economy seat can have a child fare through the Y seat,
    // yet still takes no children.
    const bool childrenAllowed = isFullFareCode(sandboxText(*seat, "seatCode")) && price.childFare;

    for (const auto& passenger : passengers) {
        if (sandboxText(passenger, "usertype") == "1")
            price.total += price.adultFare + price.adultTax;
        else if (childrenAllowed)
            price.total += *price.childFare + price.childTax;
        else
            return std::string("本舱位不能添加儿童票");
    }
    std::stringstream ids(request.param("insuranceId"));
    // An empty piece is skipped, so "3;;7" and "3;7;" both name two add-ons.
    for (std::string id; std::getline(ids, id, ';');) {
        if (id.empty())
            continue;
        const json* addOn = addOnWithId(state, id);
        if (!addOn)
            return std::string("保险产品不存在");
        price.addOnPrices.push_back(sandboxText(*addOn, "price"));
        // Children count here too. With an adult at 800 + 120, a child at 400 + 60 and one add-on
        // at 30, the total is 920 + 460 + 30 * 2 = 1440.
        price.total += sandboxWholeNumber(sandboxField(*addOn, "price")) * static_cast<long>(passengers.size());
    }
    return price;
}
