#pragma once

// Whether the address sanitizer instruments this build (GCC says so with __SANITIZE_ADDRESS__, clang
// before 15 only through __has_feature). Its heap keeps what is freed aside on purpose, and its
// shadow memory is each process's own: a process's heap figures are its own there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedHeap = true;
#else
constexpr bool kSanitizedHeap = false;
#endif
#else
constexpr bool kSanitizedHeap = false;
#endif
