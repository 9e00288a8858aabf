// Start-up to the first rendered frame: the application is started as a new process, headless,
// with its sandbox, and writes its first frame as a picture; the time from the process's start
// to the picture on disk is compared with 100 ms.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the application with `arguments` once per iteration and reports the mean time and the runs
// that failed or left no picture at `snapshot` (when one is asked for).
void runApplication(benchmark::State& state, std::vector<std::string> arguments, const std::string& snapshot)
{
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    double total = 0;
    long runs = 0, failures = 0;
    for (auto _ : state) {
        std::remove(snapshot.c_str());
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        int status = 1;
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0)
            waitpid(pid, &status, 0);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
        if (status != 0 || (!snapshot.empty() && ::access(snapshot.c_str(), F_OK) != 0))
            ++failures;
    }
    posix_spawn_file_actions_destroy(&quiet);
    if (!snapshot.empty())
        std::remove(snapshot.c_str());
    state.counters["ms"] = runs ? 1000 * total / static_cast<double>(runs) : 0;
    state.counters["vs_100ms"] = runs ? total / static_cast<double>(runs) / 0.1 : 0;
    state.counters["failed_runs"] = static_cast<double>(failures);
}

// Process start, dynamic loading and exit alone: the part of start-up before any of our code runs.
void BM_ProcessStartOnly(benchmark::State& state)
{
    runApplication(state, {TRAVONIX_APP_PATH, "--help"}, "");
}
BENCHMARK(BM_ProcessStartOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartupToFirstFrame(benchmark::State& state)
{
    const std::string snapshot = "/tmp/travonix-startup-bench-" + std::to_string(::getpid()) + ".png";
    runApplication(state, {TRAVONIX_APP_PATH, "--headless", "--snapshot", snapshot, "--sandbox"}, snapshot);
}
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// From the process's start to its first drawn frame, without encoding a picture or tearing down.
void BM_LaunchToFirstFrame(benchmark::State& state, bool sandbox)
{
    setenv("TRAVONIX_EXIT_AT_FIRST_FRAME", "1", 1);
    std::vector<std::string> arguments{TRAVONIX_APP_PATH, "--headless"};
    if (sandbox)
        arguments.push_back("--sandbox");
    runApplication(state, arguments, "");
    unsetenv("TRAVONIX_EXIT_AT_FIRST_FRAME");
}
BENCHMARK_CAPTURE(BM_LaunchToFirstFrame, alone, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_LaunchToFirstFrame, with_sandbox, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

BENCHMARK_MAIN();
