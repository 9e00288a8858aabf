#include "accounts/AccountRequest.h"

#include "net/AFNetworkCore.h"

#include <utility>

ServiceRequest accountRequest(const std::string& url, nlohmann::json parameters, bool needSecHeader)
{
    ServiceRequest request;
    request.url = url;
    request.parameters = std::move(parameters);
    request.securityHeader = needSecHeader;
    request.badCodeKeepsServerText = true;
    return request;
}

void sendAccountCall(const std::string& urlKey, nlohmann::json parameters, bool needSecHeader,
                     std::function<void()> success, ServiceFailure failed,
                     std::function<Expected<Done>(ReplyEnvelope& envelope)> decode, bool anyResultCode)
{
    if (!decode)
        decode = [](ReplyEnvelope&) -> Expected<Done> { return Done{}; };
    auto request = accountRequest(AFNetworkCore::getURLStringByKey(urlKey), std::move(parameters), needSecHeader);
    request.anyResultCode = anyResultCode;
    ServiceCall::call<Done>(request, std::move(decode),
                            ServiceCall::answer<Done>(std::move(success), std::move(failed)));
}
