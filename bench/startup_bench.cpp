// Start-up to the first rendered frame: the application is started as a new process, headless,
// and the time from the process's start to its first frame is compared with 100 ms. Each run has
// a home folder of its own: a first launch (the guide pages) and a later launch (the tabs) are
// measured apart.
#include <benchmark/benchmark.h>

#include "AppLaunch.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using AppLaunch::Launch;

// Runs the application with `arguments` once per iteration, each on a fresh home prepared for
// `launch`, and reports the median and shortest times (a shared machine's load lengthens some runs
// a great deal) and the runs that failed or left no picture at "snapshot" (when `snapshot` is set).
void runApplication(benchmark::State& state, Launch launch, std::vector<std::string> arguments, bool snapshot,
                    const std::vector<std::string>& environment = {})
{
    std::vector<double> times;
    long failures = 0;
    for (auto _ : state) {
        AppLaunch::FreshHome home;
        if (home.path().empty() || !AppLaunch::prepare(home.path(), launch)) {
            state.SkipWithError("could not prepare a home folder");
            return;
        }
        std::vector<std::string> withPicture = arguments;
        const std::string picture = home.path() + "/first-frame.png";
        if (snapshot) {
            withPicture.push_back("--snapshot");
            withPicture.push_back(picture);
        }
        const auto start = std::chrono::steady_clock::now();
        const bool ok = AppLaunch::run(home.path(), withPicture, environment);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds);
        if (!ok || (snapshot && ::access(picture.c_str(), F_OK) != 0))
            ++failures;
    }
    std::sort(times.begin(), times.end());
    const double median = times.empty() ? 0 : times[times.size() / 2];
    state.counters["median_ms"] = 1000 * median;
    state.counters["min_ms"] = times.empty() ? 0 : 1000 * times.front();
    state.counters["median_vs_100ms"] = median / 0.1;
    state.counters["failed_runs"] = static_cast<double>(failures);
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

} // namespace

BENCHMARK_MAIN();
