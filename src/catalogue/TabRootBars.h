#pragma once

class UIViewController;

// The bars of a tab's list screen: the tab bar shown and the navigation bar hidden.
namespace TabRootBars {
void show(UIViewController& screen, bool animated);
} // namespace TabRootBars
