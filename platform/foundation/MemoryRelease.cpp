#include "MemoryRelease.h"

#include "Dispatch.h"
#include "NSRunLoop.h"

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Two pools: the main thread's and one more; the allocator hands the other threads one or the other
// in turn. Each further pool would hold the free memory of its own threads, which no other thread
// reuses (measured: 120 MB after forty rounds of the screens with two pools, 181 MB with eight).
// Set before any thread starts.
//
// The allocator is also set up here, on the main thread, by a trim of nothing. Where a sanitizer's
// allocator stands in for the C library's, nothing else sets the latter up: the first pass, on a
// worker, did. Two first passes at once set it up twice, and crashed in the trim or failed the C
// library's assertion on its pools when the second of their workers ended.
[[maybe_unused]] const bool kPoolsCapped = [] {
    ::malloc_trim(SIZE_MAX);
    return ::mallopt(M_ARENA_MAX, 2) == 1;
}();

std::atomic<uint64_t> g_lastLeave{0};

std::vector<std::function<void()>>& mainThreadSteps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}
std::atomic<uint64_t> g_passes{0};

} // namespace

void MemoryRelease::afterScreenLeft()
{
    auto& loop = NSRunLoop::mainRunLoop();
    const uint64_t leave = ++g_lastLeave;
    loop.schedule(loop.now() + kQuietSeconds, [leave] {
        // A later leave has its own pass.
        if (leave != g_lastLeave)
            return;
        for (const auto& step : mainThreadSteps())
            step();
        // A pass can take milliseconds: it runs on a worker, so no frame waits for it.
        dispatch_async(dispatch_get_global_queue(), [] {
            ::malloc_trim(0);
            ++g_passes;
        });
    });
}

void MemoryRelease::addMainThreadStep(std::function<void()> step)
{
    mainThreadSteps().push_back(std::move(step));
}

uint64_t MemoryRelease::passes()
{
    return g_passes;
}
