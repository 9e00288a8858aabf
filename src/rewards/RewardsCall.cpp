/*
 * Sends a request and sorts its outcome between two callbacks, leaving the result code for the
 * caller to judge. A caller that finds the code unsuccessful can pass the envelope to refusal to
 * get an error for it.
 */
#include "rewards/RewardsCall.h"

#include "common/ModelMapping.h"
#include "net/AFNetworkCore.h"

#include <utility>

namespace {
constexpr const char* kRefusedWithoutText = "请求失败";
} // namespace

namespace RewardsCall {

void post(const std::string& urlKey, const nlohmann::json& parameters,
          std::function<void(ReplyEnvelope& envelope)> onEnvelope, ServiceFailure failed)
{
    // Both callbacks copy `failed`, since either may need it, while onEnvelope has one user and is
    // moved.
    auto task = AFNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", AFNetworkCore::getURLStringByKey(urlKey), parameters, true, true,
        [onEnvelope = std::move(onEnvelope), failed](const std::string& body, const NXResponseHeaderInfo&) {
            auto envelope = ReplyEnvelope::read(body);
            if (!envelope)
                return ServiceError::report(failed, ServiceError::badReply());
            onEnvelope(*envelope);
        },
        [failed](const NSError& error) { ServiceError::report(failed, error); });
    task->resume();
}

NSError refusal(const ReplyEnvelope& envelope)
{
    // Booleans are ruled out before conversion. A missing, boolean or non-integer code ends up as
    // 0 in the error.
    const auto code = envelope.resultCode && !envelope.resultCode->is_boolean()
                          ? ModelMapping::integerOf(*envelope.resultCode)
                          : std::nullopt;
    return ServiceError::server(static_cast<long>(code.value_or(0)),
                                envelope.messageText().value_or(kRefusedWithoutText));
}

} // namespace RewardsCall
