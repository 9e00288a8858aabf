#pragma once

#include "UIFont.h"

#include <vector>

// The Han characters the application's own texts use (titles, labels, buttons, messages), each
// once, in code point order, and the fonts most of them are set in: the launch has the main loop
// load them in its idle time.
namespace InterfaceCharacters {
const char* text();
// The fonts most of them are set in on this screen, the most used first: the body sizes.
std::vector<UIFont> fonts();
} // namespace InterfaceCharacters
