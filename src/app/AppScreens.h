#pragma once

#include <memory>
#include <string>

class UIViewController;

// The application's screens that other screens open by class name, registered once with the
// platform's registry; each later subsystem replaces its classes and keeps their names.
namespace AppScreens {

void registerAll();
// A new screen of the registered class (registering them all on first use); a programmer error
// and nullptr for an unknown name.
std::shared_ptr<UIViewController> make(const std::string& className);

template <class T> std::shared_ptr<T> makeAs(const std::string& className)
{
    return std::dynamic_pointer_cast<T>(make(className));
}

} // namespace AppScreens
