#include "SandboxSessions.h"

#include "Digest.h"
#include "SandboxState.h"

#include <iterator>

std::string SandboxSessions::open(const std::string& userId)
{
    const double now = m_state.clock().now();
    // Sessions that ended unused are forgotten as new ones open.
    for (auto it = m_sessions.begin(); it != m_sessions.end();)
        it = now - it->second.lastUsed >= kIdleSeconds ? m_sessions.erase(it) : std::next(it);
    std::string sessionId = randomUUIDString();
    m_sessions[sessionId] = Session{userId, now};
    return sessionId;
}

bool SandboxSessions::holds(const std::string& userId, const std::string& sessionId)
{
    const auto it = m_sessions.find(sessionId);
    if (sessionId.empty() || it == m_sessions.end() || it->second.userId != userId)
        return false;
    const double now = m_state.clock().now();
    if (now - it->second.lastUsed >= kIdleSeconds) {
        m_sessions.erase(it);
        return false;
    }
    it->second.lastUsed = now;
    return true;
}

void SandboxSessions::closeAll(const std::string& userId)
{
    for (auto it = m_sessions.begin(); it != m_sessions.end();)
        it = it->second.userId == userId ? m_sessions.erase(it) : std::next(it);
}

nlohmann::json SandboxSessions::save() const
{
    return m_userOfSession;
}

void SandboxSessions::load(const nlohmann::json& document)
{
    m_userOfSession = document.get<std::map<std::string, std::string>>();
}
