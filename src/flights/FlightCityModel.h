#pragma once

#include "common/ModelMapping.h"

#include <string>

// One flight city of the server's city list; `szm` (the city code) is its identity.
class FlightCityModel {
public:
    std::string province;
    std::string szm;
    std::string city;
    std::string name;

    static const ModelMapping::FieldTable<FlightCityModel>& fieldTable();
};
