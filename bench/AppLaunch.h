#pragma once

// Runs the application as a process of its own on a home folder made for the run, so that a first
// launch (nothing stored yet: the guide pages) and a later launch (launched once before: straight to
// the tabs) are each measured as they are, whatever home the machine has. The application is the
// one built beside the bench, or TRAVONIX_BENCH_APP when set (to measure another build side by side).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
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
// `home`, its output dropped, with `environment` ("NAME=value") added to this process's. The
// process id, or 0 when it did not start.
inline pid_t spawn(const std::string& home, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {}, const std::string& application = {})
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
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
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

} // namespace AppLaunch
