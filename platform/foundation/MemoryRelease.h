#pragma once

#include <cstdint>
#include <functional>

// Gives the memory that freed objects leave behind back to the system. The allocator keeps freed
// memory for reuse: in one pool per thread that allocates (the background pool, the HTTP worker,
// the sandbox's threads), and at the top of each pool. Leaving a screen frees its views, pictures
// and replies at once, so after a screen is left and the application has been quiet for a moment,
// that memory is handed back in one pass, on a worker, so that no frame waits for it.
// The number of pools is capped when the process starts.
class MemoryRelease {
public:
    // A screen was left: hand back free memory once the main loop has been quiet for kQuietSeconds
    // of its clock. Screens left meanwhile push the pass back, so a run of them costs one pass.
    static void afterScreenLeft();

    // Adds work that lets go of what left screens kept (a cache's decoded pictures), run on the main
    // thread at the start of each pass, before the memory is handed back.
    static void addMainThreadStep(std::function<void()> step);

    // Passes finished so far.
    static uint64_t passes();

    static constexpr double kQuietSeconds = 1.0;
};
