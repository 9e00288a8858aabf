#pragma once

#include "net/ServiceCall.h"

#include <nlohmann/json.hpp>

#include <string>

// An account or registration call on the newer core, with how its refusals read: a numeric, non-zero
// "resultCode" is the server's refusal with that code and the reply's "resultMsg" as the text (empty
// when it has none); anything else is a bad reply, in the server's text when it sent one and as a
// damaged reply otherwise.
ServiceRequest accountRequest(const std::string& url, nlohmann::json parameters, bool needSecHeader);
// The same call to the address an "api_address.plist" key names.
ServiceRequest accountRequestAtKey(const std::string& urlKey, nlohmann::json parameters, bool needSecHeader);

// The reading of an accepted account call that answers nothing but success.
inline Expected<Done> accountCallAccepted(ReplyEnvelope&)
{
    return Done{};
}
