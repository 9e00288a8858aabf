#pragma once

#include "NSTimer.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <memory>

// The calling thread's times so far: real time, time on a processor, time waiting for one (its
// schedstat), in nanoseconds. `valid` is false when the schedstat could not be read: such a sample
// measures nothing and is skipped (taken as zero, it would count the thread's whole wait as a gap).
struct ThreadTimes {
    int64_t wall = 0, run = 0, wait = 0;
    bool valid = false;

    static ThreadTimes now()
    {
        // Read with no allocation, so that looking does not add to what the thread does.
        ThreadTimes sample;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%ld/schedstat", static_cast<long>(syscall(SYS_gettid)));
        char text[128] = {};
        int fd = -1;
        do
            fd = ::open(path, O_RDONLY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            ssize_t got = -1;
            do
                got = ::read(fd, text, sizeof text - 1);
            while (got < 0 && errno == EINTR);
            ::close(fd);
            sample.valid = got > 0 && std::sscanf(text, "%" SCNd64 " %" SCNd64, &sample.run, &sample.wait) == 2;
        }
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
              if (!now.valid)
                  return;
              if (!m_last.valid) {
                  m_last = now;
                  return;
              }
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
