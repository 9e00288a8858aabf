/*
 * Turns endpoint handlers into HTTP route handlers. A signed call is parsed, has its signature
 * verified, is logged, and then passes the text, replay and user checks before its handler runs.
 * Handlers that need the state run through the server's answerHoldingState, and their reply is
 * written by a callback; the others run at once from sample data or a read view. Plain routes skip
 * the signature and those checks but are logged too.
 */
#include "SandboxCalls.h"

#include "SandboxServer.h"

#include "TextUtils.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// signedRequestOf cuts this many characters off the path, so "/travonix/a/b" becomes "/a/b".
// Signed routes must therefore lie under this root.
constexpr const char* kRoot = "/travonix";

bool allTextsAreUTF8(const httplib::Params& params)
{
    return std::all_of(params.begin(), params.end(), [](const auto& pair) {
        return TextUtils::isValidUTF8(pair.first) && TextUtils::isValidUTF8(pair.second);
    });
}

} // namespace

SandboxCalls::SandboxCalls(SandboxServer& server, SandboxSignatures signatures)
    : m_server(server), m_signatures(std::move(signatures))
{
}

// Adapts a handler that does all its work with the state to the two-stage form: the first stage
// only stores the request, the second runs the handler. Both are shared pointers, so the second
// stage can run after the route call has returned.
SandboxCalls::StagedHandler SandboxCalls::allHeld(SignedHandler handler)
{
    return [handler = std::make_shared<const SignedHandler>(std::move(handler))](
               std::shared_ptr<const SandboxRequest> request) -> HeldHandler {
        return [handler, request = std::move(request)](SandboxState& state) { return (*handler)(*request, state); };
    };
}

SandboxRoutes::Handler SandboxCalls::signedRoute(Endpoint endpoint)
{
    // Shared with the requests set aside, which may outlive the route.
    return [this, endpoint = std::make_shared<const Endpoint>(std::move(endpoint))](
               const httplib::Request& request, httplib::Response& response, SandboxRequestContext& context) {
        answerSigned(endpoint, request, response, context);
    };
}

SandboxRoutes::Handler SandboxCalls::plainRoute(PlainHandler handler)
{
    return [this, handler = std::make_shared<const PlainHandler>(std::move(handler))](
               const httplib::Request& request, httplib::Response& response, SandboxRequestContext& context) {
        // The last value is false because no signature is checked on a plain route.
        m_server.requestLog().record(
            SandboxRecord{request.method, request.path, parametersOf(request), request.headers, request.body, false});
        // The request stays with its connection until it is answered, set aside or not.
        auto answer = std::make_shared<httplib::Response>();
        // The handler fills a response of its own, which the second callback moves into the real
        // one once the work with the state is over.
        m_server.answerHoldingState(
            context, response,
            [this, handler, &request, answer](SandboxRequestContext& holding) {
                m_server.withState(holding, [&](SandboxState& state) { (*handler)(request, *answer, state); });
            },
            [answer](httplib::Response& reply) { reply = std::move(*answer); });
    };
}

void SandboxCalls::unknown(const httplib::Request& request, httplib::Response& response)
{
    const nlohmann::json parameters = parametersOf(request);
    // Verified only for the log; the answer is 404 either way.
    const bool signatureValid = m_signatures.verify(parameters, request).has_value();
    m_server.requestLog().record(
        SandboxRecord{request.method, request.path, parameters, request.headers, request.body, signatureValid});
    response.status = 404;
    response.set_content("no such endpoint", "text/plain");
}

nlohmann::json SandboxCalls::parametersOf(const httplib::Request& request)
{
    nlohmann::json parameters = nlohmann::json::object();
    // A repeated key keeps its first value: "a=1&a=2" gives {"a": "1"}. Every value is stored as
    // text.
    for (const auto& [key, value] : request.params)
        if (!parameters.contains(key))
            parameters[key] = value;
    return parameters;
}

bool SandboxCalls::hasOnlyUTF8Texts(const httplib::Request& request)
{
    return allTextsAreUTF8(request.params) && TextUtils::isValidUTF8(request.get_header_value("x-travonix-req"));
}

void SandboxCalls::refuseBadText(httplib::Response& response)
{
    response.status = static_cast<int>(SandboxServer::kBadRequestCode);
    // Same layout as in writeReply: code, user, device, session, 1. This refusal comes before the
    // identity is worked out, so the user is 0 and the device and session are empty.
    response.set_header("x-travonix-res", std::to_string(SandboxServer::kBadRequestCode) + "/0///1");
    response.set_content(SandboxReply::envelopeText({{"resultCode", std::to_string(SandboxServer::kBadRequestCode)},
                                                     {"resultMsg", SandboxServer::kBadTextText}}),
                         "application/json;charset=UTF-8");
}

bool SandboxCalls::actsForAnother(const nlohmann::json& parameters, const std::string& caller)
{
    // All three spellings are checked, so a right "userid" cannot cover for a different "userId".
    // For caller "7", a call naming "7" passes and one naming "8" is refused, provided isSignedIn
    // accepts "8". An id it rejects is left to the handler.
    for (const char* key : {"userid", "userId", "userID"}) {
        const auto named = parameters.find(key);
        if (named != parameters.end() && named->is_string() && isSignedIn(named->get<std::string>()) &&
            named->get<std::string>() != caller)
            return true;
    }
    return false;
}

