#include "SandboxSessions.h"

#include "Digest.h"

#include <iterator>

std::string SandboxSessions::open(const std::string& userId)
{
    std::string sessionId = randomUUIDString();
    m_userOfSession[sessionId] = userId;
    return sessionId;
}

bool SandboxSessions::holds(const std::string& userId, const std::string& sessionId) const
{
    const auto it = m_userOfSession.find(sessionId);
    return !sessionId.empty() && it != m_userOfSession.end() && it->second == userId;
}

void SandboxSessions::closeAll(const std::string& userId)
{
    for (auto it = m_userOfSession.begin(); it != m_userOfSession.end();)
        it = it->second == userId ? m_userOfSession.erase(it) : std::next(it);
}

nlohmann::json SandboxSessions::save() const
{
    return m_userOfSession;
}

void SandboxSessions::load(const nlohmann::json& document)
{
    m_userOfSession = document.get<std::map<std::string, std::string>>();
}
