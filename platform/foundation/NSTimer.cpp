/*
 * Runs a block on the main run loop, once or at an interval. addTimer() books the first firing
 * through scheduleNext(), whose callback enters timerDue(); a repeating timer books its next
 * firing there, so one booking is pending at a time. m_timerId holds that booking, or 0 for none,
 * which tells invalidate() and setFireDate() whether to cancel.
 */
#include "NSTimer.h"

#include <algorithm>

NSTimer::NSTimer(double interval, bool repeats, Block block)
    : m_interval(std::max(interval, 0.0001)), m_repeats(repeats), m_block(std::move(block))
{
}

NSTimer::~NSTimer() = default;

std::shared_ptr<NSTimer> NSTimer::timerWithTimeInterval(double interval, bool repeats, Block block)
{
    return std::make_shared<NSTimer>(interval, repeats, std::move(block));
}

std::shared_ptr<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval, bool repeats, Block block)
{
    auto timer = timerWithTimeInterval(interval, repeats, std::move(block));
    addTimer(timer);
    return timer;
}

void NSTimer::addTimer(const std::shared_ptr<NSTimer>& timer)
{
    if (!timer || !timer->m_valid || timer->m_scheduled)
        return;
    timer->m_scheduled = true;
    timer->scheduleNext(NSRunLoop::mainRunLoop().now() + timer->m_interval);
}

void NSTimer::scheduleNext(double fireTime)
{
    m_fireDate = fireTime;
    // The run loop holds the timer strongly until it fires or is cancelled.
    m_timerId = NSRunLoop::mainRunLoop().schedule(fireTime, [self = shared_from_this()] { self->timerDue(); });
}

void NSTimer::timerDue()
{
    m_timerId = 0;
    if (!m_valid)
        return;
    auto keepAlive = shared_from_this();
    if (m_repeats) {
        // A late timer skips the firings it missed rather than running them in a burst.
        double next = m_fireDate + m_interval;
        // With interval 1, a firing due at 10 but run at 13.5 finds 11 already past and books
        // 14.5, so later firings shift with the delay.
        const double now = NSRunLoop::mainRunLoop().now();
        if (next <= now)
            next = now + m_interval;
        // Booked before the block runs, so that invalidate() called from the block finds this
        // booking and cancels it.
        scheduleNext(next);
    } else {
        // Already invalid while the block runs, so an invalidate() from there returns early; the
        // block is released below instead.
        m_valid = false;
    }
    // A copy runs, so that the block may invalidate its own timer.
    if (auto block = m_block)
        block(*this);
    if (!m_repeats)
        m_block = nullptr;
}

void NSTimer::fire()
{
    if (!m_valid)
        return;
    auto keepAlive = shared_from_this();
    if (auto block = m_block)
        block(*this);
    if (!m_repeats)
        invalidate();
}

void NSTimer::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    if (m_timerId) {
        NSRunLoop::mainRunLoop().cancel(m_timerId);
        m_timerId = 0;
    }
    m_block = nullptr;
}

void NSTimer::setFireDate(double date)
{
    if (!m_valid)
        return;
    if (m_timerId)
        NSRunLoop::mainRunLoop().cancel(m_timerId);
    m_timerId = 0;
    // Before addTimer() the date is only stored, and addTimer() then replaces it with now plus the
    // interval.
    if (m_scheduled)
        scheduleNext(date);
}
