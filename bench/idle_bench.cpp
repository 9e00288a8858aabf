// An idle application: started as its own process, headless and in a window (under a virtual
// display when there is none), on a home folder of its own, for a first launch and a later one,
// left alone on its first screen until it is at rest, and watched for a few seconds: its wake-ups a
// second (context switches of all its threads) and its CPU share, against 15 wake-ups and 0.5%, and
// the memory it holds, the window's beside the headless run's.
#include <benchmark/benchmark.h>

#include "AppLaunch.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Context switches of every thread of `pid`, voluntary and not.
long contextSwitches(pid_t pid)
{
    long total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream status(tasks + "/" + entry->d_name + "/status");
            std::string line;
            while (std::getline(status, line))
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                    total += std::stol(line.substr(line.find(':') + 1));
        }
        closedir(dir);
    }
    return total;
}

// CPU seconds (user and system) the process has used.
double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoul(field);
        if (i == 15)
            stime = std::stoul(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Memory the process holds in the machine's memory, in MB.
double residentMegabytes(pid_t pid)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Waits until the started application is at rest: at least kLeast seconds, then until a second
// passes in which it uses under 2% of a core, or kMost seconds on a machine too busy for that.
// The seconds it took.
double settle(pid_t pid)
{
    constexpr double kLeast = 4, kMost = 30;
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    std::this_thread::sleep_for(std::chrono::duration<double>(kLeast));
    while (since() < kMost) {
        const double used = cpuSeconds(pid);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (cpuSeconds(pid) - used < 0.02)
            break;
    }
    return since();
}

// The application left alone, headless or in a window (on the machine's display, or a virtual one
// started for the bench when there is none).
void BM_IdleApplication(benchmark::State& state, AppLaunch::Launch launch, bool sandbox, bool window)
{
    std::optional<AppLaunch::WindowDisplay> display;
    std::vector<std::string> arguments;
    if (window) {
        display.emplace();
        AppLaunch::FreshHome checkHome;
        if (!display->ready() || checkHome.path().empty() || !AppLaunch::WindowDisplay::windowOpens(checkHome.path())) {
            state.SkipWithError("no display the window opens on");
            return;
        }
        state.SetLabel(display->isVirtual() ? "virtual display" : "the machine's display");
    } else {
        arguments.push_back("--headless");
    }
    if (sandbox)
        arguments.push_back("--sandbox");
    constexpr double kWatch = 5;
    double wakeups = 0, cpu = 0, resident = 0, settled = 0;
    long runs = 0;
    for (auto _ : state) {
        AppLaunch::FreshHome home;
        if (home.path().empty() || !AppLaunch::prepare(home.path(), launch)) {
            state.SkipWithError("could not prepare a home folder");
            break;
        }
        const pid_t pid = AppLaunch::spawn(home.path(), arguments);
        if (pid <= 0) {
            state.SkipWithError("could not start the application");
            break;
        }
        settled += settle(pid);
        const long switches = contextSwitches(pid);
        const double used = cpuSeconds(pid);
        std::this_thread::sleep_for(std::chrono::duration<double>(kWatch));
        wakeups += static_cast<double>(contextSwitches(pid) - switches) / kWatch;
        cpu += (cpuSeconds(pid) - used) / kWatch * 100;
        resident += residentMegabytes(pid);
        ++runs;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        state.SetIterationTime(kWatch);
    }
    const double count = runs ? static_cast<double>(runs) : 1;
    state.counters["window"] = window ? 1 : 0;
    state.counters["settle_s"] = settled / count;
    state.counters["wakeups_per_s"] = wakeups / count;
    state.counters["goal_wakeups_per_s"] = 15;
    state.counters["cpu_percent"] = cpu / count;
    state.counters["goal_cpu_percent"] = 0.5;
    state.counters["resident_MB"] = resident / count;
}
#define IDLE_APPLICATION(name, launch, sandbox, window)                                                                \
    BENCHMARK_CAPTURE(BM_IdleApplication, name, AppLaunch::Launch::launch, sandbox, window)                            \
        ->UseManualTime()                                                                                              \
        ->Unit(benchmark::kSecond)                                                                                     \
        ->Iterations(1)
IDLE_APPLICATION(first_launch_alone, First, false, false);
IDLE_APPLICATION(first_launch_with_sandbox, First, true, false);
IDLE_APPLICATION(later_launch_alone, Later, false, false);
IDLE_APPLICATION(later_launch_with_sandbox, Later, true, false);
IDLE_APPLICATION(first_launch_alone_in_window, First, false, true);
IDLE_APPLICATION(first_launch_with_sandbox_in_window, First, true, true);
IDLE_APPLICATION(later_launch_alone_in_window, Later, false, true);
IDLE_APPLICATION(later_launch_with_sandbox_in_window, Later, true, true);

} // namespace

BENCHMARK_MAIN();
