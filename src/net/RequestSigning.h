#pragma once

#include "NSURLRequest.h"

#include <nlohmann/json.hpp>

#include <string>

// The signing rules both request cores share; each core passes its own application secret.
namespace RequestSigning {
// Pairs whose value text is not empty, keys in UTF-16 code-unit order, "key=value" joined by "&".
std::string paramString(const nlohmann::json& parameters);
// The integer part of the milliseconds since 1970 of the wall clock: the server checks request times
// against its own clock, whatever clock the run loop's timers follow (a script's or a test's).
std::string timestamp();
// MD5 of the signing text, "&" when it is not empty, "appsecret=" secret, "&ntime=" time.
std::string sign(const nlohmann::json& parameters, const std::string& time, const std::string& appSecret);
// A copy of the parameters with "sign" and "requestTime" set: the wall clock's milliseconds, later
// than every request time handed out before in this process, so no two requests share a signature.
nlohmann::json handleParamsForSign(const nlohmann::json& parameters, const std::string& appSecret);
// The request both cores send, built in one place: the parameters signed with `appSecret` and
// form-encoded into the query (GET, HEAD, DELETE) or into the body (every other method).
NSURLRequest signedRequest(const std::string& method, const std::string& urlString, const nlohmann::json& parameters,
                           const std::string& appSecret);
// "0", a time text T, and the MD5 of T, the security word and the signing text.
std::string securityCode(const nlohmann::json& parameters);
// "key=value" in the dictionary's own order joined by "&", nothing skipped.
std::string parameterStringFromDictionary(const nlohmann::json& parameters);
// The value text a JSON value stands for (texts unchanged, numbers in decimal).
std::string valueText(const nlohmann::json& value);
} // namespace RequestSigning
