/*
 * Describes how a city record maps to FlightCityModel, with all four texts required; the table is
 * built on the first call and then shared by later callers through a constant reference.
 */
#include "flights/FlightCityModel.h"

using ModelMapping::Presence;

const ModelMapping::FieldTable<FlightCityModel>& FlightCityModel::fieldTable()
{
    static const ModelMapping::FieldTable<FlightCityModel> table = [] {
        ModelMapping::FieldTable<FlightCityModel> t;
        t.text("province", &FlightCityModel::province, Presence::Required)
            .text("szm", &FlightCityModel::szm, Presence::Required)
            .text("city", &FlightCityModel::city, Presence::Required)
            .text("name", &FlightCityModel::name, Presence::Required);
        return t;
    }();
    return table;
}
