#include "Dispatch.h"

#include <gtest/gtest.h>

#include "RunningProgram.h"

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// The processors of this thread's set: `count` of them, or all when it has fewer.
cpu_set_t firstProcessors(int count)
{
    cpu_set_t all, chosen;
    CPU_ZERO(&chosen);
    if (sched_getaffinity(0, sizeof all, &all) != 0)
        return chosen;
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    return chosen;
}

int processorsOfThisThread()
{
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

} // namespace

// Run by the test below in a process of its own, kept to the first TRAVONIX_WORKERS_PROCESSORS
// processors before the high-priority queue is first used: prints how many of its workers there are.
TEST(MainClassWorkersChild, CountsTheHighPriorityWorkers)
{
    const char* processors = std::getenv("TRAVONIX_WORKERS_PROCESSORS");
    if (!processors)
        GTEST_SKIP() << "run in its own process by MainClassWorkersTest";
    const cpu_set_t chosen = firstProcessors(std::atoi(processors));
    ASSERT_EQ(sched_setaffinity(0, sizeof chosen, &chosen), 0);
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_HIGH), [] {});
    dispatch_background_wait_idle();
    int workers = 0;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        workers += name == "travonix-high";
    }
    std::printf("high-priority workers: %d\n", workers);
    std::fflush(stdout);
}

// Work the main thread may wait for runs at its class on workers that leave it a processor of its
// own: one worker on one or two processors, two from three up.
TEST(MainClassWorkersTest, LeaveTheMainThreadAProcessor)
{
    const int available = processorsOfThisThread();
    struct Case {
        int processors;
        int workers;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{3, 2}}) {
        if (c.processors > available)
            continue;
        SCOPED_TRACE("processors " + std::to_string(c.processors));
        RunningProgram child({fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=MainClassWorkersChild.*"},
                             {"TRAVONIX_WORKERS_PROCESSORS=" + std::to_string(c.processors)});
        ASSERT_TRUE(child.started());
        const auto counted = child.waitFor(std::regex("high-priority workers: (\\d+)"), 60);
        ASSERT_TRUE(counted) << child.output();
        EXPECT_EQ(std::stoi((*counted)[1]), c.workers);
    }
}
