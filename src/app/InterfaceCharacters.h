#pragma once

#include "UIFont.h"

// The Han characters the application's own texts use (titles, labels, buttons, messages), each
// once, in code point order, and the font most of them are set in: the launch has the main loop
// load them in its idle time.
namespace InterfaceCharacters {
const char* text();
// The body text's font on this screen.
UIFont font();
} // namespace InterfaceCharacters
