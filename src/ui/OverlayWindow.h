#pragma once

#include <memory>

class UIWindow;

// The window that overlays covering the tab bar join: the application delegate's window, else the
// key window (a screen shown without the application's delegate, as in a test).
std::shared_ptr<UIWindow> overlayWindow();
