// Start-up to the first rendered frame: the application is started as a new process, headless,
// and the time from the process's start to its first frame is compared with 100 ms; in a window
// (under a virtual display when there is none), with 150 ms. Each run has
// a home folder of its own: a first launch (the guide pages) and a later launch (the tabs) are
// measured apart. A later launch also runs on one processor it shares with a busy loop, against
// twice the same launch alone on that processor (half the processor is its own). Each row also
// reports the launches' own processor time and how often their threads slept (voluntary switches)
// or were put off the processor (involuntary ones), so that a slower launch shows whether it worked
// more, waited more or was only kept waiting.
// TRAVONIX_BENCH_COMPARE=PATH measures another build beside it, launch for launch.
#include <benchmark/benchmark.h>

#include "AppLaunch.h"

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using AppLaunch::Launch;

// One launch of `application` (empty: the one measured) with `arguments` on a fresh home prepared
// for `launch`; with `snapshot`, it writes its first screen as a picture.
struct LaunchResult {
    double seconds = -1; // negative when the home could not be prepared
    bool failed = true;  // failed, or left no picture when one was asked for
    // The process's processor time (all its threads, user and system) and its threads' switches.
    double cpuSeconds = 0;
    long voluntarySwitches = 0;
    long involuntarySwitches = 0;
};

// Runs the application to its end as AppLaunch::run does, with what the process used.
bool runMeasured(const std::string& home, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, const std::string& application, LaunchResult& result)
{
    const pid_t pid = AppLaunch::spawn(home, arguments, environment, application);
    int status = 1;
    rusage used{};
    if (pid > 0 && ::wait4(pid, &status, 0, &used) == pid) {
        result.cpuSeconds = static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                            1e-6 * static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec);
        result.voluntarySwitches = used.ru_nvcsw;
        result.involuntarySwitches = used.ru_nivcsw;
    }
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

LaunchResult launchOnce(const std::string& application, Launch launch, const std::vector<std::string>& arguments,
                        bool snapshot, const std::vector<std::string>& environment)
{
    AppLaunch::FreshHome home;
    if (home.path().empty() || !AppLaunch::prepare(home.path(), launch, application))
        return {};
    std::vector<std::string> withPicture = arguments;
    const std::string picture = home.path() + "/first-frame.png";
    if (snapshot) {
        withPicture.push_back("--snapshot");
        withPicture.push_back(picture);
    }
    LaunchResult result;
    const auto start = std::chrono::steady_clock::now();
    const bool ok = runMeasured(home.path(), withPicture, environment, application, result);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.failed = !ok || (snapshot && ::access(picture.c_str(), F_OK) != 0);
    return result;
}

// The middle one of `values` (0 when there is none).
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The times of one build's launches, reported as the median and the shortest (a shared machine's
// load lengthens some runs a great deal) and the runs that failed, with the medians of the
// launches' processor time and switches.
class LaunchTimes {
public:
    void add(const LaunchResult& result)
    {
        if (result.seconds >= 0) {
            m_seconds.push_back(result.seconds);
            m_cpuSeconds.push_back(result.cpuSeconds);
            m_voluntary.push_back(static_cast<double>(result.voluntarySwitches));
            m_involuntary.push_back(static_cast<double>(result.involuntarySwitches));
        }
        if (result.failed)
            ++m_failures;
    }
    void report(benchmark::State& state, const std::string& prefix, double goalSeconds)
    {
        std::sort(m_seconds.begin(), m_seconds.end());
        const double middle = median(m_seconds);
        state.counters[prefix + "median_ms"] = 1000 * middle;
        state.counters[prefix + "min_ms"] = m_seconds.empty() ? 0 : 1000 * m_seconds.front();
        state.counters[prefix + "goal_ms"] = 1000 * goalSeconds;
        state.counters[prefix + "median_vs_goal"] = middle / goalSeconds;
        state.counters[prefix + "failed_runs"] = static_cast<double>(m_failures);
        state.counters[prefix + "cpu_median_ms"] = 1000 * median(m_cpuSeconds);
        state.counters[prefix + "voluntary_switches"] = median(m_voluntary);
        state.counters[prefix + "involuntary_switches"] = median(m_involuntary);
    }

private:
    std::vector<double> m_seconds;
    std::vector<double> m_cpuSeconds;
    std::vector<double> m_voluntary;
    std::vector<double> m_involuntary;
    long m_failures = 0;
};

