#include "RendererStarter.h"

#include "RendererConfinement.h"
#include "internal/web/DescriptorMessage.h"
#include "internal/web/ProcessDescriptor.h"
#include "internal/web/RendererLaunch.h"

#include <csignal>
#include <cstdint>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace {

// In the forked renderer: its descriptors put in place, everything else of the starter's closed.
[[noreturn]] void becomeRenderer(bool scripts, const std::vector<int>& fds, pid_t starter,
                                 const std::function<int(bool scripts)>& run)
{
    signal(SIGCHLD, SIG_DFL);
    // The drawing area is never on descriptor 3 (the control socket was there when it came), so
    // placing the socket first closes nothing still needed.
    if (dup2(fds[0], RendererLaunch::kRendererSocket) < 0 || dup2(fds[1], RendererLaunch::kRendererDrawingArea) < 0)
        _exit(1);
    RendererConfinement::closeDescriptorsAbove(RendererLaunch::kRendererDrawingArea);
    // It ends with the starter, which ends with the application.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != starter)
        _exit(0);
    _exit(run(scripts));
}

} // namespace

int RendererStarter::serve(int control, const std::function<int(bool scripts)>& run)
{
    // Ended renderers are reaped by the system: nothing here waits for them.
    signal(SIGCHLD, SIG_IGN);
    const pid_t self = getpid();
    for (;;) {
        char role = 0;
        std::vector<int> fds;
        const ssize_t got = DescriptorMessage::receive(control, std::as_writable_bytes(std::span(&role, 1)), fds, 2);
        if (got <= 0)
            return got == 0 ? 0 : 1;
        const bool wellFormed =
            fds.size() == 2 && (role == RendererLaunch::kPagesRole || role == RendererLaunch::kScriptsRole);
        const pid_t pid = wellFormed ? fork() : -1;
        if (pid == 0)
            becomeRenderer(role == RendererLaunch::kScriptsRole, fds, self, run);
        for (int fd : fds)
            close(fd);
        // Ended renderers are reaped at once, so a renderer with no descriptor may be gone and its
        // number another process's: it is not signalled. Told -1, the application closes its end of
        // the renderer's socket, and a renderer still running ends at that.
        const int pidfd = pid > 0 ? ProcessDescriptor::open(pid) : -1;
        const int32_t answer = pidfd < 0 ? -1 : int32_t(pid);
        std::vector<int> passed;
        if (pidfd >= 0)
            passed.push_back(pidfd);
        DescriptorMessage::send(control, std::as_bytes(std::span(&answer, 1)), passed);
        if (pidfd >= 0)
            close(pidfd);
    }
}
