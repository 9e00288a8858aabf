#pragma once

#include "NSLog.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIViewController;

// A route to a screen of a folder above the caller's own. The folder that asks for the screen
// declares the route with the input the screen takes, so the compiler checks every caller; the top
// of the application binds each route once at start to the screen's create(...). Opening a route
// that nobody bound is a programmer error, and ScreenRoutes::unbound() names such routes so that
// start-up and the tests fail on them.
class ScreenRouteBase {
public:
    explicit ScreenRouteBase(const char* screen);
    ScreenRouteBase(const ScreenRouteBase&) = delete;
    ScreenRouteBase& operator=(const ScreenRouteBase&) = delete;

    const char* screen() const { return m_screen; }
    virtual bool isBound() const = 0;

protected:
    ~ScreenRouteBase() = default;

private:
    const char* m_screen;
};

template <class... Input> class ScreenRoute final : public ScreenRouteBase {
public:
    using Make = std::function<std::shared_ptr<UIViewController>(const Input&...)>;

    using ScreenRouteBase::ScreenRouteBase;

    void bind(Make make) { m_make = std::move(make); }
    bool isBound() const override { return static_cast<bool>(m_make); }

    // A new screen for `input`; nullptr (and a programmer error) while the route is unbound.
    std::shared_ptr<UIViewController> open(const Input&... input) const
    {
        if (!m_make) {
            NSProgrammerError(std::string("ScreenRoute: no screen bound for ") + screen());
            return nullptr;
        }
        return m_make(input...);
    }

private:
    Make m_make;
};

namespace ScreenRoutes {

// The screens of every declared route that nothing has bound yet.
std::vector<std::string> unbound();

} // namespace ScreenRoutes
