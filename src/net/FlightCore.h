#pragma once

#include "net/CircleImageModel.h"
#include "net/FlightCityModel.h"
#include "net/ServiceFailure.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The server's picture lists and its list of flight cities, over the newer request core.
// A list is built all or nothing: when one item lacks a required key, success gets no list.
class FlightCore {
public:
    using CircleImageSuccess = std::function<void(const std::optional<std::vector<CircleImageModel>>& list)>;
    using FlightCitySuccess = std::function<void(const std::optional<std::vector<FlightCityModel>>& list)>;
    // A refusal with a number carries that code and the server's text; a body that is no envelope,
    // or one whose result code is no number, is a bad reply.
    using Failed = ServiceFailure;

    // "paramType" and "pictureType" ("1" to "3" the Home screen's lists, "4" the banner carousels).
    static void getCircleImageWithType(const std::string& type, const std::string& pictureType,
                                       CircleImageSuccess success, Failed failed);
    static void getFlightLocationPortSuccess(FlightCitySuccess success, Failed failed);
};
