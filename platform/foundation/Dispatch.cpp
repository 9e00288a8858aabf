#include "Dispatch.h"

#include "FileWriteQueue.h"
#include "NSRunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>

namespace {

// Whether the default and low priorities run in the idle scheduling class.
std::atomic<bool> g_idleClassAllowed{true};

class MainQueue final : public DispatchQueue {
public:
    MainQueue() : DispatchQueue("com.apple.main-thread") {}
    void async(std::function<void()> block) override { NSRunLoop::mainRunLoop().post(std::move(block)); }
    bool isMain() const override { return true; }
};

// The processors this process may run on.
int processorsAvailable()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// A small fixed pool of worker threads. Background queues share one whose workers run in the idle
// scheduling class; the high-priority global queue has its own at the main thread's class, for work
// the main thread may come to wait for (a picture it is about to draw).
class ThreadPool {
public:
    enum class Class { Idle, Main };

    static ThreadPool& shared() { return sharedOf<Class::Idle>(4); }
    // Workers at the main thread's class leave it a processor of its own: beside two of them on two
    // processors a frame took half as long again by the clock as its own processor time (pictures
    // decoded and scaled while a screen opens). At most two, and at least one.
    static ThreadPool& sharedAtMainClass()
    {
        static ThreadPool& pool = sharedOf<Class::Main>(std::clamp(processorsAvailable() - 1, 1, 2));
        return pool;
    }

    // Never blocks beyond the queue's lock. (A condition variable's signal can wait for a worker woken
    // earlier to run, and idle-class workers run only when the processor is free.)
    void submit(std::function<void()> block)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return; // the process is ending: the block is dropped
            m_jobs.push_back(std::move(block));
            ++m_pending;
        }
        m_jobsWaiting.release();
    }

    void waitIdle()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_pending == 0; });
    }

    bool waitIdleFor(std::chrono::duration<double> bound)
    {
        std::unique_lock lock(m_mutex);
        return m_idle.wait_for(lock, bound, [this] { return m_pending == 0; });
    }

private:
    // The one pool of a class. Never freed, so a block given while the process ends still finds it;
    // its workers end and are joined when the process exits, before the leak check looks at the threads.
    template <Class kind> static ThreadPool& sharedOf(int workers)
    {
        static ThreadPool* pool = [workers] {
            auto* made = new ThreadPool(workers, kind);
            std::atexit([] { pool->stop(kStopBound); });
            return made;
        }();
        return *pool;
    }

    static constexpr std::chrono::seconds kStopBound{2};

    // Each worker is named and given its class here, before the pool is used: a worker the
    // scheduler has not started yet is already what it will be.
    ThreadPool(int threads, Class schedulingClass) : m_working(threads)
    {
        for (int i = 0; i < threads; ++i) {
            m_workers.emplace_back([this] { work(); });
            setClass(m_workers.back().native_handle(), schedulingClass);
        }
    }

    // Background work runs in the idle scheduling class: a frame drawn on the main thread takes the
    // processor from a worker at once, and a processor running only workers counts as free when the
    // main thread wakes. Where the class cannot be set, workers keep the default. Work the main
    // thread may wait for keeps the default: beside a busy process an idle-class worker may not run
    // for seconds.
    static void setClass(pthread_t worker, Class schedulingClass)
    {
        if (schedulingClass == Class::Idle) {
            pthread_setname_np(worker, "travonix-pool");
            sched_param none{};
            if (g_idleClassAllowed)
                pthread_setschedparam(worker, SCHED_IDLE, &none);
        } else {
            pthread_setname_np(worker, "travonix-high");
        }
    }

    // Blocks not started are dropped; the workers end once their current blocks return. Those that
    // end within `bound` are joined; one still busy then is left running so that exit never hangs.
    void stop(std::chrono::milliseconds bound)
    {
        std::deque<std::function<void()>> dropped;
        std::vector<std::thread> workers;
        bool ended = false;
        {
            std::unique_lock lock(m_mutex);
            m_stopping = true;
            dropped.swap(m_jobs);
            m_pending -= static_cast<long>(dropped.size());
            if (m_pending == 0)
                m_idle.notify_all();
            m_jobsWaiting.release(static_cast<std::ptrdiff_t>(m_workers.size())); // each worker wakes to end
            ended = m_ended.wait_for(lock, bound, [this] { return m_working == 0; });
            workers.swap(m_workers);
        }
        for (auto& worker : workers)
            ended ? worker.join() : worker.detach();
    }

    void work()
    {
        for (;;) {
            m_jobsWaiting.acquire();
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                if (m_stopping) {
                    if (--m_working == 0)
                        m_ended.notify_all();
                    return;
                }
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
            job = nullptr;
            std::lock_guard lock(m_mutex);
            if (--m_pending == 0)
                m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::counting_semaphore<> m_jobsWaiting{0}; // one count for each job queued (and each worker to end)
    std::condition_variable m_idle;
    std::condition_variable m_ended;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_workers;
    long m_pending = 0;
    int m_working = 0; // workers that have not ended
    bool m_stopping = false;
};

class ConcurrentQueue final : public DispatchQueue {
public:
    explicit ConcurrentQueue(std::string label, ThreadPool& pool = ThreadPool::shared())
        : DispatchQueue(std::move(label)), m_pool(pool)
    {
    }
    void async(std::function<void()> block) override { m_pool.submit(std::move(block)); }

private:
    ThreadPool& m_pool;
};

// Runs its blocks one at a time, in order, on the shared pool.
class SerialQueue final : public DispatchQueue, public std::enable_shared_from_this<SerialQueue> {
public:
    explicit SerialQueue(std::string label) : DispatchQueue(std::move(label)) {}

    void async(std::function<void()> block) override
    {
        std::lock_guard lock(m_mutex);
        m_blocks.push_back(std::move(block));
        if (!m_running) {
            m_running = true;
            ThreadPool::shared().submit([self = shared_from_this()] { self->drain(); });
        }
    }

private:
    void drain()
    {
        for (;;) {
            std::function<void()> block;
            {
                std::lock_guard lock(m_mutex);
                if (m_blocks.empty()) {
                    m_running = false;
                    return;
                }
                block = std::move(m_blocks.front());
                m_blocks.pop_front();
            }
            block();
        }
    }

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_blocks;
    bool m_running = false;
};

} // namespace

