#pragma once

#include "flights/FlightCityModel.h"
#include "net/ServiceAnswer.h"

#include <vector>

// The server's list of flight cities, over the newer request core, built all or nothing like the
// picture lists (catalogue/BannerCore.h).
class FlightCityCore {
public:
    static void getFlightLocationPortSuccess(ServiceAnswer<std::vector<FlightCityModel>> answer);
};
