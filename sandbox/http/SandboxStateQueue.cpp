/*
 * Hands the state to queued parts in batches, on a thread started by the first add(). m_mutex
 * guards the deque and the stop flag and is released before the state is waited for, so add() need
 * not wait out a long hold. The destructor raises the flag, then joins a loop that returns only
 * once the deque is empty.
 */
#include "SandboxStateQueue.h"

#include <utility>

SandboxStateQueue::~SandboxStateQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool SandboxStateQueue::tryTake()
{
    // Whoever comes while parts wait goes behind them, however briefly the state is free.
    return m_waiting == 0 && m_lock.try_lock();
}

void SandboxStateQueue::add(Held held)
{
    {
        std::lock_guard lock(m_mutex);
        m_parts.push_back(std::move(held));
        ++m_waiting;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { runLoop(); });
    }
    m_wake.notify_one();
}

void SandboxStateQueue::runLoop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_parts.empty(); });
        if (m_parts.empty())
            return; // stopping, nothing waits
        lock.unlock();
        {
            std::unique_lock state(m_lock);
            for (size_t run = 0; run < kRunsPerHold; ++run) {
                Held held;
                {
                    std::lock_guard parts(m_mutex);
                    if (m_parts.empty())
                        break;
                    held = std::move(m_parts.front());
                    m_parts.pop_front();
                }
                held();
                // Counted down only after the part has run, so tryTake() turns newcomers away
                // during it too.
                --m_waiting;
            }
        }
        lock.lock();
    }
}
