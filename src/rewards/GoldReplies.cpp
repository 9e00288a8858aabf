#include "rewards/GoldReplies.h"

#include "common/ModelMapping.h"
#include "common/SaneValues.h"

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
    if (payload.is_object())
        for (const char* key : {"allmoney", "frezze", "sumpay"})
            if (const auto it = payload.find(key); it != payload.end() && !it->is_null() && !SaneValues::isAmount(*it))
                return std::nullopt;
    return GoldFigures{textAt(payload, "allmoney"), textAt(payload, "frezze"), textAt(payload, "sumpay")};
}

ShareLinks ShareLinks::ofPayload(const nlohmann::json& payload)
{
    return {textAt(payload, "imageUrl"), textAt(payload, "regUrl")};
}
