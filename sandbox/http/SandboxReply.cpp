/*
 * Builds replies and writes them as JSON text. A payload comes either as a JSON value, written
 * with its envelope, or as shared text from payloadText(), which body() splices in unparsed.
 * body() moves the reply's contents out, so it is called once, on a reply that is done with.
 */
#include "SandboxReply.h"

#include "SandboxJSONText.h"

SandboxReply SandboxReply::ok(nlohmann::json msg, std::string message)
{
    SandboxReply reply;
    reply.msg = std::move(msg);
    reply.resultMsg = std::move(message);
    return reply;
}

SandboxReply SandboxReply::ok(std::shared_ptr<const std::string> msgText)
{
    SandboxReply reply;
    reply.msgText = std::move(msgText);
    return reply;
}

std::shared_ptr<const std::string> SandboxReply::payloadText(const nlohmann::json& msg)
{
    return std::make_shared<const std::string>(envelopeText(msg));
}

SandboxReply SandboxReply::failure(std::string code, std::string message, nlohmann::json msg)
{
    SandboxReply reply;
    reply.resultCode = std::move(code);
    reply.resultMsg = std::move(message);
    reply.msg = std::move(msg);
    return reply;
}

std::string SandboxReply::envelopeText(const nlohmann::json& envelope)
{
    return sandboxJSONText(envelope, nlohmann::json::error_handler_t::replace);
}

std::string SandboxReply::body() &&
{
    if (rawBody)
        return std::move(*rawBody);
    nlohmann::json envelope = {{"resultCode", resultCode}, {"resultMsg", resultMsg}};
    if (msgText) {
        // "msg" is the envelope's first key, as the envelope writes its keys in byte order.
        const std::string rest = envelopeText(envelope);
        std::string text;
        text.reserve(8 + msgText->size() + rest.size());
        // Appending `rest` from offset 1 skips its opening brace: a payload [1] and
        // {"resultCode":"0"} would join as {"msg":[1],"resultCode":"0"}. The 8 reserved above
        // covers the opening text and the comma.
        text.append("{\"msg\":").append(*msgText).append(",").append(rest, 1);
        return text;
    }
    if (!msg.is_null())
        envelope["msg"] = std::move(msg);
    return envelopeText(envelope);
}
