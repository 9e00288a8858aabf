#pragma once

#include "common/Money.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// An order the server has just created: its number and the total the server priced it at.
struct PlacedOrder {
    std::string policyNo;
    Money price;

    // The order of a reply: its number is a text and its price money; nothing for anything else.
    static std::optional<PlacedOrder> fromReply(const nlohmann::json& order);
};
