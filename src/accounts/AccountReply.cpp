/*
 * Turns the body of an account call into an AccountReply and sends such calls. sendAccountCall
 * looks up the address for the key and posts the parameters; on an answer it runs read over the
 * body, adds the session from the header and hands the result on. failure works from the two texts
 * that read stored.
 */
#include "accounts/AccountReply.h"

#include "JSONParsing.h"
#include "common/ModelMapping.h"
#include "net/ReplyEnvelope.h"

AccountReply AccountReply::read(const std::string& body)
{
    AccountReply reply;
    const nlohmann::json envelope = JSONParsing::parse(body);
    // The reply returned here keeps its defaults, so succeeded is false and failure makes it a bad
    // reply with an empty text.
    if (envelope.is_discarded() || !envelope.is_object())
        return reply;
    if (auto code = envelope.find("resultCode"); code != envelope.end()) {
        reply.resultCode = ModelMapping::textOf(*code);
        reply.succeeded = ReplyEnvelope::isSuccessCode(*code);
    }
    if (auto message = envelope.find("resultMsg"); message != envelope.end())
        reply.resultMsg = ModelMapping::textOf(*message).value_or("");
    if (auto payload = envelope.find("msg"); payload != envelope.end())
        reply.msg = *payload;
    return reply;
}

NSError AccountReply::failure() const
{
    const auto number = resultCode ? ModelMapping::integerOf(*resultCode) : std::nullopt;
    // A missing code, or the code 0 on a reply that was still not accepted, names no refusal and
    // so becomes a bad reply.
    if (!number || *number == 0)
        return ServiceError::badReply(resultMsg);
    return ServiceError::server(static_cast<long>(*number), resultMsg);
}

void sendAccountCall(const std::string& urlKey, const nlohmann::json& parameters, bool needSecHeader,
                     std::function<void(const AccountReply& reply)> replied, ServiceFailure transportFailed)
{
    auto task = AFNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", AFNetworkCore::getURLStringByKey(urlKey), parameters, true, needSecHeader,
        [replied = std::move(replied)](const std::string& body, const NXResponseHeaderInfo& header) {
            AccountReply reply = AccountReply::read(body);
            // The session is set only with both a user id above 0 and a non-empty session id.
            if (header.uid() > 0 && header.sid() && !header.sid()->empty())
                reply.session = std::make_pair(std::to_string(header.uid()), *header.sid());
            replied(reply);
        },
        [transportFailed = std::move(transportFailed)](const NSError& error) {
            ServiceError::report(transportFailed, error);
        });
    task->resume();
}
