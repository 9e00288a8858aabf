#pragma once

#include "orderform/InsuredModel.h"
#include "orderform/PolicyHolder.h"
#include "orderform/ProvinceCityModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the person has put into the order form: the rows' own values, kept apart from the views
// that show them. Dates are "yyyy-MM-dd" texts; for a flight product `start` is the departure day
// and `end` the flight number.
struct OrderFormValues {
    std::string start = {};
    std::string end = {};
    long copies = 1;
    std::vector<std::shared_ptr<InsuredModel>> persons = {};
    std::optional<PolicyHolder> holder = {};
    std::string tourLine = {};
    std::string tourCode = {};
    std::optional<ProvinceCityModel> property = {};
    std::string random = {};
};
