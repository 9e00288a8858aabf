#pragma once

#include "catalogue/InsuranceDetailModel.h"
#include "common/Money.h"
#include "orderform/GuaranteeOrderDetail.h"
#include "orderform/InsuredModel.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// What the per-person detail of an individual product's order shows, taken from the order's detail
// as the order form reads it: the product card (name, specialty, picture, type, sales and the plan's
// price tiers), the order's total and its insured persons with their own policies.
struct OrderInsuredDetail {
    InsuranceDetailModel product;
    std::optional<Money> price; // none when the record has none or it is no money
    std::vector<InsuredModel> persons;

    static OrderInsuredDetail of(const GuaranteeOrderDetail& order);
    static OrderInsuredDetail fromRecord(const nlohmann::json& record);
};
