#include "SandboxRequestLog.h"

void SandboxRequestLog::record(SandboxRecord entry)
{
    if (entry.body.size() > kMaxRecordedBodyBytes)
        entry.body.resize(kMaxRecordedBodyBytes);
    std::lock_guard lock(m_mutex);
    m_records.push_back(std::move(entry));
    while (m_records.size() > kMaxRecords)
        m_records.pop_front();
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
