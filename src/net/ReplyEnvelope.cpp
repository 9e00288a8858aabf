/*
 * Takes a reply body apart into its envelope values and the remaining keys, and turns an
 * unsuccessful envelope into an error. read comes first; messageText and failure then work only on
 * the values it stored.
 */
#include "net/ReplyEnvelope.h"

#include "JSONParsing.h"
#include "common/ModelMapping.h"
#include "net/ServiceFailure.h"

#include <cstdint>
#include <utility>

namespace {

std::optional<nlohmann::json> take(nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    // A key holding null gives a present null value, unlike a missing key.
    return std::move(*it);
}

} // namespace

std::optional<ReplyEnvelope> ReplyEnvelope::read(const std::string& body)
{
    nlohmann::json object = JSONParsing::parse(body);
    if (object.is_discarded() || !object.is_object())
        return std::nullopt;
    ReplyEnvelope envelope;
    envelope.resultCode = take(object, "resultCode");
    envelope.resultMsg = take(object, "resultMsg");
    envelope.msg = take(object, "msg");
    // Moving a value out leaves its key behind, so the keys are erased to keep them out of rest.
    object.erase("resultCode");
    object.erase("resultMsg");
    object.erase("msg");
    envelope.rest = std::move(object);
    return envelope;
}

std::optional<std::string> ReplyEnvelope::messageText() const
{
    return resultMsg ? ModelMapping::textOf(*resultMsg) : std::nullopt;
}

NSError ReplyEnvelope::failure() const
{
    // A code that is missing, not a number or 0 is no refusal the server meant.
    int64_t code = 0;
    // Booleans are kept from the conversion, so true cannot pass as a refusal code.
    if (resultCode && !resultCode->is_boolean())
        code = ModelMapping::integerOf(*resultCode).value_or(0);
    if (code == 0)
        return ServiceError::badReply(ServiceError::kBadReplyText);
    return ServiceError::server(static_cast<long>(code), messageText().value_or(""));
}
