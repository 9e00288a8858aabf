#include "rewards/GoldReplies.h"

#include "common/ModelMapping.h"

namespace {

std::optional<std::string> textAt(const nlohmann::json& payload, const char* key)
{
    if (!payload.is_object())
        return std::nullopt;
    const auto it = payload.find(key);
    return it != payload.end() ? ModelMapping::textOf(*it) : std::nullopt;
}

} // namespace

std::optional<GoldFigures> GoldFigures::ofPayload(const nlohmann::json& payload)
{
    return GoldFigures{textAt(payload, "allmoney"), textAt(payload, "frezze"), textAt(payload, "sumpay")};
}

ShareLinks ShareLinks::ofPayload(const nlohmann::json& payload)
{
    return {textAt(payload, "imageUrl"), textAt(payload, "regUrl")};
}
