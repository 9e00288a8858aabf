#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

class SandboxServer;
class SandboxState;

// Electronic policies: every issued insured person's policy is served as a real PDF file at its
// "epolicyurl" (PolicyLinks.h). Unknown or not yet issued numbers are 404.
void registerPolicyDocuments(SandboxServer& server);

// The PDF of one electronic policy (the order record and the insured person record it names), its
// texts as text, with the customer-service number when one is given.
std::string makePolicyDocument(const nlohmann::json& order, const nlohmann::json& person,
                               const std::string& serviceTelephone = {});

// The order and person whose electronic policy has this number, once the order is paid.
struct IssuedPolicy {
    nlohmann::json order;
    nlohmann::json person;
};
std::optional<IssuedPolicy> findIssuedPolicy(SandboxState& state, const std::string& epolicyno);
