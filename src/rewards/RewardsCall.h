#pragma once

#include "net/ReplyEnvelope.h"
#include "net/ServiceFailure.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

// One signed "POST" through the newer request core with both the identity and the security header,
// as the points and record calls send it. A failed request, or a body that is not an envelope,
// reaches `failed`; a readable envelope reaches `onEnvelope`, whatever its result code.
namespace RewardsCall {

void post(const std::string& urlKey, const nlohmann::json& parameters,
          std::function<void(ReplyEnvelope& envelope)> onEnvelope, ServiceFailure failed);

// The failure of an envelope whose result code is not success: its code and the server's text
// ("请求失败" when it sends none).
NSError refusal(const ReplyEnvelope& envelope);

} // namespace RewardsCall
