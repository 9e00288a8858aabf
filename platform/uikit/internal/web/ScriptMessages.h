#pragma once

// The page-script messages are part of the one renderer codec (RendererMessage.h); the script
// context still includes them by this name.
#include "RendererMessage.h"
