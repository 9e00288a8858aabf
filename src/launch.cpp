// The program a person starts, bin/travonix: it starts the application, travonix-main beside it, in
// its own place (the same process, arguments and environment), with the allocator asked for huge
// pages; that setting is read only when a program starts.
#include "HugePages.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

int main(int, char** argv)
{
    constexpr const char* kApplication = "travonix-main";
    // This program's folder, from the system's link to it.
    char application[PATH_MAX + 32] = {};
    const ssize_t length = ::readlink("/proc/self/exe", application, PATH_MAX);
    char* slash = nullptr;
    for (ssize_t at = length - 1; at >= 0 && !slash; --at)
        if (application[at] == '/')
            slash = application + at;
    // Never a program of that name from wherever this one was started.
    if (!slash) {
        std::fprintf(stderr, "travonix: cannot find this program's folder: %s\n", std::strerror(errno));
        return 127;
    }
    std::strcpy(slash + 1, kApplication);
    HugePages::askInTheEnvironment();
    ::execv(application, argv);
    std::fprintf(stderr, "travonix: cannot start %s: %s\n", application, std::strerror(errno));
    return 127;
}
