#pragma once

// The status bar's look (dark or light content) and how it hides.
enum class UIStatusBarStyle { Default, LightContent };
enum class UIStatusBarAnimation { None, Fade, Slide };

// Its height while shown, in points.
inline constexpr double UIStatusBarHeight = 20;
