#pragma once

#include "SandboxRows.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <set>
#include <string>

class SandboxReadView;
class SandboxState;

// The sessions the server issued at sign-in: each an unguessable id that stands for one user. The
// identity header names a user and a session; the server counts the user only when the session is
// that user's. A session unused for kIdleSeconds (by the state's clock) has ended, and a user holds at
// most kMostPerUser: a sign-in beyond them ends the one used longest ago. Kept as the rows of the
// table "sessions" (by session id), reached with `state.store<SandboxSessions>()`, and read one user
// at a time, on that user's first request (a row that cannot be read fails that user's requests).
class SandboxSessions {
public:
    static constexpr double kIdleSeconds = 30 * 86400.0;
    static constexpr size_t kMostPerUser = 10;
    // A session's use is noted (written) at most this often.
    static constexpr double kUseNotedSeconds = 60;

    explicit SandboxSessions(SandboxState& state) : m_state(state) {}

    // Its rows (see SandboxState::store).
    static constexpr const char* kStoreName = "sessions";
    static std::vector<SandboxTable> tables() { return {{"sessions", "userId", {}, false, true}}; }
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const;
    std::optional<nlohmann::json> row(const std::string& table, const std::string& key) const;
    void loadRow(const std::string& table, const std::string& key, const nlohmann::json& body);
    // Drops the user's sessions from memory; they are read again on the user's next request.
    void forgetRowsOf(const std::string& table, const std::string& userId);

    // A new session of the user, for the reply header of a sign-in.
    std::string open(const std::string& userId);
    // Whether the session is the user's and still open; a use keeps it open kIdleSeconds more.
    bool holds(const std::string& userId, const std::string& sessionId);
    // The same as committed, for a reader that changes nothing: held, held with its use due to be
    // noted (SandboxSessionUses), or not held; or ended idle just now, which holds() must then say with
    // the state held alone. A row of the session that cannot be read is named (SandboxStoreError).
    enum class Committed { Held, HeldUseDue, NotHeld, EndedIdle };
    static Committed holdsAsCommitted(const SandboxReadView& view, const std::string& userId,
                                      const std::string& sessionId);
    // Ends every session of the user.
    void closeAll(const std::string& userId);

private:
    struct Session {
        std::string userId;
        double lastUsed = 0; // seconds since 1970
    };

    void end(std::map<std::string, Session>::iterator session);
    // Reads the user's sessions from the store file, once.
    void readSessionsOf(const std::string& userId);
    static nlohmann::json rowOf(const Session& session);
    // Throws for a row of the wrong shape.
    static void checkRow(const nlohmann::json& body);

    SandboxState& m_state;
    std::map<std::string, Session> m_sessions;
    std::map<std::string, std::set<std::string>> m_byUser; // user id to their session ids
    std::set<std::string> m_read;                          // users whose sessions were read
};
