#pragma once

#include "NSURLSession.h"
#include "net/Expected.h"
#include "net/ReplyEnvelope.h"
#include "net/ServiceAnswer.h"
#include "net/ServiceFailure.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

// Which request core signs and sends a call: the newer one (identity header, optional security
// header, reply-header codes) or the older one (its own secret, its own time-out).
enum class RequestCore { Newer, Older };

// One call to the server, as a service describes it, with how its refusals read.
struct ServiceRequest {
    std::string url;
    nlohmann::json parameters = nlohmann::json::object();
    RequestCore core = RequestCore::Newer;
    bool securityHeader = true; // newer core only
    // The text of a refusal whose reply carries none.
    std::string refusalText;
    // Whether any envelope is handed to the decoder whatever its result code (a call whose payload
    // alone says whether it succeeded).
    bool anyResultCode = false;
    // A result code that means "nothing to give" rather than a refusal: success with no payload.
    std::optional<long> emptyCode;
    // Rewrites a refusal from the refused envelope (a service whose server explains itself in "msg").
    std::function<void(NSError& refusal, const ReplyEnvelope& envelope)> explainRefusal;

    // A call to the path an "api_address.plist" key names, or to a path under the base URL.
    static ServiceRequest atKey(const std::string& key, nlohmann::json parameters);
    static ServiceRequest atPath(const std::string& path, nlohmann::json parameters);
    // A call on the older core to `url`, or to a path under the base URL.
    static ServiceRequest older(std::string url, nlohmann::json parameters);
    static ServiceRequest olderAtPath(const std::string& path, nlohmann::json parameters);
    // A call on the newer core to `url` with the request header only, whose refusals without a text
    // read "请求失败" (the catalogue's and the order form's calls).
    static ServiceRequest withoutSecurityHeader(std::string url, nlohmann::json parameters);
};

// The one way a service calls the server: it posts the request, reads the reply envelope and maps
// a refusal, a damaged body or a transport failure to the one failure value. Answers once, on the
// main queue.
namespace ServiceCall {

using Reply = Expected<ReplyEnvelope>;

// The envelope of a reply body, or the failure it stands for.
Reply readReply(const std::string& body, const ServiceRequest& request);

// The failure a transport error stands for: a reply that arrived but is no reply (a status outside
// 2xx, bytes that are no HTTP) is a bad reply, or the refusal its envelope carries; any other error
// stays as the session reported it.
NSError readFailure(const NSError& error, const ServiceRequest& request);

// What a transfer's outcome stands for: the envelope of its body, or the failure (readFailure) of a
// transfer that failed.
Reply readBody(const Expected<std::string>& body, const ServiceRequest& request);

// Work done on an accepted envelope where the reply is read, off the main thread, before `done` gets it.
using Preparation = std::function<void(ReplyEnvelope& envelope)>;

// Sends the call (already started) and hands over the accepted envelope or the failure, on the main
// queue; the reply is read off the main thread, and `prepare` (when set) runs there on each accepted
// envelope.
std::shared_ptr<NSURLSessionDataTask> send(const ServiceRequest& request, std::function<void(Reply reply)> done,
                                           Preparation prepare = nullptr);

// Sends the call; an accepted envelope (with the session its reply header names) is decoded by
// `decode` (which may itself refuse a payload it cannot read), and `done` gets the decoded reply or
// the failure. A call without `done` (whose outcome nobody waits for) is sent all the same.
template <class T>
std::shared_ptr<NSURLSessionDataTask> call(const ServiceRequest& request,
                                           std::function<Expected<T>(ReplyEnvelope& envelope)> decode,
                                           std::function<void(Expected<T> reply)> done)
{
    return send(request, [decode = std::move(decode), done = std::move(done)](Reply reply) {
        if (!done)
            return;
        if (!reply)
            return done(reply.error());
        done(decode(*reply));
    });
}

// The decoder of a call whose success carries nothing the caller reads.
inline Expected<Done> nothingToRead(const nlohmann::json&)
{
    return Done{};
}

// The payload of an accepted envelope ("msg", null when absent).
inline nlohmann::json payloadOf(ReplyEnvelope& envelope)
{
    return envelope.msg ? std::move(*envelope.msg) : nlohmann::json();
}

// Sends the call; the payload of an accepted envelope is decoded by `decode` (which may refuse it),
// and `done` gets the decoded value or the failure. A payload decoder reads its payload alone, so it
// runs where the reply is read: a payload of megabytes is made into its records off the main thread.
template <class T>
std::shared_ptr<NSURLSessionDataTask> callForPayload(const ServiceRequest& request,
                                                     std::function<Expected<T>(nlohmann::json payload)> decode,
                                                     ServiceAnswer<T> done)
{
    if (!done)
        return send(request, [](Reply) {});
    // Written by the reading thread before the reply is handed to the main queue, read there after.
    auto decoded = std::make_shared<std::optional<Expected<T>>>();
    return send(
        request,
        [decoded, done = std::move(done)](Reply reply) {
            if (!reply)
                return done(reply.error());
            if (!*decoded)
                return done(ServiceError::badReply());
            done(std::move(**decoded));
        },
        [decoded, decode = std::move(decode)](ReplyEnvelope& envelope) {
            decoded->emplace(decode(payloadOf(envelope)));
        });
}

// Splits a reply into a screen's two answers: the value to `success` (when set), the failure to
// `failed` (BaseViewController::answer).
template <class T, class Success> std::function<void(Expected<T>)> answer(Success success, ServiceFailure failed)
{
    return [success = std::move(success), failed = std::move(failed)](Expected<T> reply) {
        if (!reply)
            return ServiceError::report(failed, reply.error());
        if constexpr (std::is_constructible_v<bool, const Success&>)
            if (!success)
                return;
        if constexpr (std::is_invocable_v<Success&, T&>)
            success(*reply);
        else
            success();
    };
}

} // namespace ServiceCall
