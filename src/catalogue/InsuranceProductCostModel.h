#pragma once

#include "common/ModelMapping.h"
#include "common/Money.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One day-range fee tier of a plan, built by the mapper; every field is optional.
struct InsuranceProductCostModel {
    std::optional<std::string> ID; // reply key "id"
    std::optional<std::string> productplan;
    int64_t insurancemindays = 0;
    int64_t insurancemaxdays = 0;
    std::optional<Money> insurancefee; // none when the reply has none or it is no money
    int64_t feetype = 0;

    static const ModelMapping::FieldTable<InsuranceProductCostModel>& fieldTable();
    // Only "userSelectFlag" is ignored.
    static bool propertyIsIgnored(const std::string& propertyName);
    // Nothing only when the value is not an object.
    static std::optional<InsuranceProductCostModel> modelWithDictionary(const nlohmann::json& dictionary);
};
