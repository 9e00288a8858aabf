#pragma once

#include "catalogue/InsuranceDetailPlanRuleModel.h"
#include "catalogue/InsuranceDetailProductCostModel.h"

#include "common/ModelMapping.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One plan of a product: its age rules (sent as a JSON text) and its day-range fee tiers, in reply order.
struct InsuranceDetailPlanModel {
    std::optional<std::vector<InsuranceDetailPlanRuleModel>> agerange;
    std::optional<std::string> declaration;
    std::optional<std::string> ID;
    std::optional<std::string> productid;
    std::optional<std::string> plantype; // "0" without social medical insurance
    std::optional<std::string> planname;
    std::optional<std::string> rationtype;
    int64_t sort = 0;
    std::optional<std::string> productplan;
    std::optional<std::string> purchasetype;
    std::optional<std::string> srartdateisoptional;
    std::optional<std::vector<InsuranceDetailProductCostModel>> timecosts;

    // "agerange" parses its JSON text into a fresh rule list (one object or a list of objects; a text
    // that does not parse logs "解析错误" and leaves the list empty); "timecosts" builds a fresh tier list;
    // "id" sets `ID`; a field's own name sets it; other keys are dropped.
    void setValue(const nlohmann::json& value, const std::string& key);
    void setValuesForKeysWithDictionary(const nlohmann::json& dictionary);

    static InsuranceDetailPlanModel modelWithDictionary(const nlohmann::json& dictionary);
    static const ModelMapping::FieldTable<InsuranceDetailPlanModel>& fieldTable();
};
