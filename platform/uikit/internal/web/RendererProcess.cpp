#include "RendererProcess.h"

#include "LazyLibrary.h"
#include "NSLog.h"
#include "RendererLaunch.h"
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
#include <utility>
#include <vector>

extern char** environ;

namespace {

// The renderer's drawing area, in the renderer: its own descriptors go up to this one.
constexpr int kDrawingDescriptor = 4;

std::unique_ptr<RendererProcess>& idle(RendererProcess::Role role)
{
    static auto* kept = new std::unique_ptr<RendererProcess>[2]; // lives for the process
    return kept[role == RendererProcess::Role::Pages ? 0 : 1];
}

// Renderers killed and not reaped yet: the system tears a killed process down in its own time (tens
// of milliseconds for a large one), so none is waited for; each is reaped once it has ended.
std::vector<pid_t>& unreaped()
{
    static auto* pids = new std::vector<pid_t>(); // lives for the process
    return *pids;
}

void reapEnded()
{
    std::erase_if(unreaped(), [](pid_t pid) {
        const pid_t reaped = waitpid(pid, nullptr, WNOHANG);
        return reaped != 0 && !(reaped < 0 && errno == EINTR);
    });
}

// A descriptor, closed when its owner goes unless released first.
class OwnedDescriptor {
public:
    explicit OwnedDescriptor(int fd) : m_fd(fd) {}
    ~OwnedDescriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    OwnedDescriptor(OwnedDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// The drawing area mapped into the application, unmapped when its owner goes unless released first.
class OwnedMapping {
public:
    explicit OwnedMapping(int fd)
        : m_address(mmap(nullptr, RendererMessage::kDrawingBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0))
    {
    }
    ~OwnedMapping()
    {
        if (m_address != MAP_FAILED)
            munmap(m_address, RendererMessage::kDrawingBytes);
    }
    OwnedMapping(const OwnedMapping&) = delete;
    OwnedMapping& operator=(const OwnedMapping&) = delete;
    explicit operator bool() const { return m_address != MAP_FAILED; }
    unsigned char* release() { return static_cast<unsigned char*>(std::exchange(m_address, MAP_FAILED)); }

private:
    void* m_address;
};

// `fd` moved above the renderer's own descriptors, so that placing one of them closes no other.
OwnedDescriptor lifted(int fd)
{
    OwnedDescriptor original(fd);
    return OwnedDescriptor(fd < 0 ? -1 : fcntl(fd, F_DUPFD_CLOEXEC, kDrawingDescriptor + 1));
}

// A drawing area of RendererMessage::kDrawingBytes, sealed at that size: the renderer can neither
// shrink it under the application's reading nor grow it. Not valid when none is made.
OwnedDescriptor makeDrawingArea()
{
    OwnedDescriptor area = lifted(memfd_create("travonix-page-drawing", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (area && (ftruncate(area.get(), off_t(RendererMessage::kDrawingBytes)) != 0 ||
                 fcntl(area.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0))
        return OwnedDescriptor(-1);
    return area;
}

} // namespace

std::string RendererProcess::programPath()
{
    if (const char* path = std::getenv("TRAVONIX_RENDERER"); path && *path)
        return path;
    return LazyLibrary::besideExecutable("travonix-renderer");
}

// What it made is released on the one way out of each failure, by its owners.
std::unique_ptr<RendererProcess> RendererProcess::start(Role role)
{
    reapEnded();
    OwnedDescriptor area = makeDrawingArea();
    if (!area)
        return nullptr;
    OwnedMapping drawing(area.get());
    int ends[2];
    if (!drawing || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return nullptr;
    OwnedDescriptor application(ends[0]);
    OwnedDescriptor renderer = lifted(ends[1]);
    if (!renderer)
        return nullptr;
    const std::string program = programPath();
    const pid_t pid = RendererLaunch::spawn(program, role == Role::Scripts, renderer.get(), area.get());
    if (pid < 0) {
        NSLog("the page renderer " + program + " does not start");
        return nullptr;
    }
    return std::unique_ptr<RendererProcess>(
        new RendererProcess(pid, application.release(), drawing.release(), program));
}

void RendererProcess::prepare(Role role)
{
    auto& kept = idle(role);
    if (kept && (!kept->alive() || kept->m_program != programPath()))
        kept.reset();
    if (!kept)
        kept = start(role);
}

void RendererProcess::giveBack(std::unique_ptr<RendererProcess> renderer)
{
    auto& kept = idle(Role::Pages);
    if (kept && !kept->alive())
        kept.reset();
    if (!kept && renderer && renderer->alive())
        kept = std::move(renderer);
}

std::unique_ptr<RendererProcess> RendererProcess::take(Role role)
{
    prepare(role);
    return std::move(idle(role));
}

RendererProcess::~RendererProcess()
{
    close(m_fd);
    munmap(m_drawing, RendererMessage::kDrawingBytes);
    ::kill(m_pid, SIGKILL);
    unreaped().push_back(m_pid);
    reapEnded();
}

bool RendererProcess::alive() const
{
    return waitpid(m_pid, nullptr, WNOHANG) == 0;
}
