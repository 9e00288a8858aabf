#include "MemoryRelease.h"

#include <gtest/gtest.h>

#include "RunningProgram.h"

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

// Run by the test below in a process of its own: eight workers hand free memory back at the same
// moment, as passes do, each the first in the process; prints when all of them have ended.
TEST(MemoryReleaseChild, PassesAtOnce)
{
    if (!std::getenv("TRAVONIX_PASSES_AT_ONCE"))
        GTEST_SKIP() << "run in its own process by MemoryReleaseTest";
    ASSERT_EQ(MemoryRelease::passes(), 0u); // the memory release is part of this program
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int i = 0; i < 8; ++i)
        workers.emplace_back([&go] {
            while (!go) {
            }
            ::malloc_trim(0);
        });
    go = true;
    for (auto& worker : workers)
        worker.join();
    std::printf("passes ended: %zu\n", workers.size());
    std::fflush(stdout);
}

// Passes on several workers at once, the first of a process among them, end cleanly: the process
// prints after its workers have ended and exits normally. Each try is a fresh process.
TEST(MemoryReleaseTest, PassesOnSeveralWorkersAtOnceEndCleanly)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        RunningProgram child({fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=MemoryReleaseChild.*"},
                             {"TRAVONIX_PASSES_AT_ONCE=1"});
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitFor(std::regex("passes ended: 8"), 60)) << child.output();
        ASSERT_TRUE(child.waitFor(std::regex("\\[  PASSED  \\] 1 test"), 60)) << child.output();
    }
}
