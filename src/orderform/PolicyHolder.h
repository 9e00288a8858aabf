#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The policy holder of an order as the order form and the holder form keep it: a private person
// (insuredType "1") or a company ("2"), with the certificate and the contact the policy goes to.
struct PolicyHolder {
    std::string insuredType = {};
    std::string name = {};
    std::string docType = {};
    std::string docNo = {};
    std::string birth = {};
    std::string telephone = {};
    std::string email = {};

    bool operator==(const PolicyHolder&) const = default;

    // The stored holder as the server's holder reply names its fields; a reply that is not an
    // object gives an empty holder.
    static PolicyHolder fromHolderReply(const nlohmann::json& reply);
};
