#include "RendererLaunch.h"

#include "DescriptorMessage.h"
#include "ProcessDescriptor.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <span>
#include <spawn.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

// The settings a renderer reads: where the font configuration lives, and the sanitizers' options
// in the builds that have them.
constexpr std::string_view kKeptVariables[] = {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS",
                                               "LSAN_OPTIONS"};

// `program` started with `option` (or none), `socket` on descriptor 3 and `drawingArea` (when
// valid) on 4: its process, or -1.
pid_t spawn(const std::string& program, const char* option, int socket, int drawingArea)
{
    std::vector<std::string> environment = RendererLaunch::environmentFrom(environ);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves the copies open across exec; everything above them is closed.
    posix_spawn_file_actions_adddup2(&actions, socket, RendererLaunch::kRendererSocket);
    int last = RendererLaunch::kRendererSocket;
    if (drawingArea >= 0) {
        posix_spawn_file_actions_adddup2(&actions, drawingArea, RendererLaunch::kRendererDrawingArea);
        last = RendererLaunch::kRendererDrawingArea;
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, last + 1);
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    std::string optionText = option ? option : "";
    char* const argv[] = {const_cast<char*>(program.c_str()), option ? optionText.data() : nullptr, nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// The starter of one program: its process and the application's end of its control socket.
class PreparedStarter {
public:
    ~PreparedStarter() { stop(); }

    // A renderer forked by the starter of `program`, which is started first when there is none (or
    // it ended); pid -1 when none starts.
    RendererLaunch::Started start(const std::string& program, char role, int socket, int drawingArea)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if ((m_pid < 0 || m_program != program) && !launch(program))
                return {};
            RendererLaunch::Started started;
            if (ask(role, socket, drawingArea, started))
                return started;
            stop(); // it ended: one more try with a new one
        }
        return {};
    }

private:
    bool launch(const std::string& program)
    {
        stop();
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
            return false;
        // Above the starter's own descriptors, so that placing its socket closes nothing else.
        const int lifted = fcntl(ends[1], F_DUPFD_CLOEXEC, RendererLaunch::kRendererDrawingArea + 1);
        close(ends[1]);
        m_pid = lifted < 0 ? -1 : spawn(program, "--starter", lifted, -1);
        if (lifted >= 0)
            close(lifted);
        if (m_pid < 0) {
            close(ends[0]);
            return false;
        }
        m_control = ends[0];
        m_program = program;
        return true;
    }

    // False when the starter did not answer (it ended).
    bool ask(char role, int socket, int drawingArea, RendererLaunch::Started& started)
    {
        const int fds[2] = {socket, drawingArea};
        if (!DescriptorMessage::send(m_control, std::as_bytes(std::span(&role, 1)), fds))
            return false;
        int32_t pid = -1;
        std::vector<int> pidfd;
        if (DescriptorMessage::receive(m_control, std::as_writable_bytes(std::span(&pid, 1)), pidfd, 1) != sizeof pid)
            return false;
        started = {};
        if (pid > 0 && pidfd.size() == 1)
            started = {pid, pidfd[0], false};
        else
            for (int fd : pidfd)
                close(fd);
        return true;
    }

    // Its renderers end with it.
    void stop()
    {
        if (m_control >= 0)
            close(std::exchange(m_control, -1));
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        m_pid = -1;
    }

    pid_t m_pid = -1;
    int m_control = -1;
    std::string m_program;
};

} // namespace

std::vector<std::string> RendererLaunch::environmentFrom(char* const* environment)
{
    std::vector<std::string> kept;
    for (char* const* entry = environment; entry && *entry; ++entry) {
        const std::string_view variable(*entry);
        for (std::string_view name : kKeptVariables)
            if (variable.size() > name.size() && variable.starts_with(name) && variable[name.size()] == '=')
                kept.emplace_back(variable);
    }
    return kept;
}

RendererLaunch::Started RendererLaunch::start(const std::string& program, bool scripts, bool prepared, int socket,
                                              int drawingArea)
{
    if (prepared) {
        static auto* starter = new PreparedStarter(); // lives for the process
        return starter->start(program, scripts ? kScriptsRole : kPagesRole, socket, drawingArea);
    }
    const pid_t pid = spawn(program, scripts ? "--scripts" : nullptr, socket, drawingArea);
    if (pid < 0)
        return {};
    // Not reaped yet, so the descriptor is of this very process.
    const int pidfd = ProcessDescriptor::open(pid);
    if (pidfd < 0) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return {};
    }
    return {pid, pidfd, true};
}
