#pragma once

#include "catalogue/ProductPurchase.h"
#include "common/ScreenRoute.h"
#include "ui/PaymentOutcome.h"

// Screens that the product detail and the result page open from below the folders that build them.
namespace ScreenRoutes {

inline ScreenRoute<ProductPurchase> orderForm{"GuaranteeOrderViewController"};
inline ScreenRoute<PaymentOutcome> insuranceOrders{"MyOrderViewController"};
inline ScreenRoute<PaymentOutcome> tripOrders{"TripOrderViewController"};

} // namespace ScreenRoutes
