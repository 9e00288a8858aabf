#pragma once

// The allocator asked for huge pages. Where the system gives huge pages only to memory that asks
// for them, the first write to each fresh page of the allocator's memory costs a fault of its own:
// a screen opened the first time grows the heap by hundreds of pages, a third of its first frame.
// The allocator reads its setting for them only when a program starts, so a program's launcher
// sets it before the program's libraries are loaded. Plain system calls only, so that a launcher
// using it loads nothing more.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace HugePages {

inline bool givenOnlyOnRequest()
{
    char modes[256] = {};
    const int file = ::open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    const ssize_t got = ::read(file, modes, sizeof modes - 1);
    ::close(file);
    return got > 0 && std::strstr(modes, "[madvise]") != nullptr;
}

// Adds the allocator's setting for huge pages to the environment a program starts with; true when
// it was added (not when the person's own setting for them is there, or the system gives huge
// pages to all memory or to none).
inline bool askInTheEnvironment()
{
    constexpr const char* kTunables = "GLIBC_TUNABLES";
    constexpr const char* kHugePages = "glibc.malloc.hugetlb=1";
    const char* current = std::getenv(kTunables);
    if ((current && std::strstr(current, "glibc.malloc.hugetlb=")) || !givenOnlyOnRequest())
        return false;
    if (!current || !*current)
        return ::setenv(kTunables, kHugePages, 1) == 0;
    char settings[4096];
    return std::snprintf(settings, sizeof settings, "%s:%s", kHugePages, current) < static_cast<int>(sizeof settings) &&
           ::setenv(kTunables, settings, 1) == 0;
}

// Starts this program again in its place, by its own file (so its threads keep its name), with
// the setting added; returns only when the setting was not added or the program did not start.
inline void startAgainAskingForThem(char** argv)
{
    char self[PATH_MAX] = {};
    if (!askInTheEnvironment() || ::readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return;
    ::execv(self, argv);
}

} // namespace HugePages
