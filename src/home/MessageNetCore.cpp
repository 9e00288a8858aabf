#include "home/MessageNetCore.h"

#include "NSLog.h"
#include "net/ServiceCall.h"

#include <utility>

namespace {

constexpr const char* kMessageListPath = "/message/queryMessageList.do";
constexpr const char* kMessageDeletePath = "/message/deleteMessages";
constexpr const char* kMessageReadPath = "/message/setMessageIsRead.do";

// The message calls: a fixed path, the request header only; a refusal carries the server's code and text.
ServiceRequest messageRequest(const char* path, nlohmann::json parameters)
{
    auto request = ServiceRequest::atPath(path, std::move(parameters));
    request.securityHeader = false;
    return request;
}

// The messages of a list payload: objects in order, the objects of a nested list in its place;
// anything that cannot be read is left out.
std::vector<MessageModel> messagesOfPayload(const nlohmann::json& list)
{
    std::vector<MessageModel> messages;
    auto take = [&messages](const nlohmann::json& item) {
        if (!item.is_object())
            return;
        if (auto message = MessageModel::fieldTable().map(item))
            messages.push_back(std::move(*message));
        else
            NSLog("message list: a message without a readable id or read mark was left out");
    };
    for (const auto& item : list) {
        if (item.is_array())
            for (const auto& inner : item)
                take(inner);
        else
            take(item);
    }
    return messages;
}

} // namespace

void MessageNetCore::requestAllMessages(const std::string& userId, ServiceAnswer<Messages> done)
{
    auto request = messageRequest(kMessageListPath, {{"userId", userId}, {"type", "0"}});
    // "No messages" is told by its code alone.
    request.explainRefusal = [](NSError& refusal, const ReplyEnvelope&) {
        if (refusal.code == kNoMessagesCode)
            refusal.localizedDescription.clear();
    };
    ServiceCall::callForPayload<Messages>(
        request,
        [](const nlohmann::json& payload) -> Expected<Messages> {
            if (!payload.is_array())
                return Messages{};
            return messagesOfPayload(payload);
        },
        std::move(done));
}

void MessageNetCore::deleteMessages(const std::string& ids, ServiceAnswer<bool> done)
{
    ServiceCall::send(
        messageRequest(kMessageDeletePath, {{"ids", ids}}), [done = std::move(done)](ServiceCall::Reply reply) {
            // Only a transport failure fails; a refused or unreadable reply is "not taken".
            const auto& domain = reply ? std::string() : reply.error().domain;
            if (!reply && domain != ServiceError::kServerDomain && domain != ServiceError::kBadReplyDomain)
                return done(reply.error());
            done(reply.has_value());
        });
}

void MessageNetCore::changeMyMsgHasreadWithMsgID(const std::string& msgId, ServiceAnswer<Done> done)
{
    ServiceCall::call<Done>(
        messageRequest(kMessageReadPath, {{"id", msgId}}), [](ReplyEnvelope&) -> Expected<Done> { return Done{}; },
        std::move(done));
}
