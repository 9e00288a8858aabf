#include "net/ServiceCall.h"

#include "common/ModelMapping.h"
#include "net/AFNetworkCore.h"
#include "net/NXNetworkCore.h"
#include "net/SignedOutReplies.h"

#include <utility>

ServiceRequest ServiceRequest::atKey(const std::string& key, nlohmann::json parameters)
{
    ServiceRequest request;
    request.url = AFNetworkCore::getURLStringByKey(key);
    request.parameters = std::move(parameters);
    return request;
}

ServiceRequest ServiceRequest::atPath(const std::string& path, nlohmann::json parameters)
{
    ServiceRequest request;
    request.url = AFNetworkCore::baseURLString() + path;
    request.parameters = std::move(parameters);
    return request;
}

ServiceRequest ServiceRequest::older(std::string url, nlohmann::json parameters)
{
    ServiceRequest request;
    request.url = std::move(url);
    request.parameters = std::move(parameters);
    request.core = RequestCore::Older;
    return request;
}

ServiceRequest ServiceRequest::olderAtPath(const std::string& path, nlohmann::json parameters)
{
    return older(AFNetworkCore::baseURLString() + path, std::move(parameters));
}

ServiceRequest ServiceRequest::withoutSecurityHeader(std::string url, nlohmann::json parameters)
{
    ServiceRequest request;
    request.url = std::move(url);
    request.parameters = std::move(parameters);
    request.securityHeader = false;
    request.refusalText = "请求失败";
    return request;
}

namespace ServiceCall {

Reply readReply(const std::string& body, const ServiceRequest& request)
{
    auto envelope = ReplyEnvelope::read(body);
    if (!envelope)
        return ServiceError::badReply();
    // The server's "not signed in" reads the same for every call, whatever it makes of other codes.
    if (SignedOutReplies::isNotSignedIn(*envelope))
        return SignedOutReplies::notSignedIn(*envelope);
    if (envelope->succeeded() || request.anyResultCode)
        return std::move(*envelope);
    // Only a number (or its text) other than zero is a refusal; anything else says nothing readable.
    const auto& code = envelope->resultCode;
    const std::optional<int64_t> number = code && !code->is_boolean() ? ModelMapping::integerOf(*code) : std::nullopt;
    if (!number || *number == 0)
        return ServiceError::badReply();
    if (request.emptyCode && *number == *request.emptyCode) {
        envelope->msg.reset();
        return std::move(*envelope);
    }
    NSError refusal =
        ServiceError::server(static_cast<long>(*number), envelope->messageText().value_or(request.refusalText));
    if (request.explainRefusal)
        request.explainRefusal(refusal, *envelope);
    return refusal;
}

NSError readFailure(const NSError& error, const ServiceRequest& request)
{
    if (error.domain != NSURLErrorDomain || error.code != NSURLErrorBadServerResponse)
        return error;
    // The server answered, with a status outside 2xx or with bytes that are no HTTP: a damaged reply,
    // in the service's own words when its body is an envelope that refuses with a text.
    std::string body;
    const auto data = error.userInfo.find(NSURLErrorFailingResponseDataKey);
    if (data != error.userInfo.end() && data->is_binary())
        body.assign(data->get_binary().begin(), data->get_binary().end());
    Reply reply = readReply(body, request);
    if (!reply)
        return reply.error();
    if (!reply->succeeded() && !reply->messageText().value_or("").empty())
        return reply->failure();
    return ServiceError::badReply();
}

Reply readBody(const Expected<std::string>& body, const ServiceRequest& request)
{
    return body ? readReply(*body, request) : Reply(readFailure(body.error(), request));
}

namespace {

// The reply is read on a background queue (a body of megabytes takes the main thread no time), and an
// accepted envelope prepared there; `done` gets it on the main queue.
std::shared_ptr<NSURLSessionDataTask> sendOnce(const ServiceRequest& request, std::function<void(Reply reply)> done,
                                               const Preparation& prepare)
{
    std::shared_ptr<NSURLSessionDataTask> task;
    if (request.core == RequestCore::Older) {
        task = NXNetworkCore::sharedCore().readingTask<Reply>(
            request.url, request.parameters,
            [request, prepare](Expected<std::string> body) {
                Reply reply = readBody(body, request);
                if (reply && prepare)
                    prepare(*reply);
                return reply;
            },
            std::move(done));
    } else {
        task = AFNetworkCore::sharedCore().readingTaskWithMethod<Reply>(
            "POST", request.url, request.parameters.is_object() ? request.parameters : nlohmann::json::object(), true,
            request.securityHeader,
            [request, prepare](Expected<AFNetworkCore::Reply> answer) -> Reply {
                if (!answer)
                    return readFailure(answer.error(), request);
                Reply reply = readReply(answer->body, request);
                const NXResponseHeaderInfo& header = answer->header;
                if (reply && header.uid() > 0 && header.sid() && !header.sid()->empty())
                    reply->session = std::make_pair(std::to_string(header.uid()), *header.sid());
                if (reply && prepare)
                    prepare(*reply);
                return reply;
            },
            std::move(done));
    }
    task->resume();
    return task;
}

} // namespace

std::shared_ptr<NSURLSessionDataTask> send(const ServiceRequest& request, std::function<void(Reply reply)> done,
                                           Preparation prepare)
{
    auto sender = SignedOutReplies::currentSender();
    if (!sender)
        return sendOnce(request, std::move(done), prepare);
    // Sent as the signed-in user: a server that no longer counts that session signs the user out,
    // and the call is asked again as a visitor: its answer is the call's, and a refusal stays the
    // server's "not signed in".
    return sendOnce(
        request,
        [request, sender = std::move(*sender), done = std::move(done), prepare](Reply reply) mutable {
            if (reply || !SignedOutReplies::isNotSignedIn(reply.error()) ||
                !SignedOutReplies::signOut(sender, reply.error().localizedDescription))
                return done(std::move(reply));
            ServiceRequest visitor = std::move(request);
            visitor.parameters = SignedOutReplies::asVisitor(std::move(visitor.parameters), sender.userId);
            const bool anyResultCode = visitor.anyResultCode;
            sendOnce(
                visitor,
                [refusal = reply.error(), anyResultCode, done = std::move(done)](Reply visitorReply) {
                    const bool answered = visitorReply && (!anyResultCode || visitorReply->succeeded());
                    done(answered ? std::move(visitorReply) : Reply(refusal));
                },
                prepare);
        },
        prepare);
}

} // namespace ServiceCall
