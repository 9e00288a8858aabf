/*
 * Issues, checks and ends sign-in sessions, held in one map from session id to user and last use.
 * Opening a session also clears out those idle too long, and checking one renews it. Time is read
 * from the state's clock, so moving that clock ages the sessions too.
 */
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

// A use less than 60 seconds after lastUsed does not move it, so a session can end up to a minute
// short of kIdleSeconds after its true last use.
bool SandboxSessions::holds(const std::string& userId, const std::string& sessionId)
{
    const auto it = m_sessions.find(sessionId);
    // Another user's session is refused but left open and unrenewed.
    if (sessionId.empty() || it == m_sessions.end() || it->second.userId != userId)
        return false;
    const double now = m_state.clock().now();
    if (now - it->second.lastUsed >= kIdleSeconds) {
        m_sessions.erase(it);
        return false;
    }
    // A use is noted once a minute at most: each noting is a write of the kept state.
    if (now - it->second.lastUsed >= 60)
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
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [sessionId, session] : m_sessions)
        document[sessionId] = {{"userId", session.userId}, {"lastUsed", session.lastUsed}};
    return document;
}

void SandboxSessions::load(const nlohmann::json& document)
{
    // Built aside, because a missing or mistyped field throws: m_sessions then keeps its old
    // content.
    std::map<std::string, Session> sessions;
    for (const auto& [sessionId, session] : document.items())
        sessions[sessionId] = Session{session.at("userId").get<std::string>(), session.at("lastUsed").get<double>()};
    m_sessions = std::move(sessions);
}
