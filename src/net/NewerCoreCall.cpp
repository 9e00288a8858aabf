/*
 * Prepares requests with one shared set of options and posts them through ServiceCall. The reader
 * passes on an envelope's payload, and the joined answer sends the outcome to one of the caller's
 * two handlers.
 */
#include "net/NewerCoreCall.h"

#include "net/ServiceCall.h"

#include <utility>

namespace NewerCoreCall {

ServiceRequest request(const std::string& urlString, nlohmann::json parameters)
{
    // Fields not set here keep the defaults of ServiceRequest.
    ServiceRequest request;
    request.url = urlString;
    request.parameters = std::move(parameters);
    request.securityHeader = false;
    request.refusalText = "请求失败";
    return request;
}

void post(const std::string& urlString, const nlohmann::json& parameters,
          std::function<void(const nlohmann::json& payload)> onPayload, ServiceFailure failedBlock)
{
    ServiceCall::call<nlohmann::json>(
        request(urlString, parameters),
        [](ReplyEnvelope& envelope) -> Expected<nlohmann::json> { return ServiceCall::payloadOf(envelope); },
        ServiceCall::answer<nlohmann::json>(std::move(onPayload), std::move(failedBlock)));
}

} // namespace NewerCoreCall
