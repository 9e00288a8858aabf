#pragma once

#include "common/ModelMapping.h"

#include <optional>
#include <string>

// The policy holder of an order's detail. Built only when all seven identifying keys are present.
struct InsuranceOrderCustomer {
    using Text = std::optional<std::string>;

    Text birthDate;
    Text customerFlag;
    Text customerName;
    Text customerType;
    Text docNo;
    Text docType;
    Text email;
    Text phoneNo;
    Text postCode;
    Text sex;

    static const ModelMapping::FieldTable<InsuranceOrderCustomer>& fieldTable();
};
