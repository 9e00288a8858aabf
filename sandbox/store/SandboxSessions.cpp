/*
 * Keeps sign-in sessions in two maps that must agree, m_sessions by id and m_byUser from a user to
 * the ids held, while m_read tells whose rows were already taken from the store file. open(),
 * holds() and closeAll() start with readSessionsOf(), since a user not yet read would look like
 * one without sessions. What they change is marked through m_state.changed() and turned into rows
 * at the next commit. holdsAsCommitted() uses none of these maps and judges the committed row
 * alone.
 */
#include "SandboxSessions.h"

#include "Digest.h"
#include "SandboxReadView.h"
#include "SandboxState.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

void SandboxSessions::readSessionsOf(const std::string& userId)
{
    if (m_read.count(userId))
        return;
    // Taken in only once every row of the user is read: a row that cannot be read fails each request
    // of the user, never half of the user's sessions.
    std::vector<std::pair<std::string, nlohmann::json>> rows;
    m_state.readRowsOf(kStoreName, "sessions", userId, [&](const std::string& key, nlohmann::json&& body) {
        checkRow(body);
        // Rows are looked up by the user asked for, but loadRow() files a session under the body's
        // own userId, so the two must agree.
        if (body.at("userId") != userId)
            throw std::runtime_error("a session is kept under its own user, with its last use");
        rows.emplace_back(key, std::move(body));
    });
    for (const auto& [key, body] : rows)
        loadRow("sessions", key, body);
    m_read.insert(userId);
}

std::string SandboxSessions::open(const std::string& userId)
{
    readSessionsOf(userId);
    const double now = m_state.clock().now();
    auto& own = m_byUser[userId];
    // The user's sessions that ended unused are forgotten as a new one opens, and so is the one used
    // longest ago when they hold the most.
    std::vector<std::string> ended;
    // Ids are gathered first because end() erases from the set walked here and drops the set
    // itself once it is empty. `own` may dangle after that, which is why the lines below look
    // m_byUser up afresh.
    for (const auto& sessionId : own)
        if (now - m_sessions.at(sessionId).lastUsed >= kIdleSeconds)
            ended.push_back(sessionId);
    for (const auto& sessionId : ended)
        end(m_sessions.find(sessionId));
    // With ten held, the one with the smallest lastUsed ends and nine stay, so the new session
    // makes ten. A loop, since the rows read may hold more than the limit.
    while (m_byUser[userId].size() >= kMostPerUser) {
        const auto& ids = m_byUser[userId];
        const auto oldest = std::min_element(ids.begin(), ids.end(), [&](const auto& a, const auto& b) {
            return m_sessions.at(a).lastUsed < m_sessions.at(b).lastUsed;
        });
        end(m_sessions.find(*oldest));
    }
    std::string sessionId = randomUUIDString();
    m_sessions[sessionId] = Session{userId, now};
    m_byUser[userId].insert(sessionId);
    m_state.changed(kStoreName, "sessions", sessionId);
    return sessionId;
}

// Takes a valid iterator, not end(). The key is marked although its session goes: the commit then
// finds no row for it and writes a deletion.
void SandboxSessions::end(std::map<std::string, Session>::iterator session)
{
    m_state.changed(kStoreName, "sessions", session->first);
    auto own = m_byUser.find(session->second.userId);
    if (own != m_byUser.end()) {
        own->second.erase(session->first);
        if (own->second.empty())
            m_byUser.erase(own);
    }
    m_sessions.erase(session);
}

bool SandboxSessions::holds(const std::string& userId, const std::string& sessionId)
{
    readSessionsOf(userId);
    const auto it = m_sessions.find(sessionId);
    // Another user's session is answered just as an unknown one is.
    if (sessionId.empty() || it == m_sessions.end() || it->second.userId != userId)
        return false;
    const double now = m_state.clock().now();
    if (now - it->second.lastUsed >= kIdleSeconds) {
        end(it);
        return false;
    }
    // A use is noted once a minute at most: each noting is a write of the kept state.
    if (now - it->second.lastUsed >= kUseNotedSeconds) {
        it->second.lastUsed = now;
        m_state.changed(kStoreName, "sessions", sessionId);
    }
    return true;
}

SandboxSessions::Committed SandboxSessions::holdsAsCommitted(const SandboxReadView& view, const std::string& userId,
                                                             const std::string& sessionId)
{
    if (sessionId.empty())
        return Committed::NotHeld;
    const auto row = view.row(kStoreName, "sessions", sessionId,
                              [](const std::string&, const nlohmann::json& body) { checkRow(body); });
    if (!row || row->at("userId") != userId)
        return Committed::NotHeld;
    const double unused = view.clock().now() - row->at("lastUsed").get<double>();
    // Tested first, as an idle session also passes the one-minute test below. Unused for 45
    // seconds gives Held, for 90 HeldUseDue, for 2,592,000 (thirty days) EndedIdle.
    if (unused >= kIdleSeconds)
        return Committed::EndedIdle;
    return unused >= kUseNotedSeconds ? Committed::HeldUseDue : Committed::Held;
}

void SandboxSessions::closeAll(const std::string& userId)
{
    readSessionsOf(userId);
    const auto own = m_byUser.find(userId);
    if (own == m_byUser.end())
        return;
    // A copy, because end() shrinks the user's set and finally erases it.
    const std::set<std::string> ids = own->second;
    for (const auto& sessionId : ids)
        end(m_sessions.find(sessionId));
}

void SandboxSessions::checkRow(const nlohmann::json& body)
{
    if (!body.is_object() || !body.contains("lastUsed") || !body.at("lastUsed").is_number() ||
        !body.contains("userId") || !body.at("userId").is_string())
        throw std::runtime_error("a session is kept under its own user, with its last use");
}

nlohmann::json SandboxSessions::rowOf(const Session& session)
{
    return {{"userId", session.userId}, {"lastUsed", session.lastUsed}};
}

void SandboxSessions::eachRow(const std::string&, const SandboxRowVisitor& visit) const
{
    for (const auto& [sessionId, session] : m_sessions)
        visit(sessionId, rowOf(session));
}

std::optional<nlohmann::json> SandboxSessions::row(const std::string&, const std::string& key) const
{
    const auto found = m_sessions.find(key);
    return found == m_sessions.end() ? std::nullopt : std::optional(rowOf(found->second));
}

void SandboxSessions::loadRow(const std::string&, const std::string& key, const nlohmann::json& body)
{
    Session session{body.at("userId").get<std::string>(), body.at("lastUsed").get<double>()};
    // Done before the move below, which leaves the session's userId unspecified. Nothing is
    // marked: the row comes from the file.
    m_byUser[session.userId].insert(key);
    m_sessions[key] = std::move(session);
}

void SandboxSessions::forgetRowsOf(const std::string&, const std::string& userId)
{
    if (const auto own = m_byUser.find(userId); own != m_byUser.end()) {
        for (const auto& id : own->second)
            m_sessions.erase(id);
        m_byUser.erase(own);
    }
    // Without this, readSessionsOf() would return early and the user would seem to have no
    // sessions.
    m_read.erase(userId);
}
