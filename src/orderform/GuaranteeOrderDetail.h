#pragma once

#include "catalogue/InsuranceDetailModel.h"
#include "common/Money.h"
#include "orderform/OrderFormValues.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

// The order form's models rebuilt from an order's detail record as the order list holds it: the
// product with its one plan, the policy holder, the insured persons, the property and the form
// values. A value the record lacks becomes the empty text; dates given with a time keep their date.
struct GuaranteeOrderDetail {
    OrderFormValues values;     // dates (their date part), persons, holder, property, tour, referral code
    std::optional<Money> price; // the order's own total
    std::string planId;
    std::string planName;
    std::string docNo;
    std::string epolicyno;
    InsuranceDetailModel insuranceModel;

    static GuaranteeOrderDetail fromRecord(const nlohmann::json& record);
};
