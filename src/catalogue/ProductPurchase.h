#pragma once

#include "catalogue/InsuranceDetailModel.h"

#include <string>

// What the product's detail screen hands the order form when the person buys: the product, the
// chosen plan and whether the product has the second kind of plan.
struct ProductPurchase {
    InsuranceDetailModel product;
    std::string haveYi;
    std::string planId;
    std::string planName;
};
