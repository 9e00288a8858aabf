#pragma once

#include "catalogue/InsuranceDetailModel.h"
#include "common/Money.h"
#include "orderform/InsuredModel.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// What the per-person detail of an individual product's order shows, read from the order's detail
// record: the product card (name, specialty, picture, type, sales and the plan's price tiers), the
// order's total and its insured persons with their own policies.
struct OrderInsuredDetail {
    InsuranceDetailModel product;
    std::optional<Money> price; // none when the record has none or it is no money
    std::vector<InsuredModel> persons;

    static OrderInsuredDetail fromRecord(const nlohmann::json& record);
};
