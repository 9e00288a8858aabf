#pragma once

#include "common/ModelMapping.h"

#include <optional>
#include <string>

// One insured person of an order's detail; prices, policy numbers and states stay in the raw record.
struct InsuranceOrderInsured {
    using Text = std::optional<std::string>;

    Text birthDate;
    Text docNo;
    Text docType;
    Text ID;
    Text name;

    static const ModelMapping::FieldTable<InsuranceOrderInsured>& fieldTable();
};
