#pragma once

#include "catalogue/InsuranceDetailProductCostModel.h"
#include "common/ModelMapping.h"

#include <optional>
#include <string>
#include <vector>

// The plan an order bought, with its day-range fee tiers. A tier lacking one of its four numbers
// makes the whole plan unreadable.
struct InsuranceOrderProductPlan {
    using Text = std::optional<std::string>;

    Text declaration;
    Text ID;
    Text productid;
    Text productplan;
    Text rationtype;
    Text sort;
    std::optional<std::vector<InsuranceDetailProductCostModel>> timecosts;

    static const ModelMapping::FieldTable<InsuranceOrderProductPlan>& fieldTable();
    // The plan of a record; nothing when it is not an object or its fee-tier list cannot be read.
    static std::optional<InsuranceOrderProductPlan> map(const nlohmann::json& object);
};
