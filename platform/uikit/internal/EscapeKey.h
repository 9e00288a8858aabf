#pragma once

class UIWindow;

// What the Escape key does when no text is being edited, as desktop users expect: it closes the
// alert on top (by its cancel button, or its only one), else closes a sheet laid over the screen
// (as a tap outside its choices does), else goes back one screen the way the
// screen's own back button does (its left bar button, the bar's back button, or the close of a
// presented screen). False when there is nothing to close or go back from.
namespace EscapeKey {
bool press(UIWindow& window);
}
