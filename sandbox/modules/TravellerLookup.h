#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

class SandboxState;

// A frequent traveller of `owner` by its id, as the travellers module keeps it; nothing for an
// unknown id or another user's traveller.
std::optional<nlohmann::json> sandboxTravellerOf(SandboxState& state, const std::string& owner, const std::string& id);
