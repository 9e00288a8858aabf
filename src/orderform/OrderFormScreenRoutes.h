#pragma once

#include "common/ScreenRoute.h"
#include "orderform/PaymentDetailModel.h"

#include <memory>

// The payment screen that the order form opens from below the folder that builds it.
namespace ScreenRoutes {

inline ScreenRoute<std::shared_ptr<PaymentDetailModel>> insurancePayment{"PayForInsuranceOrderViewController"};

} // namespace ScreenRoutes
