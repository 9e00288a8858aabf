#pragma once

#include "SandboxStateLock.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The requests set aside until the state is theirs alone. A request whose handler needs the state
// alone while another holds it, or while requests set aside before it still wait, waits here rather
// than on its polling thread, which serves its other connections meanwhile. The queue's own thread
// runs the waiting parts in the order they came, a few for each time it holds the state, then lets
// it go so that a block waiting for it elsewhere (a session ended, an upload) gets its turn.
class SandboxStateQueue {
public:
    // A part of a request that runs with the state held alone; it must not throw.
    using Held = std::function<void()>;

    explicit SandboxStateQueue(SandboxStateLock& lock) : m_lock(lock) {}
    // Runs what is waiting, then stops.
    ~SandboxStateQueue();
    SandboxStateQueue(const SandboxStateQueue&) = delete;
    SandboxStateQueue& operator=(const SandboxStateQueue&) = delete;

    // Takes the state alone for the caller, who lets it go: only when no part waits here and no
    // one holds it.
    bool tryTake();
    // Queues `held`, to run once the parts queued before it have run and the state is free.
    void add(Held held);
    // Parts queued and not yet run.
    size_t waiting() const { return m_waiting; }

private:
    void runLoop();

    // Parts run for each time the state is held: a hold lasts about this many requests' changes.
    static constexpr size_t kRunsPerHold = 8;

    SandboxStateLock& m_lock;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Held> m_parts;
    std::atomic<size_t> m_waiting{0};
    bool m_stopping = false;
    std::thread m_thread; // started with the first part queued
};