// Runs the application with `arguments` once per iteration, each on a fresh home prepared for
// `launch`. With TRAVONIX_BENCH_COMPARE naming another build, that build is launched the same way in
// each iteration too, before or after this one in turn, and reported as "compared_...".
void runApplication(benchmark::State& state, Launch launch, std::vector<std::string> arguments, bool snapshot,
                    const std::vector<std::string>& environment = {}, double goalSeconds = 0.1)
{
    const std::string compared = AppLaunch::comparedApplicationPath();
    LaunchTimes own;
    LaunchTimes other;
    bool comparedFirst = false;
    for (auto _ : state) {
        if (!compared.empty() && comparedFirst)
            other.add(launchOnce(compared, launch, arguments, snapshot, environment));
        const LaunchResult result = launchOnce({}, launch, arguments, snapshot, environment);
        if (result.seconds < 0) {
            state.SkipWithError("could not prepare a home folder");
            return;
        }
        state.SetIterationTime(result.seconds);
        own.add(result);
        if (!compared.empty() && !comparedFirst)
            other.add(launchOnce(compared, launch, arguments, snapshot, environment));
        comparedFirst = !comparedFirst;
    }
    own.report(state, "", goalSeconds);
    if (!compared.empty())
        other.report(state, "compared_", goalSeconds);
}

// Process start, dynamic loading and exit alone: the part of start-up before any of our code runs.
void BM_ProcessStartOnly(benchmark::State& state)
{
    runApplication(state, Launch::First, {"--help"}, false);
}
BENCHMARK(BM_ProcessStartOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// To a settled first screen written as a picture, with the sandbox.
void BM_StartupToFirstFrame(benchmark::State& state, Launch launch)
{
    runApplication(state, launch, {"--headless", "--sandbox"}, true);
}
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, first_launch, Launch::First)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, later_launch, Launch::Later)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

