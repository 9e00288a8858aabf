#pragma once

#include <memory>
#include <string>

class UIViewController;

// The registry of screens: the application's screens that are opened by class name (the tabs' roots,
// the order lists a result page returns to, the screens a folder opens in a folder above its own),
// registered once with the platform's registry and bound to their routes; each later subsystem
// replaces its classes and keeps their names.
namespace AppScreens {

void registerAll();
// A new screen of the registered class (registering them all on first use); a programmer error
// and nullptr for an unknown name.
std::shared_ptr<UIViewController> make(const std::string& className);

} // namespace AppScreens
