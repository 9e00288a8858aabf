#pragma once

#include "common/ScreenRoute.h"

// The favorites grid, which the User centre opens from below the folder that builds it.
namespace ScreenRoutes {

inline ScreenRoute<> favorites{"FavoriteViewController"};

} // namespace ScreenRoutes
