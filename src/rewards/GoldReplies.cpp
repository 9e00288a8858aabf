/*
 * Reads two server replies into optional texts. Gold figures are checked one by one as amounts,
 * and a reply whose figures all fail is told apart from a reply that holds none. Share links are
 * taken without a look at their content.
 */
#include "rewards/GoldReplies.h"

#include "common/ModelMapping.h"
#include "common/SaneValues.h"

#include <utility>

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
    GoldFigures gold;
    if (!payload.is_object())
        return gold;
    bool sent = false;
    bool readable = false;
    // Each key is paired with a pointer to member, so one loop body fills all three fields.
    for (auto [key, figure] : {std::pair{"allmoney", &GoldFigures::allmoney}, std::pair{"frezze", &GoldFigures::frezze},
                               std::pair{"sumpay", &GoldFigures::sumpay}}) {
        const auto it = payload.find(key);
        if (it == payload.end() || it->is_null())
            continue;
        sent = true;
        // A figure that is no amount is left out alone; the others still show.
        if (!SaneValues::isAmount(*it))
            continue;
        gold.*figure = ModelMapping::textOf(*it);
        readable = true;
    }
    // An allmoney of "NaN" alone sets sent but not readable and gives nullopt; allmoney 5 with
    // frezze -1 gives a result with just allmoney.
    if (sent && !readable)
        return std::nullopt;
    return gold;
}

ShareLinks ShareLinks::ofPayload(const nlohmann::json& payload)
{
    return {textAt(payload, "imageUrl"), textAt(payload, "regUrl")};
}