void SandboxCalls::answerSigned(const std::shared_ptr<const Endpoint>& shared, const httplib::Request& request,
                                httplib::Response& response, SandboxRequestContext& context)
{
    const Endpoint& endpoint = *shared;
    const nlohmann::json parameters = parametersOf(request);
    const auto core = m_signatures.verify(parameters, request);
    // Logged before any check can return, so refused calls appear in the log with the result of
    // their signature check.
    m_server.requestLog().record(
        SandboxRecord{request.method, request.path, parameters, request.headers, request.body, core.has_value()});
    // Texts that are not UTF-8 are refused before a handler can store or echo them.
    if (!hasOnlyUTF8Texts(request)) {
        refuseBadText(response);
        return;
    }
    const SandboxIdentity identity = SandboxIdentity::of(request, m_server);
    // A lambda, so that it runs only in the branch after the signature has held: a badly signed
    // call never reaches the replay window.
    const auto fresh = [&] {
        return m_replayWindow.isFresh(
            parameters, SandboxReplayWindow::scopeOf(request, identity.heldSession(), !endpoint.withState),
            m_server.clock().requestNow());
    };
    SandboxReply reply;
    if (!core) {
        reply =
            SandboxReply::failure(std::to_string(SandboxServer::kBadSignatureCode), SandboxServer::kBadSignatureText);
        reply.headerCode = SandboxServer::kBadSignatureCode;
    } else if (!fresh()) {
        // Uses the same code as a bad signature; only the text tells the two apart.
        reply =
            SandboxReply::failure(std::to_string(SandboxServer::kBadSignatureCode), SandboxServer::kStaleRequestText);
        reply.headerCode = SandboxServer::kBadSignatureCode;
    } else if (actsForAnother(parameters, identity.caller)) {
        // A call that names a user ("userid", "userId", "userID") acts only for the user of the session.
        reply = SandboxReply::notSignedIn();
    } else if (endpoint.withState) {
        // Its reply is written once its handler has run holding the state, now or set aside.
        // What needs no state is done now, on this thread, before the state is taken.
        HeldHandler held = endpoint.withState(std::make_shared<const SandboxRequest>(
            signedRequestOf(request, std::move(parameters), *core, identity.caller)));
        // Shared by the two callbacks: the first stores the handler's reply, the second writes it
        // out. The identity is captured by copy because the second may run after this function has
        // returned.
        auto answer = std::make_shared<SandboxReply>();
        m_server.answerHoldingState(
            context, response,
            [this, held = std::move(held), answer](SandboxRequestContext& holding) {
                *answer = m_server.withState(holding, [&](SandboxState& state) { return held(state); });
            },
            [answer, identity](httplib::Response& written) { writeReply(std::move(*answer), identity, written); });
        // The callback writes the reply, so the writeReply at the end must not run as well.
        return;
    } else {
        reply = dispatch(endpoint, signedRequestOf(request, std::move(parameters), *core, identity.caller));
    }
    writeReply(std::move(reply), identity, response);
}

SandboxRequest SandboxCalls::signedRequestOf(const httplib::Request& request, nlohmann::json parameters,
                                             SandboxRequest::Core core, const std::string& caller) const
{
    SandboxRequest signedRequest;
    signedRequest.method = request.method;
    signedRequest.path = request.path.substr(std::char_traits<char>::length(kRoot));
    signedRequest.parameters = std::move(parameters);
    // Verification and the replay check have already used the full parameters; handlers do not get
    // these two.
    signedRequest.parameters.erase("sign");
    signedRequest.parameters.erase("requestTime");
    signedRequest.headers = request.headers;
    signedRequest.core = core;
    signedRequest.userId = caller;
    signedRequest.remoteAddress = request.remote_addr;
    // The address the client itself used, taken from its Host header; without one, the server's
    // own host and port.
    signedRequest.baseURL =
        "http://" + (request.has_header("Host") ? request.get_header_value("Host")
                                                : m_server.host() + ":" + std::to_string(m_server.port()));
    return signedRequest;
}

SandboxReply SandboxCalls::dispatch(const Endpoint& endpoint, const SandboxRequest& signedRequest)
{
    // The sample data never changes once read: its readers need not hold the state's lock.
    if (endpoint.withSampleData)
        return endpoint.withSampleData(signedRequest, m_server.sampleData());
    // Reached when an endpoint has neither withState nor withSampleData, so such an endpoint must
    // have a reader.
    return m_server.readCommitted([&](const SandboxReadView& view) { return endpoint.reader(signedRequest, view); });
}

void SandboxCalls::writeReply(SandboxReply reply, const SandboxIdentity& identity, httplib::Response& response)
{
    response.status = reply.status;
    // A reply that carries a session of its own, a user and session pair, overrides the caller's
    // in the header. The pair is a copy, so it stays valid when the reply is moved from below.
    const auto& [headerUser, headerSession] =
        reply.session.value_or(std::make_pair(identity.caller, identity.heldSession()));
    // Passing the user through a number turns an empty or non-numeric id into 0, so that position
    // always holds a number.
    response.set_header("x-travonix-res", std::to_string(reply.headerCode) + "/" +
                                              std::to_string(std::atoll(headerUser.c_str())) + "/" + identity.deviceId +
                                              "/" + headerSession + "/1");
    response.set_content(std::move(reply).body(), "application/json;charset=UTF-8");
}
