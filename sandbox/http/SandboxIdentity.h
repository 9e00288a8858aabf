#pragma once

#include <httplib.h>

#include <string>

class SandboxServer;

// Who calls: the identity header "200/1/1/1/<uid>/<model>/<uuid>/<sid>" a request carries, whose
// user counts only with the session the server issued to that user.
struct SandboxIdentity {
    std::string caller = "0"; // the user whose session it is; "0" for nobody
    std::string deviceId;     // the device model
    std::string sessionId;

    // The identity of a request: its session is checked against the server's sessions, read beside
    // other requests and held alone only when the session's use is to be noted (once a minute).
    static SandboxIdentity of(const httplib::Request& request, SandboxServer& server);
    // The request id ("<uuid>") the header names; empty when it names none.
    static std::string requestIdOf(const httplib::Request& request);
    // The caller's session when the caller is signed in; empty otherwise.
    std::string heldSession() const;
};
