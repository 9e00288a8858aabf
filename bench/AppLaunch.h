#pragma once

// Runs the application as a process of its own on a home folder made for the run, so that a first
// launch (nothing stored yet: the guide pages) and a later launch (launched once before: straight to
// the tabs) are each measured as they are, whatever home the machine has. The application is the
// one built beside the bench, or TRAVONIX_BENCH_APP when set (to measure another build side by side).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace AppLaunch {

enum class Launch { First, Later };

inline std::string applicationPath()
{
    const char* other = std::getenv("TRAVONIX_BENCH_APP");
    return other && *other ? other : TRAVONIX_APP_PATH;
}

// A new empty home folder, removed with the object.
class FreshHome {
public:
    FreshHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "travonix-bench-home-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~FreshHome()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Another build of the application to measure beside this one, launch for launch
// (TRAVONIX_BENCH_COMPARE), so that a busy machine's load falls on both alike; empty when not set.
inline std::string comparedApplicationPath()
{
    const char* other = std::getenv("TRAVONIX_BENCH_COMPARE");
    return other ? other : "";
}

// Starts the application (`application`, or the one measured) with `arguments` (after its path) on
// `home`, its output dropped (its errors written to `errors` when named), with `environment`
// ("NAME=value") added to this process's. The process id, or 0 when it did not start.
inline pid_t spawn(const std::string& home, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {}, const std::string& application = {},
                   const std::string& errors = {})
{
    std::vector<std::string> texts{application.empty() ? applicationPath() : application};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables{"TRAVONIX_HOME=" + home};
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (auto& variable : variables)
        envp.push_back(variable.data());
    for (char** entry = environ; *entry; ++entry)
        if (std::string(*entry).rfind("TRAVONIX_HOME=", 0) != 0)
            envp.push_back(*entry);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, errors.empty() ? "/dev/null" : errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data()) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&quiet);
    return pid;
}

// Runs the application to its end; true when it ended with status 0.
inline bool run(const std::string& home, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment = {}, const std::string& application = {})
{
    const pid_t pid = spawn(home, arguments, environment, application);
    int status = 1;
    if (pid > 0)
        waitpid(pid, &status, 0);
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Makes `home` what a later launch finds: the application launched on it once, to its settled
// first screen and out, so that it stored what it stores at a first launch.
inline bool prepare(const std::string& home, Launch launch, const std::string& application = {})
{
    if (launch == Launch::First)
        return true;
    const std::string picture = home + "/prepare.png";
    const bool ok = run(home, {"--headless", "--sandbox", "--snapshot", picture}, {}, application);
    std::filesystem::remove(picture);
    return ok;
}

// A display for the window: the machine's own when DISPLAY is set, else a virtual one (Xvfb) started
// for the bench and ended with the object. The application started after it inherits DISPLAY.
class WindowDisplay {
public:
    WindowDisplay()
    {
        const char* display = std::getenv("DISPLAY");
        if (display && *display) {
            m_ready = true;
            return;
        }
        // A display number no other X server holds.
        int number = 90;
        while (number < 190 && std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
            ++number;
        std::string name(1, ':');
        name += std::to_string(number);
        std::string program = "Xvfb", screen = "-screen", geometry = "0", size = "1280x1024x24", noTcp = "-nolisten",
                    tcp = "tcp", nameText = name;
        char* argv[] = {program.data(), nameText.data(), screen.data(), geometry.data(),
                        size.data(),    noTcp.data(),    tcp.data(),    nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_server, "Xvfb", &quiet, nullptr, argv, environ) != 0)
            m_server = 0;
        posix_spawn_file_actions_destroy(&quiet);
        if (m_server <= 0)
            return;
        // Ready once its socket is there (a loaded machine may take seconds).
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_ready = std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number));
        if (m_ready)
            ::setenv("DISPLAY", name.c_str(), 1);
    }
    ~WindowDisplay()
    {
        if (m_server > 0) {
            ::unsetenv("DISPLAY");
            ::kill(m_server, SIGTERM);
            ::waitpid(m_server, nullptr, 0);
        }
    }
    WindowDisplay(const WindowDisplay&) = delete;
    WindowDisplay& operator=(const WindowDisplay&) = delete;
    bool ready() const { return m_ready; }
    bool isVirtual() const { return m_server > 0; }

    // Whether the application, started without --headless on `home`, opens its window here rather
    // than going on headless (it says so on its error output).
    static bool windowOpens(const std::string& home)
    {
        const std::string errors = home + "/window-check.log";
        const pid_t pid = spawn(home, {}, {"TRAVONIX_EXIT_AT_FIRST_FRAME=1"}, {}, errors);
        int status = 1;
        if (pid > 0)
            waitpid(pid, &status, 0);
        std::ifstream log(errors);
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        std::filesystem::remove(errors);
        return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
               text.find("running headless") == std::string::npos;
    }

private:
    pid_t m_server = 0;
    bool m_ready = false;
};

} // namespace AppLaunch
