#pragma once

#include <nlohmann/json.hpp>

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

    // The tables as one document, and the same read back (replacing everything) after a restart.
    static constexpr const char* kStoreName = "sessions";
    nlohmann::json save() const;
    void load(const nlohmann::json& document);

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
