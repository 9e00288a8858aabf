#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>

class SandboxState;

// The sessions the server issued at sign-in: each an unguessable id that stands for one user. The
// identity header names a user and a session; the server counts the user only when the session is
// that user's. Reached with `state.store<SandboxSessions>()`.
class SandboxSessions {
public:
    explicit SandboxSessions(SandboxState&) {}

    // The tables as one document, and the same read back (replacing everything) after a restart.
    static constexpr const char* kStoreName = "sessions";
    nlohmann::json save() const;
    void load(const nlohmann::json& document);

    // A new session of the user, for the reply header of a sign-in.
    std::string open(const std::string& userId);
    bool holds(const std::string& userId, const std::string& sessionId) const;
    // Ends every session of the user.
    void closeAll(const std::string& userId);

private:
    std::map<std::string, std::string> m_userOfSession;
};
