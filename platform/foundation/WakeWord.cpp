#include "WakeWord.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>

void WakeWord::wake()
{
    // Either this load sees the sleeper, or the sleeper's load of the word sees the change: both
    // sides write before they read, in one order for all threads.
    if (m_sleepers.load() != 0)
        syscall(SYS_futex, &m_word, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void WakeWord::sleepWhileUnchanged(uint32_t seen, std::optional<std::chrono::nanoseconds> timeout)
{
    timespec relative{};
    if (timeout) {
        if (timeout->count() <= 0)
            return;
        relative.tv_sec = static_cast<time_t>(timeout->count() / 1000000000);
        relative.tv_nsec = static_cast<long>(timeout->count() % 1000000000);
    }
    m_sleepers.fetch_add(1);
    // The kernel sleeps only while the word still holds `seen`, so a change counted after this
    // check and before the sleep ends it at once.
    if (m_word.load() == seen)
        syscall(SYS_futex, &m_word, FUTEX_WAIT_PRIVATE, seen, timeout ? &relative : nullptr, nullptr, 0);
    m_sleepers.fetch_sub(1);
}
