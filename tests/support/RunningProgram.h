#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

// A program started as a person starts it, left running while the test looks at it: what it prints
// on both outputs is read as it comes, and it is asked to end (SIGTERM) when the test is done.
class RunningProgram {
public:
    // Starts `arguments` (the program first) with `environment` added to this process's own.
    RunningProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {})
    {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
        std::vector<std::string> variables = environment;
        for (char** variable = environ; *variable; ++variable)
            variables.emplace_back(*variable);
        std::vector<char*> argv, envp;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        for (const auto& variable : variables)
            envp.push_back(const_cast<char*>(variable.c_str()));
        envp.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        m_output = pipe[0];
    }
    ~RunningProgram()
    {
        end();
        if (m_output >= 0)
            ::close(m_output);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return m_pid > 0; }
    // Its process, while it runs.
    pid_t pid() const { return m_pid; }
    // What it printed so far.
    const std::string& output() const { return m_printed; }

    // The first match of `pattern` in what the program prints, waiting up to `seconds` for it;
    // nothing when the program ended or the time ran out first.
    std::optional<std::smatch> waitFor(const std::regex& pattern, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            std::smatch match;
            if (std::regex_search(m_printed, match, pattern))
                return match;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(static_cast<int>(left.count())))
                return std::nullopt;
        }
    }

    // Asks the program to end and waits for it: its exit status, -1 when it did not exit by itself
    // within `seconds` (it is then killed).
    int end(double seconds = 20)
    {
        if (m_pid <= 0)
            return m_status;
        ::kill(m_pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                m_pid = -1;
                return m_status = -1;
            }
            readSome(50);
        }
        while (readSome(0)) {
        }
        m_pid = -1;
        return m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    // Reads what is there within `milliseconds`; false once the output is closed or nothing came.
    bool readSome(int milliseconds)
    {
        pollfd ready{m_output, POLLIN, 0};
        if (m_output < 0 || ::poll(&ready, 1, milliseconds) <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = ::read(m_output, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        m_printed.append(buffer, static_cast<size_t>(got));
        return true;
    }

    pid_t m_pid = -1;
    int m_output = -1;
    int m_status = -1;
    std::string m_printed;
};
