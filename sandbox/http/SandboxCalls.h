#pragma once

#include "SandboxIdentity.h"
#include "SandboxReadView.h"
#include "SandboxReplayWindow.h"
#include "SandboxReply.h"
#include "SandboxRequest.h"
#include "SandboxRoutes.h"
#include "SandboxSignatures.h"
#include "SandboxState.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

class SandboxServer;

// The calls of the application's interface below "/travonix/", each a route of the server's one
// routing table. A signed call passes its checks in turn (signature, freshness, UTF-8 texts,
// acting only for the session's user) before its handler runs with the state held as the
// endpoint needs, and its reply is written in the envelope. A plain call (a payment provider's
// notice) is recorded and handed to its handler with the state held alone. Each is answered within
// its request's context (SandboxRequestContext), which a change of the state is made in. A path with no route
// is recorded and answered 404.
class SandboxCalls {
public:
    using SignedHandler = std::function<SandboxReply(const SandboxRequest&, SandboxState&)>;
    using PlainHandler = std::function<void(const httplib::Request&, httplib::Response&, SandboxState&)>;
    using SampleDataHandler = std::function<SandboxReply(const SandboxRequest&, const SandboxSampleData&)>;
    // A handler that only reads what is committed: it cannot change the state.
    using ReaderHandler = std::function<SandboxReply(const SandboxRequest&, const SandboxReadView&)>;
    // The part of a handler that runs with the state held alone.
    using HeldHandler = std::function<SandboxReply(SandboxState&)>;
    // A handler that does what needs no state (checks of the request's texts) before the state is
    // taken, and gives the part that needs it: so the time the state is held is the state's work alone.
    using StagedHandler = std::function<HeldHandler(std::shared_ptr<const SandboxRequest>)>;
    // A signed endpoint's handler: one that needs the state, one that reads what is committed, or
    // one that reads only the sample data.
    struct Endpoint {
        StagedHandler withState;
        SampleDataHandler withSampleData;
        ReaderHandler reader;
    };

    SandboxCalls(SandboxServer& server, SandboxSignatures signatures);

    // A handler that does all its work with the state held.
    static StagedHandler allHeld(SignedHandler handler);

    // The route of a signed endpoint, and of a plain one.
    SandboxRoutes::Handler signedRoute(Endpoint endpoint);
    SandboxRoutes::Handler plainRoute(PlainHandler handler);
    // Answers a request below "/travonix/" that no route answers.
    void unknown(const httplib::Request& request, httplib::Response& response);

private:
    void answerSigned(const std::shared_ptr<const Endpoint>& endpoint, const httplib::Request& request,
                      httplib::Response& response, SandboxRequestContext& context);
    // The request a signed handler is given.
    SandboxRequest signedRequestOf(const httplib::Request& request, nlohmann::json parameters,
                                   SandboxRequest::Core core, const std::string& caller) const;
    // Answers a request of an endpoint that reads the sample data or what is committed.
    SandboxReply dispatch(const Endpoint& endpoint, const SandboxRequest& signedRequest);
    // The reply's status, the "x-travonix-res" header (the session the reply names, else the caller's)
    // and its body.
    static void writeReply(SandboxReply reply, const SandboxIdentity& identity, httplib::Response& response);
    // The request's parameters as texts, the first of a repeated name kept.
    static nlohmann::json parametersOf(const httplib::Request& request);
    static bool hasOnlyUTF8Texts(const httplib::Request& request);
    static void refuseBadText(httplib::Response& response);
    // Whether the parameters name a signed-in user ("userid", "userId", "userID") other than the caller.
    static bool actsForAnother(const nlohmann::json& parameters, const std::string& caller);

    SandboxServer& m_server;
    SandboxSignatures m_signatures;
    SandboxReplayWindow m_replayWindow;
};
