#include "net/NewerCoreCall.h"

#include "common/ModelMapping.h"
#include "net/AFNetworkCore.h"
#include "net/ReplyEnvelope.h"

#include <utility>
#include <variant>

namespace {

constexpr const char* kFailedWithoutMessageText = "请求失败";

// Reads the reply envelope of the newer core: the payload ("msg", null when absent) when "resultCode"
// is the integer 0, else the failure. A body that does not parse, is not an object or has no readable
// "resultCode" is a bad reply with a text fit for the user (never the parser's trace).
std::variant<nlohmann::json, NSError> readEnvelope(const std::string& body)
{
    auto envelope = ReplyEnvelope::read(body);
    if (!envelope)
        return ServiceError::badReply();
    if (envelope->succeeded())
        return envelope->msg ? std::move(*envelope->msg) : nlohmann::json();
    const auto& code = envelope->resultCode;
    const std::optional<int64_t> value = !code || code->is_boolean() ? std::nullopt : ModelMapping::integerOf(*code);
    // A zero that is not the text "0" is no success answer either.
    if (!value || *value == 0)
        return ServiceError::badReply();
    return ServiceError::server(static_cast<long>(*value), envelope->messageText().value_or(kFailedWithoutMessageText));
}

} // namespace

namespace NewerCoreCall {

// Sends one call through the newer core (request header on, security header off) and hands the
// payload of a successful envelope to `onPayload`; every failure reaches `failedBlock`.
void post(const std::string& urlString, const nlohmann::json& parameters,
          std::function<void(const nlohmann::json& payload)> onPayload, ServiceFailure failedBlock)
{
    auto task = AFNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", urlString, parameters, true, false,
        [onPayload = std::move(onPayload), failedBlock](const std::string& body, const NXResponseHeaderInfo&) {
            auto outcome = readEnvelope(body);
            if (auto* error = std::get_if<NSError>(&outcome))
                return ServiceError::report(failedBlock, *error);
            onPayload(std::get<nlohmann::json>(outcome));
        },
        [failedBlock](const NSError& error) { ServiceError::report(failedBlock, error); });
    task->resume();
}

} // namespace NewerCoreCall
