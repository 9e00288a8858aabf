/*
 * Counts uses under one lock, dropping old ones first when many keys have gathered.
 */
#include "SandboxMemoryLimits.h"

#include <algorithm>

bool SandboxMemoryLimits::take(const std::vector<SandboxUses::Limit>& limits, double now)
{
    std::lock_guard lock(m_mutex);
    if (m_uses.keys() >= m_sweepAt) {
        double longest = 0;
        for (const auto& limit : limits)
            for (const auto& rule : limit.rules)
                longest = std::max(longest, rule.seconds);
        m_uses.forgetBefore(now - longest);
        // A sweep that leaves 3000 keys sets the next at 6000; one that leaves 100, at 4096.
        m_sweepAt = std::max(kKeysBeforeSweep, 2 * m_uses.keys());
    }
    return m_uses.take(limits, now);
}
