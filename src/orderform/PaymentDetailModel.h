#pragma once

#include <string>

// One order to pay, filled by whoever opens the payment screen. Amounts are texts with two decimals.
struct PaymentDetailModel {
    std::string insuranceImage; // product picture path on the server
    std::string insuranceType;  // "个险" or "团险"
    std::string insuranceName;
    std::string insuranceCount;       // number of insured persons
    std::string num;                  // number of copies
    std::string insuranceAmountPrice; // amount to pay
    std::string orderNum;             // the order's policy number
    bool isFromOrder = false;         // the payment follows the creation of a new order
};
