/*
 * Runs posted blocks and timed blocks in turns on one thread, sleeping between turns until work
 * arrives or a timer comes due. Other threads add work under the mutex, which also raises a wake
 * count, and then wake the sleeper after unlocking. A turn takes work out under the lock but runs
 * it unlocked, so blocks may post, schedule or cancel freely.
 */
#include "NSRunLoop.h"

#include <chrono>

NSRunLoop& NSRunLoop::mainRunLoop()
{
    static NSRunLoop* loop = new NSRunLoop(); // never destroyed: background threads may post at exit
    return *loop;
}

NSRunLoop::NSRunLoop() : m_clock(std::make_shared<RealClock>()), m_mainThread(std::this_thread::get_id()) {}

void NSRunLoop::setClock(std::shared_ptr<Clock> clock)
{
    std::lock_guard lock(m_mutex);
    // A null clock means the real one, so m_clock is never null and its readers need no check.
    m_clock = clock ? std::move(clock) : std::make_shared<RealClock>();
}

std::shared_ptr<Clock> NSRunLoop::clock() const
{
    std::lock_guard lock(m_mutex);
    return m_clock;
}

std::shared_ptr<const NSRunLoop::Block> NSRunLoop::noteChange()
{
    // Counted in the same locked section that adds the work, so runOnce() sees either the work
    // itself or a count that differs from the one it noted.
    m_wake.count();
    return m_wakeHandler;
}

void NSRunLoop::wake(const std::shared_ptr<const Block>& handler)
{
    m_wake.wake();
    if (handler && *handler)
        (*handler)();
}

void NSRunLoop::post(Block block)
{
    if (!block)
        return;
    std::shared_ptr<const Block> handler;
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(block));
        handler = noteChange();
    }
    wake(handler);
}

NSRunLoop::TimerId NSRunLoop::schedule(double fireTime, Block block)
{
    TimerId id = 0;
    std::shared_ptr<const Block> handler;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextTimerId++;
        // The two maps change together: m_timers gives the firing order, and m_timerTimes gives
        // the time needed to rebuild a timer's key from its id alone.
        m_timers.emplace(std::make_pair(fireTime, id), std::move(block));
        m_timerTimes.emplace(id, fireTime);
        handler = noteChange();
    }
    wake(handler);
    return id;
}

void NSRunLoop::cancel(TimerId id)
{
    Block dropped; // destroyed after the lock is released: its captures may post or cancel
    std::lock_guard lock(m_mutex);
    auto it = m_timerTimes.find(id);
    // An unknown id is ignored. That covers a timer that has fired or is firing now, since it
    // leaves both maps before its block runs.
    if (it == m_timerTimes.end())
        return;
    auto timer = m_timers.find({it->second, id});
    dropped = std::move(timer->second);
    m_timers.erase(timer);
    m_timerTimes.erase(it);
}

std::optional<double> NSRunLoop::nextFireTime() const
{
    std::lock_guard lock(m_mutex);
    if (m_timers.empty())
        return std::nullopt;
    return m_timers.begin()->first.first;
}

bool NSRunLoop::runPosted()
{
    std::vector<Block> batch;
    {
        std::lock_guard lock(m_mutex);
        if (m_posted.empty())
            return false;
        // Taking the whole queue at once bounds the turn: whatever these blocks post lands in the
        // emptied m_posted and waits for the next turn.
        batch.swap(m_posted);
    }
    for (auto& block : batch)
        block();
    return true;
}

bool NSRunLoop::fireDueTimers()
{
    bool ran = false;
    // The earliest timer is looked up afresh on each pass, so a block can cancel a later timer
    // that is already due, and one it schedules for a time already reached fires in this same
    // call.
    for (;;) {
        Block block;
        {
            std::lock_guard lock(m_mutex);
            if (m_timers.empty())
                break;
            auto first = m_timers.begin();
            if (first->first.first > m_clock->now())
                break;
            block = std::move(first->second);
            m_timerTimes.erase(first->first.second);
            m_timers.erase(first);
        }
        block();
        ran = true;
    }
    return ran;
}

bool NSRunLoop::runOnce(double maxWaitSeconds)
{
    std::optional<double> sleep;
    uint32_t seen = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_posted.empty() && maxWaitSeconds > 0 && !m_stopped) {
            double wait = maxWaitSeconds;
            // A real clock shortens the sleep to the next timer: with a limit of 0.05 s and a
            // timer 0.02 s away, it waits 0.02 s. Sleeping does not bring a manual clock's timer
            // nearer, so the full limit stands.
            if (!m_timers.empty() && !m_clock->isManual())
                wait = std::min(wait, std::max(0.0, m_timers.begin()->first.first - m_clock->now()));
            const bool timerDue = !m_timers.empty() && m_timers.begin()->first.first <= m_clock->now();
            if (!timerDue) {
                sleep = wait;
                seen = m_wake.seen(); // with the lock held: a post after the look above changes it
            }
        }
    }
    if (sleep) {
        using namespace std::chrono;
        const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(*sleep));
        // The wait may end early with the count unchanged, so the time left is worked out again
        // from the fixed deadline.
        while (m_wake.seen() == seen) {
            const auto left = deadline - steady_clock::now();
            if (left <= steady_clock::duration::zero())
                break;
            m_wake.sleepWhileUnchanged(seen, duration_cast<nanoseconds>(left));
        }
    }
    bool ran = runPosted();
    // The call stands left of the || so that timers fire even when posted blocks ran.
    ran = fireDueTimers() || ran;
    if (ran && m_turnObserver)
        m_turnObserver();
    return ran;
}

void NSRunLoop::drain(int maxTurns)
{
    for (int i = 0; i < maxTurns; ++i) {
        if (!runPosted())
            break;
    }
    // Called once per drain, even when nothing was queued; timers are not fired here.
    if (m_turnObserver)
        m_turnObserver();
}

bool NSRunLoop::runUntil(const std::function<bool()>& condition, double realTimeLimit)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + duration<double>(realTimeLimit);
    while (!condition()) {
        const double left = duration<double>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return condition();
        // Turns last at most 10 ms of waiting, so a condition that changes without waking the loop
        // is still noticed soon.
        runOnce(std::min(left, 0.01));
    }
    return true;
}

void NSRunLoop::run()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = false;
    }
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped)
                break;
        }
        runOnce(0.05);
    }
}

void NSRunLoop::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        // Flag and count change under one lock, so a loop about to sleep either sees m_stopped or
        // finds the count moved on.
        m_wake.count();
    }
    m_wake.wake();
}

void NSRunLoop::setTurnObserver(Block observer)
{
    m_turnObserver = std::move(observer);
}

void NSRunLoop::setWakeHandler(Block handler)
{
    std::lock_guard lock(m_mutex);
    m_wakeHandler = handler ? std::make_shared<const Block>(std::move(handler)) : nullptr;
}

void NSRunLoop::reset()
{
    std::vector<Block> posted;
    std::map<std::pair<double, TimerId>, Block> timers;
    {
        std::lock_guard lock(m_mutex);
        posted.swap(m_posted);
        timers.swap(m_timers);
        m_timerTimes.clear();
        m_clock = std::make_shared<RealClock>();
        m_stopped = false;
        m_wakeHandler = nullptr;
    }
    m_turnObserver = nullptr;
    // The dropped blocks are destroyed here, outside the lock, since their captures may post.
}
