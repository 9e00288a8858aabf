#pragma once

#include "common/Money.h"
#include "orderform/GuaranteeOrderNetCore.h"
#include "orderform/OrderFormTraits.h"
#include "orderform/OrderFormValues.h"

#include <string>

// The order creation and change built from the form's values: the server's texts are made here only.
namespace OrderFormRequests {

// Who orders what: the plan and the signed-in user.
struct Order {
    std::string planId = {};
    std::string planName = {};
    std::string userId = {};
};

GuaranteeOrderNetCore::AddOrderRequest addOrder(const OrderFormValues& values, const OrderFormTraits& traits,
                                                Money premium, const Order& order);
GuaranteeOrderNetCore::UpdateOrderRequest updateOrder(const OrderFormValues& values, const OrderFormTraits& traits,
                                                      Money premium, const std::string& policyNo,
                                                      const std::string& userId);

} // namespace OrderFormRequests
