#include "app/VersionReply.h"

#include "common/ModelMapping.h"
#include "net/ServiceCall.h"

#include <utility>

std::optional<VersionReply> VersionReply::ofPayload(const nlohmann::json& msg)
{
    if (!msg.is_object())
        return std::nullopt;
    const auto field = [&msg](const char* key) {
        return ModelMapping::textOf(msg.value(key, nlohmann::json())).value_or("");
    };
    return VersionReply{field("status"), field("updateinfo"), field("reserved1"), field("url")};
}

std::shared_ptr<NSURLSessionDataTask> VersionReply::retrieveVersion(const std::string& versionNo,
                                                                    std::function<void(const VersionReply&)> success,
                                                                    ServiceFailure failed)
{
    using Answer = std::optional<VersionReply>;
    return ServiceCall::call<Answer>(
        ServiceRequest::atPath("/application/retrieveVersion", {{"versionno", versionNo}, {"clientType", "1"}}),
        [](ReplyEnvelope& envelope) -> Expected<Answer> {
            // An envelope without "msg" reads as an empty object, as the alert has always taken it.
            return ofPayload(envelope.msg ? *envelope.msg : nlohmann::json::object());
        },
        ServiceCall::answer<Answer>(
            [success = std::move(success)](const Answer& reply) {
                if (reply && success)
                    success(*reply);
            },
            std::move(failed)));
}
