#pragma once

#include "Dispatch.h"

#include <condition_variable>
#include <mutex>

// Holds workers of the background queues busy until it goes (or release() is called), then waits
// for the queues to be idle.
class HeldWorkers {
public:
    ~HeldWorkers() { release(); }
    // Gives `count` blocks that hold a worker each to the queue of `priority`.
    void hold(long priority, int count)
    {
        for (int i = 0; i < count; ++i)
            dispatch_async(dispatch_get_global_queue(priority), [this] {
                std::unique_lock lock(m_mutex);
                m_released.wait(lock, [this] { return m_release; });
            });
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_released.notify_all();
        dispatch_background_wait_idle();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_release = false;
};