// From the process's start to its first drawn frame, without encoding a picture or tearing down.
void BM_LaunchToFirstFrame(benchmark::State& state, Launch launch, bool sandbox)
{
    std::vector<std::string> arguments{"--headless"};
    if (sandbox)
        arguments.push_back("--sandbox");
    runApplication(state, launch, arguments, false, {"TRAVONIX_EXIT_AT_FIRST_FRAME=1"});
}
BENCHMARK_CAPTURE(BM_LaunchToFirstFrame, first_launch_alone, Launch::First, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(BM_LaunchToFirstFrame, first_launch_with_sandbox, Launch::First, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(BM_LaunchToFirstFrame, later_launch_alone, Launch::Later, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(BM_LaunchToFirstFrame, later_launch_with_sandbox, Launch::Later, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

// A process that keeps one processor busy (a loop that never waits) while it lives.
class BusyLoop {
public:
    BusyLoop()
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            volatile unsigned long spin = 0;
            for (;;)
                spin = spin + 1;
        }
    }
    ~BusyLoop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    BusyLoop(const BusyLoop&) = delete;
    BusyLoop& operator=(const BusyLoop&) = delete;
    bool running() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

// The later launch with its sandbox, on the processor this bench keeps to, with a busy loop there
// and alone, in turn one before the other.
void launchesWithAndWithoutABusyLoop(benchmark::State& state)
{
    const std::vector<std::string> arguments{"--headless", "--sandbox"};
    const std::vector<std::string> atFirstFrame{"TRAVONIX_EXIT_AT_FIRST_FRAME=1"};
    LaunchTimes shared, alone;
    bool aloneFirst = false;
    for (auto _ : state) {
        if (aloneFirst)
            alone.add(launchOnce({}, Launch::Later, arguments, false, atFirstFrame));
        LaunchResult result;
        {
            BusyLoop busy;
            if (!busy.running()) {
                state.SkipWithError("the busy loop did not start");
                return;
            }
            result = launchOnce({}, Launch::Later, arguments, false, atFirstFrame);
        }
        if (result.seconds < 0) {
            state.SkipWithError("could not prepare a home folder");
            return;
        }
        state.SetIterationTime(result.seconds);
        shared.add(result);
        if (!aloneFirst)
            alone.add(launchOnce({}, Launch::Later, arguments, false, atFirstFrame));
        aloneFirst = !aloneFirst;
    }
    shared.report(state, "", 0.2);
    alone.report(state, "alone_", 0.1);
    const double aloneMedian = state.counters["alone_median_ms"];
    state.counters["vs_alone"] = aloneMedian > 0 ? state.counters["median_ms"] / aloneMedian : 0;
    // Beyond twice the launch alone: the launch's own processor time grown beside the loop, or the
    // loop holding the processor more than half the time.
    const double aloneCpu = state.counters["alone_cpu_median_ms"];
    state.counters["cpu_vs_alone"] = aloneCpu > 0 ? state.counters["cpu_median_ms"] / aloneCpu : 0;
    state.counters["others_share"] =
        state.counters["median_ms"] > 0 ? 1 - state.counters["cpu_median_ms"] / state.counters["median_ms"] : 0;
}

// The later launch with its sandbox on one processor, the last this bench may use, which a busy
// loop holds too: the bench, the loop and the application (its threads all) keep to it, as on a
// phone whose other work takes the core. Each iteration also launches it on that processor with no
// loop, in turn before or after: "vs_alone", the median with the loop over the median alone, is
// compared with 2.
void BM_LaunchSharingOneProcessorWithABusyLoop(benchmark::State& state)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        state.SkipWithError("the processors this bench may use are unknown");
        return;
    }
    int last = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            last = cpu;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(last, &one);
    if (last < 0 || sched_setaffinity(0, sizeof one, &one) != 0) {
        state.SkipWithError("could not keep to one processor");
        return;
    }
    launchesWithAndWithoutABusyLoop(state);
    sched_setaffinity(0, sizeof allowed, &allowed);
}
BENCHMARK(BM_LaunchSharingOneProcessorWithABusyLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// From the process's start to its first frame presented in its window (the machine's display, or a
// virtual one started for the bench when there is none), against 150 ms. Each iteration also
// launches the application headless on a home prepared the same way, and starts the process only
// (its help): the medians of the three name where the time goes (process start and libraries, the
// launch to a frame, and what the window adds).
void BM_LaunchToFirstFrameInWindow(benchmark::State& state, Launch launch)
{
    AppLaunch::WindowDisplay display;
    AppLaunch::FreshHome checkHome;
    if (!display.ready() || checkHome.path().empty() || !AppLaunch::WindowDisplay::windowOpens(checkHome.path())) {
        state.SkipWithError("no display the window opens on");
        return;
    }
    state.SetLabel(display.isVirtual() ? "virtual display" : "the machine's display");
    const std::vector<std::string> atFirstFrame{"TRAVONIX_EXIT_AT_FIRST_FRAME=1"};
    const std::string compared = AppLaunch::comparedApplicationPath();
    LaunchTimes window, headless, processStart, other;
    for (auto _ : state) {
        const LaunchResult result = launchOnce({}, launch, {}, false, atFirstFrame);
        if (result.seconds < 0) {
            state.SkipWithError("could not prepare a home folder");
            return;
        }
        state.SetIterationTime(result.seconds);
        window.add(result);
        headless.add(launchOnce({}, launch, {"--headless"}, false, atFirstFrame));
        processStart.add(launchOnce({}, Launch::First, {"--help"}, false, {}));
        if (!compared.empty())
            other.add(launchOnce(compared, launch, {}, false, atFirstFrame));
    }
    window.report(state, "", 0.15);
    headless.report(state, "headless_", 0.1);
    processStart.report(state, "process_start_", 0.1);
    state.counters["window_share_ms"] = state.counters["median_ms"] - state.counters["headless_median_ms"];
    if (!compared.empty())
        other.report(state, "compared_", 0.15);
}
BENCHMARK_CAPTURE(BM_LaunchToFirstFrameInWindow, first_launch, Launch::First)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(BM_LaunchToFirstFrameInWindow, later_launch, Launch::Later)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

} // namespace

BENCHMARK_MAIN();
