#pragma once

// Binds every screen route (the screens that a folder opens in a folder above its own) to the
// screen's create(...), once at start. A route that stays unbound stops the start with its name.
namespace AppScreens {

void registerAll();

} // namespace AppScreens
