#pragma once

#include "UIFont.h"

#include <optional>

class UIViewController;

// The order screens' navigation bar: shown, opaque, theme blue, with white buttons and a white title.
namespace ThemeNavigationBar {

void apply(UIViewController& screen, const std::optional<UIFont>& titleFont = std::nullopt);

} // namespace ThemeNavigationBar
