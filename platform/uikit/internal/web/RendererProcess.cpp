#include "RendererProcess.h"

#include "Dispatch.h"
#include "LazyLibrary.h"
#include "NSLog.h"
#include "ProcessDescriptor.h"
#include "RendererLaunch.h"
#include "RendererMessage.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <semaphore>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Who waits for a renderer, and of which program (the one in use when it asked).
struct Waiter {
    std::string program;
    RendererProcess::Handover done;
};

// The idle renderer of a role, the program being started (empty when none), and who waits
// (main thread); the one started, until the main thread collects it (under the lock).
struct Spare {
    std::unique_ptr<RendererProcess> idle;
    std::string starting;
    std::deque<Waiter> waiting;
    std::mutex lock;
    bool finished = false;
    std::unique_ptr<RendererProcess> started;
};

Spare& spareOf(RendererProcess::Role role)
{
    static auto* spares = new Spare[2]; // lives for the process
    return spares[role == RendererProcess::Role::Pages ? 0 : 1];
}

// The one thread that starts renderers, at the main thread's class, and nothing else: posix_spawn
// holds its caller until the new program runs, tens of milliseconds when the processors are shared.
// Not the shared pools: an idle-class worker may not run for seconds beside a busy process, and
// the main thread waits for pictures the high-priority workers decode. Lives for the process.
class Starter {
public:
    static void post(std::function<void()> job)
    {
        static auto* starter = new Starter();
        {
            std::lock_guard held(starter->m_lock);
            starter->m_jobs.push_back(std::move(job));
        }
        starter->m_waiting.release();
    }

private:
    Starter()
    {
        std::thread thread([this] { run(); });
        pthread_setname_np(thread.native_handle(), "travonix-starter");
        thread.detach();
    }
    void run()
    {
        for (;;) {
            m_waiting.acquire();
            std::function<void()> job;
            {
                std::lock_guard held(m_lock);
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_lock;
    std::counting_semaphore<> m_waiting{0}; // one count for each job
    std::deque<std::function<void()>> m_jobs;
};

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
    // Unmapped when its last holder goes.
    std::shared_ptr<unsigned char> share()
    {
        return {static_cast<unsigned char*>(std::exchange(m_address, MAP_FAILED)),
                [](unsigned char* address) { munmap(address, RendererMessage::kDrawingBytes); }};
    }

private:
    void* m_address;
};

// `fd` moved above the renderer's own descriptors, so that placing one of them closes no other.
OwnedDescriptor lifted(int fd)
{
    OwnedDescriptor original(fd);
    return OwnedDescriptor(fd < 0 ? -1 : fcntl(fd, F_DUPFD_CLOEXEC, RendererLaunch::kRendererDrawingArea + 1));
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
std::unique_ptr<RendererProcess> RendererProcess::start(Role role, const std::string& program)
{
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
    // The renderer beside the executable is forked from its prepared starter.
    const bool prepared = program == LazyLibrary::besideExecutable("travonix-renderer");
    const auto started = RendererLaunch::start(program, role == Role::Scripts, prepared, renderer.get(), area.get());
    if (started.pid < 0)
        return nullptr;
    return std::unique_ptr<RendererProcess>(
        new RendererProcess(role, started, application.release(), drawing.share(), program));
}

// The renderer started is left for the main thread to collect, on the main queue, or on the next
// call should that block be dropped (a test resets the run loop).
void RendererProcess::startAhead(Role role, const std::string& program)
{
    spareOf(role).starting = program;
    reapEnded();
    Starter::post([role, program] {
        auto renderer = start(role, program);
        if (!renderer)
            NSLog("the page renderer " + program + " does not start");
        Spare& spare = spareOf(role);
        {
            std::lock_guard held(spare.lock);
            spare.started = std::move(renderer);
            spare.finished = true;
        }
        dispatch_async(dispatch_get_main_queue(), [role] { collect(role); });
    });
}

// The renderer started, when the start has ended and it was not collected yet.
void RendererProcess::collect(Role role)
{
    Spare& spare = spareOf(role);
    std::unique_ptr<RendererProcess> renderer;
    {
        std::lock_guard held(spare.lock);
        if (!spare.finished)
            return;
        spare.finished = false;
        renderer = std::move(spare.started);
    }
    started(role, std::move(renderer));
}

// The first who waits takes it (nullptr when it did not start), when it is of the program asked
// for; else one of that program is started. With no one waiting, it is the idle one.
void RendererProcess::started(Role role, std::unique_ptr<RendererProcess> renderer)
{
    Spare& spare = spareOf(role);
    const std::string program = std::exchange(spare.starting, std::string());
    if (spare.waiting.empty()) {
        if (!spare.idle && renderer && renderer->usable())
            spare.idle = std::move(renderer);
        return;
    }
    if (spare.waiting.front().program != program) {
        startAhead(role, spare.waiting.front().program);
        return;
    }
    Handover done = std::move(spare.waiting.front().done);
    spare.waiting.pop_front();
    if (!spare.waiting.empty() && !renderer)
        startAhead(role, spare.waiting.front().program); // each who waits gets its own try
    else if (renderer)
        prepare(role);
    done(std::move(renderer));
}

void RendererProcess::prepare(Role role)
{
    collect(role);
    Spare& spare = spareOf(role);
    if (spare.idle && !spare.idle->usable())
        spare.idle.reset();
    if (!spare.idle && spare.starting.empty())
        startAhead(role, programPath());
}

void RendererProcess::giveBack(std::unique_ptr<RendererProcess> renderer)
{
    if (!renderer || !renderer->usable())
        return;
    Spare& spare = spareOf(renderer->m_role);
    if (!spare.waiting.empty() && spare.waiting.front().program == renderer->m_program) {
        Handover done = std::move(spare.waiting.front().done);
        spare.waiting.pop_front();
        done(std::move(renderer));
        return;
    }
    if (spare.idle && !spare.idle->alive())
        spare.idle.reset();
    if (!spare.idle || (renderer->m_served && !spare.idle->m_served))
        spare.idle = std::move(renderer);
}

void RendererProcess::take(Role role, Handover done)
{
    collect(role);
    Spare& spare = spareOf(role);
    if (spare.idle && !spare.idle->usable())
        spare.idle.reset();
    if (!spare.idle) {
        spare.waiting.push_back({programPath(), std::move(done)});
        if (spare.starting.empty())
            startAhead(role, programPath());
        return;
    }
    auto renderer = std::move(spare.idle);
    prepare(role);
    done(std::move(renderer));
}

RendererProcess::~RendererProcess()
{
    close(m_fd);
    ProcessDescriptor::kill(m_pidfd);
    close(m_pidfd);
    if (m_child)
        unreaped().push_back(m_pid);
    reapEnded();
}

bool RendererProcess::alive() const
{
    pollfd ended{m_pidfd, POLLIN, 0};
    return poll(&ended, 1, 0) == 0;
}

bool RendererProcess::usable() const
{
    return alive() && m_program == programPath();
}
