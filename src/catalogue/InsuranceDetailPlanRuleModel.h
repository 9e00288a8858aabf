#pragma once

#include "common/ModelMapping.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// One age rule of a plan: which ages it admits, the fee factor and the copies on offer.
struct InsuranceDetailPlanRuleModel {
    std::optional<std::string> minAge;
    std::optional<std::string> minAgeUnitd; // "y" years, any other value days
    std::optional<std::string> minAgeIncluded;
    std::optional<std::string> maxAge;
    std::optional<std::string> maxAgeUnit;
    std::optional<std::string> maxAgeIncluded;
    std::optional<std::string> ratio;
    std::optional<std::string> purchaseAmount;
    std::optional<std::string> periodType;

    // A field's own name sets it (numbers as text); other keys, "id" among them, are dropped.
    void setValue(const nlohmann::json& value, const std::string& key);
    void setValuesForKeysWithDictionary(const nlohmann::json& dictionary);

    static InsuranceDetailPlanRuleModel modelWithDictionary(const nlohmann::json& dictionary);
    static const ModelMapping::FieldTable<InsuranceDetailPlanRuleModel>& fieldTable();
};
