#pragma once

#include "common/Money.h"

#include <optional>
#include <string>

// What the product card above the payment channels shows of the order being paid.
struct InsurancePaymentCard {
    std::string image;    // product picture path on the server
    std::string typeName; // "个险" or "团险"
    std::string name;
    std::string persons; // number of insured persons
    std::string copies;  // number of copies
};

// One order to pay: its policy number and amount, and the card that shows it. The order form opens
// the payment screen with one right after the order is placed; the order list with one for an
// unpaid order.
struct InsurancePaymentRequest {
    std::string policyNumber;
    std::optional<Money> amount; // none when the order's record names no price
    InsurancePaymentCard card;
    bool afterNewOrder = false; // the payment follows the creation of a new order
};
