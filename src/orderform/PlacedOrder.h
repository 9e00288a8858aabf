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
    // The number of an order a reply names, whether or not its price can be read: such an order
    // exists on the server, unpaid. Nothing when the reply names none.
    static std::optional<std::string> numberOfReply(const nlohmann::json& order);

    // Where the failure of a creation whose order exists all the same keeps its number.
    static constexpr const char* kCreatedNumberKey = "policyNo";
};
