#pragma once

#include "UIColor.h"
#include "UIFont.h"

#include <optional>

class UIViewController;

// How a screen's navigation bar looks. A screen declares it by overriding
// BaseViewController::navigationBarStyle(); the base screen applies it each time the screen is about
// to appear, so the shared bar always shows the look of the screen on top.
struct NavigationBarStyle {
    enum class Look {
        Unchanged,   // the bar as the screen below left it
        Hidden,      // no bar
        Opaque,      // shown, not translucent, filled with `barTint`
        Transparent, // shown over the screen's own picture: clear, translucent, no shadow line
    };

    Look look = Look::Unchanged;
    UIColor barTint;                 // Opaque only
    UIColor tint;                    // bar buttons drawn in the tint colour
    UIColor titleColor;              // the title's colour
    std::optional<UIFont> titleFont; // the bar's default font when empty

    // Leaves the bar alone (the default of every screen).
    static NavigationBarStyle unchanged();
    static NavigationBarStyle hidden();
    // Theme blue with white buttons and a white title.
    static NavigationBarStyle theme(std::optional<UIFont> titleFont = std::nullopt);
    // `barTint` with white buttons and a white title.
    static NavigationBarStyle opaque(const UIColor& barTint, std::optional<UIFont> titleFont = std::nullopt);
    // Clear over the screen, white buttons and a white title.
    static NavigationBarStyle transparent(std::optional<UIFont> titleFont = std::nullopt);

    // Styles the bar of the screen's navigation controller (nothing without one).
    void apply(UIViewController& screen) const;
};
