#include "RendererProcess.h"

#include "LazyLibrary.h"
#include "NSLog.h"
#include "RendererMessage.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The renderer's end of the socket, in the renderer.
constexpr int kRendererDescriptor = 3;

std::unique_ptr<RendererProcess>& keptAhead()
{
    static auto* kept = new std::unique_ptr<RendererProcess>; // lives for the process
    return *kept;
}

} // namespace

std::string RendererProcess::programPath()
{
    if (const char* path = std::getenv("TRAVONIX_RENDERER"); path && *path)
        return path;
    return LazyLibrary::besideExecutable("travonix-renderer");
}

std::unique_ptr<RendererProcess> RendererProcess::start()
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves the copy open across exec; the originals close with it.
    posix_spawn_file_actions_adddup2(&actions, ends[1], kRendererDescriptor);
    const std::string program = programPath();
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (failed) {
        close(ends[0]);
        NSLog("the page renderer " + program + " does not start");
        return nullptr;
    }
    return std::unique_ptr<RendererProcess>(new RendererProcess(pid, ends[0]));
}

void RendererProcess::prepare()
{
    auto& kept = keptAhead();
    if (kept && !kept->alive())
        kept.reset();
    if (!kept)
        kept = start();
}

void RendererProcess::giveBack(std::unique_ptr<RendererProcess> renderer)
{
    auto& kept = keptAhead();
    if (kept && !kept->alive())
        kept.reset();
    if (!kept && renderer && renderer->alive())
        kept = std::move(renderer);
}

std::unique_ptr<RendererProcess> RendererProcess::take()
{
    prepare();
    auto taken = std::move(keptAhead());
    prepare();
    return taken;
}

RendererProcess::~RendererProcess()
{
    close(m_fd);
    ::kill(m_pid, SIGKILL);
    while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

bool RendererProcess::alive() const
{
    return waitpid(m_pid, nullptr, WNOHANG) == 0;
}

bool RendererProcess::send(const std::string& frame)
{
    return RendererMessage::send(m_fd, frame);
}

std::optional<std::string> RendererProcess::receive(int64_t deadline)
{
    return RendererMessage::receive(m_fd, deadline);
}
