#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// The gold figures of a gold reply, each as the server wrote it (a number or its text); a figure the
// reply lacks is nothing.
struct GoldFigures {
    std::optional<std::string> allmoney; // gold held
    std::optional<std::string> frezze;   // gold frozen
    std::optional<std::string> sumpay;   // gold paid out

    // A figure that is no amount (negative, not finite, huge, "NaN") is left out; nothing when every
    // figure the reply holds is such.
    static std::optional<GoldFigures> ofPayload(const nlohmann::json& payload);
};

// The recruiting picture and the registration link of a share reply.
struct ShareLinks {
    std::optional<std::string> imageUrl;
    std::optional<std::string> regUrl;

    static ShareLinks ofPayload(const nlohmann::json& payload);
};
