// An idle application: started as its own process (in a window when DISPLAY is set, else headless)
// on a home folder of its own, for a first launch and a later one, left alone on its first screen,
// and watched for a few seconds: its wake-ups a second (context switches of all its threads) and
// its CPU share, against 15 wake-ups and 0.5%.
#include <benchmark/benchmark.h>

#include "AppLaunch.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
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

void BM_IdleApplication(benchmark::State& state, AppLaunch::Launch launch, bool sandbox)
{
    const char* display = std::getenv("DISPLAY");
    const bool window = display && *display;
    std::vector<std::string> arguments;
    if (!window)
        arguments.push_back("--headless");
    if (sandbox)
        arguments.push_back("--sandbox");
    constexpr double kSettle = 4, kWatch = 5;
    double wakeups = 0, cpu = 0;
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
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettle));
        const long switches = contextSwitches(pid);
        const double used = cpuSeconds(pid);
        std::this_thread::sleep_for(std::chrono::duration<double>(kWatch));
        wakeups += static_cast<double>(contextSwitches(pid) - switches) / kWatch;
        cpu += (cpuSeconds(pid) - used) / kWatch * 100;
        ++runs;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        state.SetIterationTime(kWatch);
    }
    state.counters["window"] = window ? 1 : 0;
    state.counters["wakeups_per_s"] = runs ? wakeups / static_cast<double>(runs) : 0;
    state.counters["cpu_percent"] = runs ? cpu / static_cast<double>(runs) : 0;
}
BENCHMARK_CAPTURE(BM_IdleApplication, first_launch_alone, AppLaunch::Launch::First, false)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_IdleApplication, first_launch_with_sandbox, AppLaunch::Launch::First, true)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_IdleApplication, later_launch_alone, AppLaunch::Launch::Later, false)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_IdleApplication, later_launch_with_sandbox, AppLaunch::Launch::Later, true)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
