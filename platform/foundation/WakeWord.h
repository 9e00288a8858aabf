#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

// A counter of changes that one thread sleeps on until another thread counts a change. The sleeper
// waits in the kernel on the counter itself (a futex): counting a change while nobody sleeps makes
// no system call, and a woken sleeper takes no lock on its way out (a condition variable's waiter
// takes its mutex back, and the unlock after it is a system call of its own).
class WakeWord {
public:
    // The changes counted so far; a sleeper reads it before it looks at what it waits for.
    uint32_t seen() const { return m_word.load(); }

    // Counts a change. A sleeper wakes only through wake(), which may follow once a lock is released.
    void count() { m_word.fetch_add(1); }
    // Wakes whoever sleeps on the word.
    void wake();
    // count() and wake() together.
    void change()
    {
        count();
        wake();
    }

    // Sleeps while no change has been counted since `seen`, for at most `timeout` when one is given.
    // It may return early (a signal), so a caller looks again at what it waits for.
    void sleepWhileUnchanged(uint32_t seen, std::optional<std::chrono::nanoseconds> timeout = std::nullopt);

private:
    std::atomic<uint32_t> m_word{0};
    std::atomic<uint32_t> m_sleepers{0};
};
