#pragma once

// The travonix-sandbox program started for a bench on a port it chooses, as the application meets
// its server: in a process of its own. Stopped with the object.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

class SandboxProgram {
public:
    // With a store folder, the program keeps its state there (--store); with a log, what it writes to
    // its standard error goes to that file.
    explicit SandboxProgram(const std::string& store = {}, const std::string& log = {})
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (!log.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        std::string program = TRAVONIX_SANDBOX_PROGRAM;
        std::string portOption = "--port", port = "0", storeOption = "--store", storeFolder = store;
        char* argv[] = {program.data(),     portOption.data(),
                        port.data(),        store.empty() ? nullptr : storeOption.data(),
                        storeFolder.data(), nullptr};
        const bool spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (!spawned) {
            m_pid = 0;
            ::close(out[0]);
            return;
        }
        // "travonix-sandbox listening on http://HOST:PORT"
        std::string line;
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        const auto scheme = line.find("http://");
        const auto colon = line.rfind(':');
        if (scheme == std::string::npos || colon == std::string::npos || colon < scheme + 7)
            return;
        m_host = line.substr(scheme + 7, colon - scheme - 7);
        m_port = std::atoi(line.c_str() + colon + 1);
    }
    ~SandboxProgram()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    SandboxProgram(const SandboxProgram&) = delete;
    SandboxProgram& operator=(const SandboxProgram&) = delete;

    bool started() const { return m_port > 0; }
    const std::string& host() const { return m_host; }
    int port() const { return m_port; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = 0;
    std::string m_host;
    int m_port = 0;
};
