#pragma once

#include <map>
#include <string>

class SandboxState;

// The sessions the server issued at sign-in: each an unguessable id that stands for one user. The
// identity header names a user and a session; the server counts the user only when the session is
// that user's. A session unused for kIdleSeconds (by the state's clock) has ended. Reached with
// `state.store<SandboxSessions>()`.
class SandboxSessions {
public:
    static constexpr double kIdleSeconds = 30 * 86400.0;

    explicit SandboxSessions(SandboxState& state) : m_state(state) {}

    // A new session of the user, for the reply header of a sign-in.
    std::string open(const std::string& userId);
    // Whether the session is the user's and still open; a use keeps it open kIdleSeconds more.
    bool holds(const std::string& userId, const std::string& sessionId);
    // Ends every session of the user.
    void closeAll(const std::string& userId);

private:
    struct Session {
        std::string userId;
        double lastUsed = 0; // seconds since 1970
    };

    SandboxState& m_state;
    std::map<std::string, Session> m_sessions;
};
