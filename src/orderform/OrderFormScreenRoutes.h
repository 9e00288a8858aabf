#pragma once

#include "common/ScreenRoute.h"
#include "orderform/InsurancePaymentRequest.h"

// The payment screen that the order form opens from below the folder that builds it.
namespace ScreenRoutes {

inline ScreenRoute<InsurancePaymentRequest> insurancePayment{"PayForInsuranceOrderViewController"};

} // namespace ScreenRoutes
