#pragma once

// The memory a process and the processes it started (its renderers) hold, as proportional set size:
// each page counted once over all the processes, a page shared by n of them as 1/n in each, so the
// sum over the tree is what the application costs the machine. PeakProcessMemory samples it while
// the application runs and keeps the most.
#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace ProcessMemory {

// The proportional set size of one process in MB; 0 when it is gone.
inline double pssMegabytes(pid_t pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(rollup, line))
        if (line.rfind("Pss:", 0) == 0)
            return std::stod(line.substr(4)) / 1024.0;
    return 0;
}

// The processes `pid` started, and theirs, as the process table says now.
inline std::vector<pid_t> descendants(pid_t pid)
{
    std::vector<std::pair<pid_t, pid_t>> parents; // (process, its parent)
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        // "pid (command) state ppid ...": the command may hold spaces and parentheses.
        const auto close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(text.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        if (rest >> state >> parent)
            parents.emplace_back(static_cast<pid_t>(std::stol(name)), parent);
    }
    std::vector<pid_t> found{pid};
    for (size_t next = 0; next < found.size(); ++next)
        for (const auto& [child, parent] : parents)
            if (parent == found[next] && std::find(found.begin(), found.end(), child) == found.end())
                found.push_back(child);
    found.erase(found.begin());
    return found;
}

// The program a process runs.
inline std::string programOf(pid_t pid)
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
}

// The process and its descendants together, in MB. A child forked but not yet running a program of
// its own is the parent's copy, whose pages the parent's figure may already hold whole if it was read
// before the fork: it is left out, and the sample is taken again when the processes changed while it
// was read.
inline double treePssMegabytes(pid_t pid)
{
    const std::string program = programOf(pid);
    double total = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::vector<pid_t> before = descendants(pid);
        total = pssMegabytes(pid);
        for (pid_t child : before)
            if (programOf(child) != program)
                total += pssMegabytes(child);
        if (descendants(pid) == before)
            break;
    }
    return total;
}

// Samples the tree of `pid` every `period` on a thread of its own until stopped or destroyed.
class PeakProcessMemory {
public:
    explicit PeakProcessMemory(pid_t pid, std::chrono::milliseconds period = std::chrono::milliseconds(50))
        : m_thread([this, pid, period] {
              while (!m_stop) {
                  const double now = treePssMegabytes(pid);
                  double seen = m_peak;
                  while (now > seen && !m_peak.compare_exchange_weak(seen, now)) {
                  }
                  std::this_thread::sleep_for(period);
              }
          })
    {
    }
    ~PeakProcessMemory() { stop(); }
    PeakProcessMemory(const PeakProcessMemory&) = delete;
    PeakProcessMemory& operator=(const PeakProcessMemory&) = delete;

    // Ends the sampling: the most seen, in MB.
    double stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_peak;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_peak{0};
    std::thread m_thread;
};

} // namespace ProcessMemory
