#include "RendererProcess.h"

#include "LazyLibrary.h"
#include "NSLog.h"
#include "RendererMessage.h"
#include "internal/web/PageLimits.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The renderer's end of the socket, in the renderer.
constexpr int kRendererDescriptor = 3;
// How often a wait for the renderer looks at its processor time.
constexpr int64_t kProcessorCheckMilliseconds = 20;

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

RendererProcess::Limit RendererProcess::limitIn(double seconds) const
{
    const double wait = std::max(0.0, seconds) * PageLimits::kWaitFactor * 1000;
    return {processorSeconds() + seconds, RendererMessage::nowMilliseconds() + static_cast<int64_t>(wait)};
}

double RendererProcess::processorSeconds() const
{
    std::ifstream file("/proc/" + std::to_string(m_pid) + "/stat");
    std::string line;
    std::getline(file, line);
    // The program's name, in parentheses, may hold anything: the fields are read after it, from the
    // third (the state); the user and system times are the 14th and 15th, in clock ticks.
    const size_t name = line.rfind(')');
    if (name == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(name + 1));
    std::string skipped;
    for (int field = 3; field <= 13; ++field)
        fields >> skipped;
    unsigned long long user = 0, system = 0;
    if (!(fields >> user >> system))
        return 0;
    static const long ticks = sysconf(_SC_CLK_TCK);
    return static_cast<double>(user + system) / static_cast<double>(ticks > 0 ? ticks : 100);
}

// The renderer's work is measured in its own processor time, which a busy machine does not stretch:
// what a page shows does not depend on what else the machine does. The frame comes whole once it
// starts coming: the renderer writes each one at once.
std::optional<std::string> RendererProcess::receive(const Limit& limit)
{
    while (true) {
        const int64_t left = limit.deadline - RendererMessage::nowMilliseconds();
        if (left <= 0)
            return std::nullopt;
        pollfd p{m_fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::min(left, kProcessorCheckMilliseconds)));
        if (ready > 0)
            break;
        if (ready < 0 && errno != EINTR)
            return std::nullopt;
        if (processorSeconds() > limit.processorLimit)
            return std::nullopt;
    }
    return RendererMessage::receive(m_fd, limit.deadline);
}
