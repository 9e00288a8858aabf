/*
 * Gathers session uses from many threads under a lock of its own, then plays them into
 * SandboxSessions in one pass.
 */
#include "SandboxSessionUses.h"

#include "SandboxSessions.h"
#include "SandboxState.h"

#include <stdexcept>
#include <utility>

void SandboxSessionUses::add(const std::string& userId, const std::string& sessionId)
{
    std::lock_guard lock(m_mutex);
    // Keyed by session, so repeated uses before the next pass make one entry.
    m_waiting[sessionId] = userId;
}

void SandboxSessionUses::noteAll(SandboxState& state)
{
    std::map<std::string, std::string> waiting;
    {
        // Swapped out under the lock, so that add() does not wait while rows are read below.
        std::lock_guard lock(m_mutex);
        waiting.swap(m_waiting);
    }
    for (const auto& [sessionId, userId] : waiting) {
        try {
            state.store<SandboxSessions>().holds(userId, sessionId);
        } catch (const std::runtime_error&) {
            // Its rows could not be read: nothing of it changed.
        }
    }
}
