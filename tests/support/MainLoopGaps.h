#pragma once

#include "NSTimer.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

// The calling thread's times so far: real time, time on a processor, time waiting for one (its
// schedstat), in nanoseconds.
struct ThreadTimes {
    int64_t wall = 0, run = 0, wait = 0;

    static ThreadTimes now()
    {
        ThreadTimes sample;
        std::ifstream stat("/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/schedstat");
        stat >> sample.run >> sample.wait;
        sample.wall =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        return sample;
    }
};

// A repeating timer on the main run loop, every 10 ms of its clock, and the longest real time
// between two of its firings, less the time the main thread waited for a processor (a busy
// machine's share): what the main thread itself spent, running or held. Made on the main thread.
class RepeatingTimerGaps {
public:
    RepeatingTimerGaps()
        : m_last(ThreadTimes::now()), m_timer(NSTimer::scheduledTimerWithTimeInterval(0.01, true, [this](NSTimer&) {
              const ThreadTimes now = ThreadTimes::now();
              m_longest = std::max(m_longest, double((now.wall - m_last.wall) - (now.wait - m_last.wait)) / 1e6);
              m_last = now;
              ++m_firings;
          }))
    {
    }
    ~RepeatingTimerGaps() { m_timer->invalidate(); }
    RepeatingTimerGaps(const RepeatingTimerGaps&) = delete;
    RepeatingTimerGaps& operator=(const RepeatingTimerGaps&) = delete;
    // In milliseconds.
    double longest() const { return m_longest; }
    int firings() const { return m_firings; }

private:
    ThreadTimes m_last;
    double m_longest = 0;
    int m_firings = 0;
    std::shared_ptr<NSTimer> m_timer;
};
