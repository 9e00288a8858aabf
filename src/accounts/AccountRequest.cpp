/*
 * Builds the ServiceRequest of an account call from an address, its parameters and the security
 * header flag; the variant with a key looks the address up first.
 */
#include "accounts/AccountRequest.h"

#include "net/AFNetworkCore.h"

#include <utility>

ServiceRequest accountRequest(const std::string& url, nlohmann::json parameters, bool needSecHeader)
{
    ServiceRequest request;
    request.url = url;
    request.parameters = std::move(parameters);
    request.securityHeader = needSecHeader;
    return request;
}

ServiceRequest accountRequestAtKey(const std::string& urlKey, nlohmann::json parameters, bool needSecHeader)
{
    return accountRequest(AFNetworkCore::getURLStringByKey(urlKey), std::move(parameters), needSecHeader);
}
