// The peak memory of the User centre walk (scripts/shell/user-centre-walk.script): the application
// started as its own process, headless with its sandbox, on a fresh home, runs the walk to its end;
// the most memory it and its renderers held (their proportional set size together, sampled while the
// walk runs) is compared with 120 MB, the median of the runs; the application's own resident peak, as
// the kernel counts it, is reported beside it. TRAVONIX_BENCH_APP measures another build.
#include <benchmark/benchmark.h>

#include "AppLaunch.h"
#include "ProcessMemory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kGoalMegabytes = 120;

// The walk's script in the source tree beside the bundle.
std::string walkScript()
{
    return (std::filesystem::path(TRAVONIX_SOURCE_RESOURCES).parent_path() / "scripts" / "shell" /
            "user-centre-walk.script")
        .string();
}

void BM_UserCentreWalkPeak(benchmark::State& state)
{
    std::vector<double> peaks, treePeaks;
    for (auto _ : state) {
        AppLaunch::FreshHome home;
        if (home.path().empty()) {
            state.SkipWithError("could not make a home folder");
            return;
        }
        // The walk's pictures land below the working folder: the run's home, removed with it.
        const auto here = std::filesystem::current_path();
        std::filesystem::current_path(home.path());
        const pid_t pid = AppLaunch::spawn(home.path(), {"--headless", "--sandbox", "--script", walkScript()});
        std::filesystem::current_path(here);
        int status = 1;
        rusage usage{};
        ProcessMemory::PeakProcessMemory tree(pid);
        const bool waited = pid > 0 && ::wait4(pid, &status, 0, &usage) == pid;
        const double treePeak = tree.stop();
        if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the walk did not run to its end");
            return;
        }
        peaks.push_back(static_cast<double>(usage.ru_maxrss) / 1024.0);
        treePeaks.push_back(treePeak);
        state.SetIterationTime(1);
    }
    std::sort(peaks.begin(), peaks.end());
    std::sort(treePeaks.begin(), treePeaks.end());
    state.counters["peak_pss_with_renderers_MB"] = treePeaks.empty() ? 0 : treePeaks[treePeaks.size() / 2];
    state.counters["peak_pss_with_renderers_MB_max"] = treePeaks.empty() ? 0 : treePeaks.back();
    state.counters["peak_rss_MB"] = peaks.empty() ? 0 : peaks[peaks.size() / 2];
    state.counters["peak_rss_MB_max"] = peaks.empty() ? 0 : peaks.back();
    state.counters["goal_peak_rss_MB"] = kGoalMegabytes;
}
BENCHMARK(BM_UserCentreWalkPeak)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
