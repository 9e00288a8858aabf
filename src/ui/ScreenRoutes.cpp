/*
 * Keeps one table for the whole program from class names to two functions, one that makes a screen
 * and one that hands input to a screen already shown. The header's templates wrap typed functions
 * for bindAny, and those wrappers check the input's type when openAny or deliverAny calls them.
 */
#include "ui/ScreenRoutes.h"

#include <map>

namespace {

struct Route {
    ScreenRoutes::MakeAny make;
    ScreenRoutes::DeliverAny deliver;
};

std::map<std::string, Route>& routes()
{
    // Built on first use, so a binding made during static initialisation already finds the table.
    static std::map<std::string, Route> table;
    return table;
}

} // namespace

namespace ScreenRoutes {

void bindAny(const std::string& className, MakeAny make, DeliverAny deliver)
{
    // Binding a name again replaces both of its functions.
    routes()[className] = Route{std::move(make), std::move(deliver)};
}

bool isBound(const std::string& className)
{
    return routes().count(className) != 0;
}

std::shared_ptr<UIViewController> openAny(const std::string& className, const std::any& input)
{
    auto found = routes().find(className);
    if (found == routes().end()) {
        NSProgrammerError("ScreenRoutes: no route to " + className);
        return nullptr;
    }
    return found->second.make(input);
}

bool deliverAny(UIViewController& screen, const std::any& input)
{
    // Looks up the screen's own typeName(), so a route must be bound under exactly that name to
    // receive input.
    auto found = routes().find(screen.typeName());
    if (found == routes().end() || !found->second.deliver)
        return false;
    found->second.deliver(screen, input);
    return true;
}

} // namespace ScreenRoutes
