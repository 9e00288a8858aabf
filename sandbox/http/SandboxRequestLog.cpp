#include "SandboxRequestLog.h"

#include <optional>

void SandboxRequestLog::record(SandboxRecord entry)
{
    if (entry.body.size() > kMaxRecordedBodyBytes)
        entry.body.resize(kMaxRecordedBodyBytes);
    // The oldest record let go of is freed after the lock, which every request takes.
    std::optional<SandboxRecord> oldest;
    std::lock_guard lock(m_mutex);
    m_records.push_back(std::move(entry));
    if (m_records.size() > kMaxRecords) {
        oldest.emplace(std::move(m_records.front()));
        m_records.pop_front();
    }
}

std::vector<SandboxRecord> SandboxRequestLog::received() const
{
    std::lock_guard lock(m_mutex);
    return {m_records.begin(), m_records.end()};
}

void SandboxRequestLog::clear()
{
    std::lock_guard lock(m_mutex);
    m_records.clear();
}
