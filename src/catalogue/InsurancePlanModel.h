#pragma once

#include "catalogue/InsuranceProductCostModel.h"
#include "common/ModelMapping.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One plan of a product, built by the mapper; the age rules stay the JSON text of the reply. Every
// field is optional.
struct InsurancePlanModel {
    std::optional<std::string> agerange;
    std::optional<std::string> declaration;
    std::optional<std::string> ID; // reply key "id"
    std::optional<std::string> productid;
    std::optional<std::string> rationtype;
    int64_t sort = 0;
    std::optional<std::string> productplan;
    std::optional<std::vector<InsuranceProductCostModel>> timecosts;

    static const ModelMapping::FieldTable<InsurancePlanModel>& fieldTable();
    // Only "userSelectFlag" is ignored.
    static bool propertyIsIgnored(const std::string& propertyName);
    // Nothing only when the value is not an object.
    static std::optional<InsurancePlanModel> modelWithDictionary(const nlohmann::json& dictionary);
};
