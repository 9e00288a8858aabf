#pragma once

#include <csignal>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

// Process descriptors (pidfd): they name one process, whoever reaps it, so a signal sent through one
// never reaches another that took its number. Called through the system (this C library's header
// declares them without C linkage).
namespace ProcessDescriptor {

// A descriptor of `pid`, which must not have been reaped yet; -1 when it has ended and was.
inline int open(pid_t pid)
{
    return int(syscall(SYS_pidfd_open, pid, 0));
}

// Kills the process, if it still runs.
inline void kill(int pidfd)
{
    syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
}

} // namespace ProcessDescriptor
