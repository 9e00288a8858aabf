#include "home/MessageNetCore.h"

#include "NSLog.h"
#include "common/ModelMapping.h"
#include "net/AFNetworkCore.h"
#include "net/ReplyEnvelope.h"

#include <utility>

namespace {

constexpr const char* kMessageListPath = "/message/queryMessageList.do";
constexpr const char* kMessageDeletePath = "/message/deleteMessages";
constexpr const char* kMessageReadPath = "/message/setMessageIsRead.do";

// The reply envelope of a body, or nothing when the body is no JSON object.
using MessageEnvelopeBlock = std::function<void(std::optional<ReplyEnvelope>& envelope)>;

void messagePost(const char* path, const nlohmann::json& parameters, MessageEnvelopeBlock answered,
                 ServiceFailure failed)
{
    auto task = AFNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", AFNetworkCore::baseURLString() + path, parameters, true, false,
        [answered = std::move(answered)](const std::string& body, const NXResponseHeaderInfo&) {
            auto envelope = ReplyEnvelope::read(body);
            answered(envelope);
        },
        [failed](const NSError& error) { ServiceError::report(failed, error); });
    task->resume();
}

long messageResultCode(const ReplyEnvelope& envelope)
{
    return envelope.resultCode ? static_cast<long>(ModelMapping::integerOf(*envelope.resultCode).value_or(0)) : 0;
}

// The server's refusal: its code and its text (none when it sent none).
NSError messageRefusal(const std::optional<ReplyEnvelope>& envelope)
{
    if (!envelope)
        return ServiceError::badReply("");
    return ServiceError::server(messageResultCode(*envelope), envelope->messageText().value_or(""));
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

void MessageNetCore::requestAllMessageWithParameters(const nlohmann::json& parameters, ListBlock success,
                                                     ServiceFailure failed)
{
    messagePost(
        kMessageListPath, parameters,
        [success = std::move(success), failed](std::optional<ReplyEnvelope>& envelope) {
            if (envelope && envelope->resultCode && envelope->resultCode->is_string() &&
                envelope->resultCode->get_ref<const std::string&>() == "600")
                return ServiceError::report(failed, ServiceError::server(kNoMessagesCode, ""));
            if (!envelope || !envelope->succeeded())
                return ServiceError::report(failed, messageRefusal(envelope));
            std::optional<std::vector<MessageModel>> messages;
            if (envelope->msg && envelope->msg->is_array())
                messages = messagesOfPayload(*envelope->msg);
            if (success)
                success(messages);
        },
        failed);
}

void MessageNetCore::deleteMessageWithParameters(const nlohmann::json& parameters, AcceptedBlock success,
                                                 ServiceFailure failed)
{
    messagePost(
        kMessageDeletePath, parameters,
        [success = std::move(success)](std::optional<ReplyEnvelope>& envelope) {
            if (success)
                success(envelope && envelope->succeeded());
        },
        failed);
}

void MessageNetCore::changeMyMsgHasreadWithMsgID(const std::string& msgId, AcceptedBlock success, ServiceFailure failed)
{
    messagePost(
        kMessageReadPath, {{"id", msgId}},
        [success = std::move(success), failed](std::optional<ReplyEnvelope>& envelope) {
            if (!envelope || !envelope->succeeded())
                return ServiceError::report(failed, messageRefusal(envelope));
            if (success)
                success(true);
        },
        failed);
}
