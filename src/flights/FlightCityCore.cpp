/*
 * Sends a request with an empty "name" and lets callForList build the cities from
 * FlightCityModel's field table.
 */
#include "flights/FlightCityCore.h"

#include "net/ListCall.h"

#include <utility>

void FlightCityCore::getFlightLocationPortSuccess(ServiceAnswer<std::vector<FlightCityModel>> answer)
{
    ServiceCall::callForList(ServiceRequest::atKey("getFlightLocationPort", {{"name", ""}}),
                             FlightCityModel::fieldTable(), std::move(answer));
}
