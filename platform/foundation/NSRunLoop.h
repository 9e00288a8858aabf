#pragma once

#include "Clock.h"
#include "WakeWord.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The main run loop: one thread runs it. It holds the main queue (blocks posted from any thread,
// each run on a later turn) and the timers (blocks due at a time of the injected clock).
// There is exactly one main run loop per process; its thread is the one that first asked for it,
// or the one given to setMainThread().
class NSRunLoop {
public:
    using Block = std::function<void()>;
    using TimerId = uint64_t;

    static NSRunLoop& mainRunLoop();

    void setClock(std::shared_ptr<Clock> clock);
    // The clock is shared with the caller: a clock installed meanwhile (from another thread) does
    // not end the life of the one the caller is reading.
    std::shared_ptr<Clock> clock() const;
    double now() const { return clock()->now(); }

    // Main queue: safe from any thread; the block runs on a later turn of the loop.
    void post(Block block);

    // Timers: fire `block` once the clock reaches `fireTime` (seconds since 1970). Safe from any thread.
    TimerId schedule(double fireTime, Block block);
    void cancel(TimerId id);
    std::optional<double> nextFireTime() const;

    // One turn: the blocks posted before the turn began, then every timer that is due.
    // Waits up to `maxWaitSeconds` of real time for work when there is none. Returns whether
    // anything ran.
    bool runOnce(double maxWaitSeconds = 0);

    // Runs posted blocks until the main queue is empty (bounded, so a block that reposts itself
    // cannot hang a test).
    void drain(int maxTurns = 10000);

    // Runs every due timer, in time order.
    bool fireDueTimers();

    // Turns the loop until `condition` holds or `realTimeLimit` seconds of real time pass.
    // For tests that wait on the network. Returns whether the condition holds.
    bool runUntil(const std::function<bool()>& condition, double realTimeLimit = 10.0);

    // Runs until stop() is called (the desktop shell).
    void run();
    void stop();

    // Called after every turn that ran something (the shell redraws then).
    void setTurnObserver(Block observer);
    // Called on the thread that posts a block or schedules a timer, after the loop's own wait is
    // woken: a loop that sleeps elsewhere (the window's event queue) is woken through it. Safe
    // from any thread.
    void setWakeHandler(Block handler);

    bool isMainThread() const { return std::this_thread::get_id() == m_mainThread; }
    void setMainThread() { m_mainThread = std::this_thread::get_id(); }

    // Drops every pending block and timer and goes back to the real clock (between tests).
    void reset();

private:
    NSRunLoop();
    struct Timer {
        double fireTime;
        Block block;
    };
    bool runPosted();
    // Counts a change the loop's wait ends on; returns the wake handler to call. Call with m_mutex held.
    std::shared_ptr<const Block> noteChange();
    // Ends the loop's wait and calls `handler`. Call without m_mutex.
    void wake(const std::shared_ptr<const Block>& handler);

    mutable std::mutex m_mutex;
    // Counts posts, new timers and the stop, so that the loop's wait ends on any of them.
    WakeWord m_wake;
    std::vector<Block> m_posted;
    // Ordered by (fire time, id) so that timers due at the same moment run in scheduling order.
    std::map<std::pair<double, TimerId>, Block> m_timers;
    std::map<TimerId, double> m_timerTimes;
    TimerId m_nextTimerId = 1;
    std::shared_ptr<Clock> m_clock;
    std::thread::id m_mainThread;
    bool m_stopped = false;
    std::shared_ptr<const Block> m_wakeHandler;
    Block m_turnObserver;
};
