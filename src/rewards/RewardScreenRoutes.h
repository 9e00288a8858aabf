#pragma once

#include "common/ScreenRoute.h"
#include "rewards/IntegralModel.h"

// The exchange's address form, which the points screen opens from below the folder that builds it.
namespace ScreenRoutes {

inline ScreenRoute<IntegralModel> exchangeAddress{"EditCommonAddressTableViewController"};

} // namespace ScreenRoutes
