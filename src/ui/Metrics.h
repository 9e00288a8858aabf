#pragma once

// Fixed sizes in points shared by the screens.
namespace Metrics {

// The status bar and the navigation bar together: a screen's content under an opaque bar is this
// much shorter than the screen.
inline constexpr double kTopBarsHeight = 64;

} // namespace Metrics
