/*
 * Asks the server about a version and turns the answer's JSON into four strings. The lambda given
 * to ServiceCall runs ofPayload on the envelope's "msg" and turns a payload of the wrong shape
 * into a ServiceError.
 */
#include "app/VersionReply.h"

#include "common/ModelMapping.h"
#include "net/ServiceCall.h"

#include <utility>

std::optional<VersionReply> VersionReply::ofPayload(const nlohmann::json& msg)
{
    // Must come first, as value() throws on JSON that is not an object. An absent key is read as
    // null, and a field without text ends up as an empty string.
    if (!msg.is_object())
        return std::nullopt;
    const auto field = [&msg](const char* key) {
        return ModelMapping::textOf(msg.value(key, nlohmann::json())).value_or("");
    };
    return VersionReply{field("status"), field("updateinfo"), field("reserved1"), field("url")};
}

std::shared_ptr<NSURLSessionDataTask> VersionReply::retrieveVersion(const std::string& versionNo,
                                                                    ServiceAnswer<VersionReply> done)
{
    return ServiceCall::call<VersionReply>(
        ServiceRequest::atPath("/application/retrieveVersion", {{"versionno", versionNo}, {"clientType", "1"}}),
        [](ReplyEnvelope& envelope) -> Expected<VersionReply> {
            // An envelope without "msg" reads as an empty object, as the alert has always taken it.
            auto reply = ofPayload(envelope.msg ? *envelope.msg : nlohmann::json::object());
            if (!reply)
                return ServiceError::badReply();
            return std::move(*reply);
        },
        std::move(done));
}
