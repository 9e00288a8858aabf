#pragma once

#include "net/ServiceFailure.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

// One "POST" call through the newer request core (request header on, security header off) whose
// reply is the usual envelope: the payload of a successful envelope reaches `onPayload`, every
// failure reaches `failed` as one error value (a server refusal with its code and text, a bad reply,
// or the transport's error). Answers on the main queue.
namespace NewerCoreCall {

void post(const std::string& urlString, const nlohmann::json& parameters,
          std::function<void(const nlohmann::json& payload)> onPayload, ServiceFailure failed);

} // namespace NewerCoreCall
