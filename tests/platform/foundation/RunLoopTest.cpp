#include "PlatformTest.h"

#include "Dispatch.h"
#include "NSTimer.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using RunLoopTest = PlatformTest;

TEST_F(RunLoopTest, MainQueueRunsOnALaterTurnEvenFromTheMainThread)
{
    std::vector<std::string> order;
    dispatch_async(dispatch_get_main_queue(), [&] {
        order.push_back("first");
        dispatch_async(dispatch_get_main_queue(), [&] { order.push_back("nested"); });
        order.push_back("first-end");
    });
    EXPECT_TRUE(order.empty());
    NSRunLoop::mainRunLoop().runOnce();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "first-end"}));
    NSRunLoop::mainRunLoop().runOnce();
    EXPECT_EQ(order.back(), "nested");
}

TEST_F(RunLoopTest, ManualClockFiresTimersAndDelayedBlocksInTimeOrder)
{
    std::vector<std::string> fired;
    dispatch_after(2.0, dispatch_get_main_queue(), [&] { fired.push_back("after2"); });
    auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [&](NSTimer&) { fired.push_back("tick"); });
    dispatch_after(0.5, dispatch_get_main_queue(), [&] {
        fired.push_back("after0.5");
        dispatch_async(dispatch_get_main_queue(), [&] { fired.push_back("posted"); });
    });

    clock->advance(0.4);
    EXPECT_TRUE(fired.empty());
    clock->advance(2.0);
    // At 2.0 both are due; the block scheduled first runs first.
    EXPECT_EQ(fired, (std::vector<std::string>{"after0.5", "posted", "tick", "after2", "tick"}));
    timer->invalidate();
    clock->advance(5.0);
    EXPECT_EQ(fired.size(), 5u);
}

TEST_F(RunLoopTest, TimerFireAndInvalidateFromItsOwnBlock)
{
    int count = 0;
    auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0, true, [&](NSTimer& t) {
        if (++count == 3)
            t.invalidate();
    });
    timer->fire(); // fires at once, keeps its schedule
    EXPECT_EQ(count, 1);
    clock->advance(10.0);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(timer->isValid());

    int once = 0;
    auto single = NSTimer::scheduledTimerWithTimeInterval(1.0, false, [&](NSTimer&) { ++once; });
    single->fire();
    clock->advance(5.0);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(single->isValid());
}

TEST_F(RunLoopTest, BackgroundWorkPostsBackToTheMainThread)
{
    std::atomic<bool> ranInBackground{false};
    bool ranOnMain = false;
    auto queue = dispatch_queue_create("cameraQueue");
    dispatch_async(queue, [&] {
        ranInBackground = !NSRunLoop::mainRunLoop().isMainThread();
        dispatch_async(dispatch_get_main_queue(), [&] { ranOnMain = NSRunLoop::mainRunLoop().isMainThread(); });
    });
    ASSERT_TRUE(waitFor([&] { return ranOnMain; }));
    EXPECT_TRUE(ranInBackground);
}

TEST_F(RunLoopTest, SerialQueueKeepsOrder)
{
    auto queue = dispatch_queue_create("serial");
    std::vector<int> seen;
    std::mutex mutex;
    for (int i = 0; i < 50; ++i)
        dispatch_async(queue, [&, i] {
            std::lock_guard lock(mutex);
            seen.push_back(i);
        });
    dispatch_background_wait_idle();
    std::lock_guard lock(mutex);
    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(seen[i], i);
}

TEST_F(RunLoopTest, ReadingTheClockIsSafeWhileAnotherClockIsInstalled)
{
    // A background thread reads the time (the network's time-outs do) while tests install clocks:
    // the clock being read must outlive the install.
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0};
    std::thread reader([&] {
        while (!stop) {
            if (NSRunLoop::mainRunLoop().now() > 0)
                ++reads;
        }
    });
    while (reads == 0)
        std::this_thread::yield();
    const long before = reads;
    // At least 2,000 installs, and more until the reader has read among them (on a loaded machine
    // it may not be scheduled at once); five seconds at the most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int installs = 0;
    while (installs < 2000 || (reads <= before + 10 && std::chrono::steady_clock::now() < deadline))
        ManualClock::install(1'800'000'000.0 + installs++);
    stop = true;
    reader.join();
    EXPECT_GT(reads.load(), before) << "the reader read while the clocks changed";
    EXPECT_EQ(NSRunLoop::mainRunLoop().now(), 1'800'000'000.0 + installs - 1);
}

TEST_F(RunLoopTest, WorkFromAnotherThreadWakesAWaitingLoopAndItsWakeHandler)
{
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    loop.setClock(nullptr); // the real clock: the loop really sleeps
    std::atomic<int> wakes{0};
    loop.setWakeHandler([&] { ++wakes; });
    bool ran = false;
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        loop.post([&] { ran = true; });
    });
    const auto start = std::chrono::steady_clock::now();
    loop.runOnce(30);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    poster.join();
    EXPECT_TRUE(ran);
    EXPECT_LT(waited, 10) << "woken by the post, not by the wait's end";
    EXPECT_EQ(wakes.load(), 1);

    // A timer set from another thread ends the wait too, and fires once it is due.
    bool fired = false;
    std::thread scheduler([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        loop.schedule(loop.now() + 0.05, [&] { fired = true; });
    });
    EXPECT_TRUE(loop.runUntil([&] { return fired; }, 10));
    scheduler.join();
    EXPECT_EQ(wakes.load(), 2);
    loop.setWakeHandler(nullptr);
}

// With nothing to do the loop sleeps out the time it was given; a stop from another thread ends
// its wait at once.
TEST_F(RunLoopTest, AnIdleLoopSleepsItsTimeAndAStopFromAnotherThreadEndsItsWait)
{
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    loop.setClock(nullptr); // the real clock: the loop really sleeps
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(loop.runOnce(0.1));
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.09);

    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        loop.stop();
    });
    start = std::chrono::steady_clock::now();
    loop.runOnce(30);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stopper.join();
    EXPECT_LT(waited, 10) << "woken by the stop, not by the wait's end";
}
