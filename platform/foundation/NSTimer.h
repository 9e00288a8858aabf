#pragma once

#include "NSRunLoop.h"

#include <functional>
#include <memory>

// A timer on the main run loop. A scheduled timer is kept alive by the run loop until it is
// invalidated (or, when it does not repeat, until it has fired), as on the phone.
class NSTimer : public std::enable_shared_from_this<NSTimer> {
public:
    using Block = std::function<void(NSTimer&)>;

    static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(double interval, bool repeats, Block block);
    // A timer that waits for addTimer() before it runs.
    static std::shared_ptr<NSTimer> timerWithTimeInterval(double interval, bool repeats, Block block);
    static void addTimer(const std::shared_ptr<NSTimer>& timer);

    // Runs the block now; a timer that does not repeat is then invalidated. A repeating timer keeps
    // its schedule.
    void fire();
    void invalidate();
    bool isValid() const { return m_valid; }
    double timeInterval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    double fireDate() const { return m_fireDate; }
    void setFireDate(double date);

    NSTimer(double interval, bool repeats, Block block);
    ~NSTimer();

private:
    void scheduleNext(double fireTime);
    void timerDue();

    double m_interval;
    bool m_repeats;
    Block m_block;
    bool m_valid = true;
    bool m_scheduled = false;
    double m_fireDate = 0;
    NSRunLoop::TimerId m_timerId = 0;
};
