#pragma once

#include "common/ScreenRoute.h"

// Screens that the shared services open from below the folders that build them.
namespace ScreenRoutes {

inline ScreenRoute<> login{"LoginViewController"};

} // namespace ScreenRoutes
