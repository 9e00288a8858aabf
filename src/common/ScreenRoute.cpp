#include "common/ScreenRoute.h"

namespace {

// Routes are declared as inline variables in headers, so they register during static initialisation.
std::vector<const ScreenRouteBase*>& declaredRoutes()
{
    static std::vector<const ScreenRouteBase*> routes;
    return routes;
}

} // namespace

ScreenRouteBase::ScreenRouteBase(const char* screen) : m_screen(screen)
{
    declaredRoutes().push_back(this);
}

namespace ScreenRoutes {

std::vector<std::string> unbound()
{
    std::vector<std::string> names;
    for (const ScreenRouteBase* route : declaredRoutes())
        if (!route->isBound())
            names.emplace_back(route->screen());
    return names;
}

} // namespace ScreenRoutes
