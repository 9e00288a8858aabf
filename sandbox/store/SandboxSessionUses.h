#pragma once

#include <map>
#include <mutex>
#include <string>

class SandboxState;

// The uses of sessions seen held on the committed rows whose noting is due (once a minute): the
// request is answered at once, and the uses waiting are noted together by the next holder of the
// state alone, not by each request in turn, so that many users' first requests at once do not queue
// for the state. A use noted late, or lost, costs a session a minute of its thirty days.
class SandboxSessionUses {
public:
    void add(const std::string& userId, const std::string& sessionId);
    // With the state held alone: notes every use waiting (SandboxSessions::holds). A user whose
    // sessions cannot be read is passed over: that user's own requests name the row.
    void noteAll(SandboxState& state);

private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_waiting; // session id to its user
};
