/*
 * Splits the identity header at its slashes and decides whether the user it claims is believed.
 * of() starts from nobody and names the user as caller only when the session store confirms the
 * session, asking the committed view first and the state itself only for a session that view finds
 * ended idle. The device and session ids are kept as sent, confirmed or not.
 */
#include "SandboxIdentity.h"

#include "SandboxServer.h"
#include "SandboxSessions.h"

#include <vector>

namespace {

// The fields of the identity header.
std::vector<std::string> identityFields(const httplib::Request& request)
{
    const std::string text = request.get_header_value("x-travonix-req");
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty fields are kept so that the later ones hold their positions: "200/1/1/1//m" has an
    // empty field 4 and "m" as field 5. A missing header gives one empty field.
    while (true) {
        const size_t end = text.find('/', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

SandboxIdentity SandboxIdentity::of(const httplib::Request& request, SandboxServer& server)
{
    const auto fields = identityFields(request);
    SandboxIdentity identity;
    const std::string userId = fields.size() > 4 && !fields[4].empty() ? fields[4] : "0";
    identity.deviceId = fields.size() > 5 ? fields[5] : "";
    identity.sessionId = fields.size() > 7 ? fields[7] : "";
    bool holds = false;
    if (isSignedIn(userId)) {
        using Committed = SandboxSessions::Committed;
        const Committed committed = server.readCommitted([&](const SandboxReadView& view) {
            return SandboxSessions::holdsAsCommitted(view, userId, identity.sessionId);
        });
        // Noting its use, once a minute, is no reason to wait for the state or the file: a use lost
        // costs a minute.
        if (committed == Committed::HeldUseDue)
            server.noteSessionUse(userId, identity.sessionId);
        // Any other outcome is refused without taking the state.
        holds = committed == Committed::Held || committed == Committed::HeldUseDue ||
                (committed == Committed::EndedIdle && server.withStateUnawaited([&](SandboxState& state) {
                    return state.store<SandboxSessions>().holds(userId, identity.sessionId);
                }));
    }
    identity.caller = holds ? userId : "0";
    return identity;
}

std::string SandboxIdentity::requestIdOf(const httplib::Request& request)
{
    const auto fields = identityFields(request);
    return fields.size() > 6 ? fields[6] : std::string();
}

std::string SandboxIdentity::heldSession() const
{
    // sessionId alone proves nothing, as it may be one that was refused; the caller tells.
    return isSignedIn(caller) ? sessionId : std::string();
}