// The two shared queues are never destroyed: a worker still running while the process exits may
// ask for either.
dispatch_queue_t dispatch_get_main_queue()
{
    static const auto* queue = new dispatch_queue_t(std::make_shared<MainQueue>());
    return *queue;
}

dispatch_queue_t dispatch_get_global_queue(long priority, unsigned long)
{
    if (priority == DISPATCH_QUEUE_PRIORITY_HIGH) {
        static const auto* high = new dispatch_queue_t(
            std::make_shared<ConcurrentQueue>("com.apple.root.user-initiated-qos", ThreadPool::sharedAtMainClass()));
        return *high;
    }
    static const auto* queue = new dispatch_queue_t(std::make_shared<ConcurrentQueue>("com.apple.root.default-qos"));
    return *queue;
}

dispatch_queue_t dispatch_queue_create(const std::string& label, dispatch_queue_attr_t attr)
{
    if (attr == DISPATCH_QUEUE_CONCURRENT)
        return std::make_shared<ConcurrentQueue>(label);
    return std::make_shared<SerialQueue>(label);
}

void dispatch_async(const dispatch_queue_t& queue, std::function<void()> block)
{
    if (queue && block)
        queue->async(std::move(block));
}

void dispatch_after(double seconds, const dispatch_queue_t& queue, std::function<void()> block)
{
    if (!queue || !block)
        return;
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    if (queue->isMain()) {
        loop.schedule(loop.now() + seconds, std::move(block));
        return;
    }
    loop.schedule(loop.now() + seconds,
                  [queue, block = std::move(block)]() mutable { queue->async(std::move(block)); });
}

void dispatch_background_wait_idle()
{
    ThreadPool::sharedAtMainClass().waitIdle();
    ThreadPool::shared().waitIdle();
    ThreadPool::sharedAtMainClass().waitIdle(); // for what the idle pool's blocks gave it
    FileWriteQueue::waitUntilWritten();
}

bool dispatch_background_idle()
{
    return dispatch_background_wait_idle_for(0);
}

void dispatch_background_at_main_class()
{
    g_idleClassAllowed = false;
}

bool dispatch_background_wait_idle_for(double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto left = [end] {
        return std::max(std::chrono::duration<double>(0),
                        std::chrono::duration<double>(end - std::chrono::steady_clock::now()));
    };
    const bool idle = ThreadPool::sharedAtMainClass().waitIdleFor(left()) && ThreadPool::shared().waitIdleFor(left()) &&
                      ThreadPool::sharedAtMainClass().waitIdleFor(left());
    // The files queued for writing are written soon whatever the machine does: they are waited for.
    if (seconds > 0)
        FileWriteQueue::waitUntilWritten();
    return idle && (seconds > 0 || FileWriteQueue::isIdle());
}
