#pragma once

#include "RendererConfinement.h"

// Whether the address sanitizer instruments this build. Its heap keeps what is freed aside on
// purpose, and its shadow memory is each process's own: a process's heap figures are its own there.
#if defined(TRAVONIX_ADDRESS_SANITIZER)
constexpr bool kSanitizedHeap = true;
#else
constexpr bool kSanitizedHeap = false;
#endif
