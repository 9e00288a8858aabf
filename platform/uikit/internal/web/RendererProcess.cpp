#include "RendererProcess.h"

#include "LazyLibrary.h"
#include "NSLog.h"
#include "RendererMessage.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The renderer's end of the socket and its drawing area, in the renderer.
constexpr int kRendererDescriptor = 3;
constexpr int kDrawingDescriptor = 4;

std::unique_ptr<RendererProcess>& idle()
{
    static auto* kept = new std::unique_ptr<RendererProcess>; // lives for the process
    return *kept;
}

// `fd` moved above the renderer's own descriptors, so that placing one of them closes no other.
int lifted(int fd)
{
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, kDrawingDescriptor + 1);
    close(fd);
    return moved;
}

// A drawing area of RendererMessage::kDrawingBytes, sealed at that size: the renderer can neither
// shrink it under the application's reading nor grow it. -1 when none is made.
int makeDrawingArea()
{
    const int fd = lifted(memfd_create("travonix-page-drawing", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (fd < 0)
        return -1;
    if (ftruncate(fd, off_t(RendererMessage::kDrawingBytes)) != 0 ||
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        close(fd);
        return -1;
    }
    return fd;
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
    const int area = makeDrawingArea();
    if (area < 0)
        return nullptr;
    void* drawing = mmap(nullptr, RendererMessage::kDrawingBytes, PROT_READ | PROT_WRITE, MAP_SHARED, area, 0);
    int ends[2];
    if (drawing == MAP_FAILED || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        if (drawing != MAP_FAILED)
            munmap(drawing, RendererMessage::kDrawingBytes);
        close(area);
        return nullptr;
    }
    ends[1] = lifted(ends[1]);
    if (ends[1] < 0) {
        close(ends[0]);
        munmap(drawing, RendererMessage::kDrawingBytes);
        close(area);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves the copies open across exec; the originals close with it.
    posix_spawn_file_actions_adddup2(&actions, ends[1], kRendererDescriptor);
    posix_spawn_file_actions_adddup2(&actions, area, kDrawingDescriptor);
    const std::string program = programPath();
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    close(area);
    if (failed) {
        close(ends[0]);
        munmap(drawing, RendererMessage::kDrawingBytes);
        NSLog("the page renderer " + program + " does not start");
        return nullptr;
    }
    return std::unique_ptr<RendererProcess>(new RendererProcess(pid, ends[0], static_cast<unsigned char*>(drawing)));
}

void RendererProcess::prepare()
{
    auto& kept = idle();
    if (kept && !kept->alive())
        kept.reset();
    if (!kept)
        kept = start();
}

void RendererProcess::giveBack(std::unique_ptr<RendererProcess> renderer)
{
    auto& kept = idle();
    if (kept && !kept->alive())
        kept.reset();
    if (!kept && renderer && renderer->alive())
        kept = std::move(renderer);
}

std::unique_ptr<RendererProcess> RendererProcess::take()
{
    prepare();
    return std::move(idle());
}

RendererProcess::~RendererProcess()
{
    close(m_fd);
    munmap(m_drawing, RendererMessage::kDrawingBytes);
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
