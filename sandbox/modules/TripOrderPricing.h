#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <variant>
#include <vector>

class SandboxState;
struct SandboxRequest;

// The price of a new trip order as the sandbox works it out itself, from its own flight schedule and
// add-on list, never from amounts the caller sends: in whole yuan, each adult the seat's fare plus the
// adult taxes, each child (only on a full-fare Y, C or F seat) half the cabin's full fare plus the
// child taxes, and each chosen add-on's price for every passenger.
struct TripOrderPrice {
    nlohmann::json flight; // the flight and seat class priced, as the schedule flies them
    nlohmann::json seat;
    long adultFare = 0;
    long adultTax = 0;
    std::optional<long> childFare;
    long childTax = 0;
    std::vector<std::string> addOnPrices; // of the chosen add-ons, in the order named
    long total = 0;
};

// The price of the order the request names for these passengers (each with its "usertype", "1" an
// adult), or the refusal's text.
std::variant<TripOrderPrice, std::string> tripOrderPrice(SandboxState& state, const SandboxRequest& request,
                                                         const nlohmann::json& passengers);
