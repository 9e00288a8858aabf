#pragma once

#include "net/ServiceCall.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

// The calls of the catalogue and the order form's people: newer request core, request header on,
// security header off, "请求失败" for a refusal without text. The payload of an accepted envelope
// reaches `onPayload`, every failure `failed`. Answers on the main queue.
namespace NewerCoreCall {

ServiceRequest request(const std::string& urlString, nlohmann::json parameters);

void post(const std::string& urlString, const nlohmann::json& parameters,
          std::function<void(const nlohmann::json& payload)> onPayload, ServiceFailure failed);

} // namespace NewerCoreCall
