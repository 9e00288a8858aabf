#pragma once

#include "catalogue/InsuranceDetailModel.h"
#include "orderform/InsuredModel.h"
#include "orderform/ProvinceCityModel.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

// The order form's models rebuilt from an order's detail record as the order list holds it: the
// product with its one plan, the policy holder, the insured persons, the property and the form
// values. A value the record lacks becomes the empty text.
struct GuaranteeOrderDetail {
    nlohmann::json dataDic = nlohmann::json::object(); // "price", "startTime", "endTime", "trivalline", ...
    std::vector<std::shared_ptr<InsuredModel>> insuredArray;
    std::shared_ptr<nlohmann::json> insuranceDic;
    std::shared_ptr<ProvinceCityModel> houseModel; // null unless "propertyObject" is an object
    std::string planId;
    std::string planName;
    std::string docNo;
    std::string epolicyno;
    InsuranceDetailModel insuranceModel;

    static GuaranteeOrderDetail fromRecord(const nlohmann::json& record);
};
