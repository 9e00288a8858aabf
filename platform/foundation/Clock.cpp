/*
 * Reads wall time as fractional seconds, or moves a stand-still time through the main run loop's
 * timers one due time after another.
 */
#include "Clock.h"

#include "NSRunLoop.h"

#include <algorithm>
#include <chrono>

double RealClock::now() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void ManualClock::advance(double seconds)
{
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    const double target = m_now + std::max(0.0, seconds);
    loop.drain();
    while (auto next = loop.nextFireTime()) {
        if (*next > target)
            break;
        // An overdue timer must not pull time back: at 100, one due at 95 still fires at 100.
        m_now = std::max(m_now.load(), *next);
        loop.fireDueTimers();
        loop.drain();
    }
    m_now = target;
    loop.fireDueTimers();
    loop.drain();
}

std::shared_ptr<ManualClock> ManualClock::install(double start)
{
    auto clock = std::make_shared<ManualClock>(start);
    NSRunLoop::mainRunLoop().setClock(clock);
    return clock;
}
