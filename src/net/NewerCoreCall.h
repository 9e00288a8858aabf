#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

// One "POST" call through the newer request core (request header on, security header off) whose
// reply is the usual envelope: the payload of a successful envelope reaches `onPayload`, every
// failure reaches `failed` as one text fit for the user. Answers on the main queue.
namespace NewerCoreCall {

using FailedBlock = std::function<void(const std::string& message)>;

void post(const std::string& urlString, const nlohmann::json& parameters,
          std::function<void(const nlohmann::json& payload)> onPayload, FailedBlock failed);

} // namespace NewerCoreCall
