#pragma once

// Whether the address sanitizer instruments this build: GCC says so with __SANITIZE_ADDRESS__,
// clang (before 15) only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TRAVONIX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRAVONIX_ADDRESS_SANITIZER 1
#endif
#endif

// What the system keeps a renderer from, once it has opened what it reads from files (its fonts,
// their configuration and the picture decoders): it gains no privilege, makes only the system calls
// a renderer makes (no new socket, process or program, no executable memory), and opens no file
// for writing. Where the system confines paths (Landlock), it may still read the font folders,
// for a face not opened yet; elsewhere it opens nothing. A call it may not make fails (EPERM or
// EACCES): it is not killed for it.
class RendererConfinement {
public:
    // Closes every descriptor above `lastKept`.
    static void closeDescriptorsAbove(int lastKept);
    // Confines the calling process for good; `fonts` when it uses the current font configuration
    // (FontSetup), whose font folders it may read. False when the system does not confine it (the
    // process must not go on then).
    static bool confine(bool fonts);
};
