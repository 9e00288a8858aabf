#pragma once

#include "net/ServiceCall.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

// An account or registration call on the newer core, with how its refusals read: a numeric, non-zero
// "resultCode" is the server's refusal with that code and the reply's "resultMsg" as the text (empty
// when it has none); anything else is a bad reply, in the server's text when it sent one and as a
// damaged reply otherwise.
ServiceRequest accountRequest(const std::string& url, nlohmann::json parameters, bool needSecHeader);

// Sends an account call to the address an "api_address.plist" key names; `success` or `failed` hears
// the outcome once, on the main queue. `decode`, when given, reads an accepted envelope (with the
// session its reply header names) and may still refuse it; with `anyResultCode`, every readable
// envelope reaches it, and it alone says whether the call succeeded.
void sendAccountCall(const std::string& urlKey, nlohmann::json parameters, bool needSecHeader,
                     std::function<void()> success, ServiceFailure failed,
                     std::function<Expected<Done>(ReplyEnvelope& envelope)> decode = nullptr,
                     bool anyResultCode = false);
