// Memory over many rounds of opening and leaving screens: the composed application, signed in by
// taps against the in-process sandbox, opens and leaves every User centre row and tile and the screens
// beyond it (product, order form, web page, flight search, policy, Mall, message) forty times. After
// rounds 1, 10 and 40 it reports the resident memory and the bytes malloc holds in use, so memory
// that is kept after the screens are freed shows as the gap between the two growing. The goal of
// 120 MB is for the most that the process and its renderers held together (their proportional set
// size, sampled through the rounds); the process's resident peak is reported beside it. A screen that
// does not open or a policy that does not download fails the bench.
#include <benchmark/benchmark.h>

#include "ScreensWalk.h"

#include "AppShell.h"
#include "GlyphWarmUp.h"
#include "IdleWarmUp.h"
#include "MemoryRelease.h"
#include "NSLog.h"
#include "ProcessMemory.h"
#include "UIScreen.h"
#include "app/InterfaceCharacters.h"

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kRounds = 40;

double inUseMegabytes()
{
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The walk of the screens tests, driven outside a test run.
class MemoryWalk : public ScreensWalk {
public:
    void TestBody() override {}
    void start() { SetUp(); }
    void finish() { TearDown(); }
    using ScreensWalk::residentMegabytes;
    // Lets the pass that hands back what the round's screens left run and finish.
    void handBack()
    {
        const uint64_t passes = MemoryRelease::passes();
        advance(MemoryRelease::kQuietSeconds);
        waitFor([&] { return MemoryRelease::passes() > passes; }, 2.0);
    }
    using ScreensWalk::travellerSignedIn;
    using ScreensWalk::walkEveryScreenOnce;
};

// The most memory the process has held in the machine's memory so far, in MB.
double peakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Whether the walk reported a failure: a screen that did not open, a download that failed.
bool walkFailed()
{
    return ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed();
}

void BM_ScreensOpenedAndLeftFortyRounds(benchmark::State& state)
{
    for (auto _ : state) {
        std::string home = (std::filesystem::temp_directory_path() / "travonix-bench-home-XXXXXX").string();
        if (!::mkdtemp(home.data())) {
            state.SkipWithError("no fresh home folder");
            return;
        }
        ::setenv("TRAVONIX_HOME", home.c_str(), 1);
        {
            MemoryWalk walk;
            walk.start();
            // What the launch's idle time does: the fonts, the libraries' set-ups and the interface's
            // characters loaded.
            for (const UIFont& font : InterfaceCharacters::fonts())
                AppShell::loadCharactersWhenIdle(font, InterfaceCharacters::text());
            while (IdleWarmUp::runNext(UIScreen::mainScreen().scale())) {
            }
            GlyphWarmUp::waitUntilDrawn(); // the characters a worker draws after the first frame
            if (!walk.travellerSignedIn()) {
                state.SkipWithError("could not sign in");
                walk.finish();
                return;
            }
            int screens = 0;
            const auto started = std::chrono::steady_clock::now();
            ProcessMemory::PeakProcessMemory tree(::getpid());
            for (int round = 1; round <= kRounds; ++round) {
                screens += walk.walkEveryScreenOnce();
                if (round == 1 || round == 10 || round == 40) {
                    walk.handBack();
                    const std::string at = "round" + std::to_string(round);
                    state.counters[at + "_rss_MB"] = MemoryWalk::residentMegabytes();
                    state.counters[at + "_in_use_MB"] = inUseMegabytes();
                    state.counters[at + "_pss_with_renderers_MB"] = ProcessMemory::treePssMegabytes(::getpid());
                }
            }
            state.counters["peak_pss_with_renderers_MB"] = tree.stop();
            state.counters["peak_rss_MB"] = peakResidentMegabytes();
            state.counters["goal_peak_rss_MB"] = 120;
            state.counters["release_passes"] = static_cast<double>(MemoryRelease::passes());
            state.counters["screens_per_round"] = screens / static_cast<double>(kRounds);
            state.counters["seconds"] =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            walk.finish();
        }
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        if (walkFailed()) {
            state.SkipWithError("a screen did not open or a policy did not download (see above)");
            return;
        }
    }
}
BENCHMARK(BM_ScreensOpenedAndLeftFortyRounds)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    NSRunLoop::mainRunLoop().setMainThread();
    // The walk reports what failed through GoogleTest's assertions: they are printed, not fatal.
    ::testing::InitGoogleTest(&argc, argv);
    NSSetProgrammerErrorHandler([](const std::string& message) { ADD_FAILURE() << "programmer error: " << message; });
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return walkFailed() ? 1 : 0;
}
