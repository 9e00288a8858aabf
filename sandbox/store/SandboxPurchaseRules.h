#pragma once

#include <optional>
#include <string>

class SandboxState;

// The application's purchase rules, kept by the server for every caller: a personal traveller buys no
// group product, a company no individual product and nothing, tickets included, before it is approved.
namespace SandboxPurchaseRules {

// Why an account of `role` ("1".."3"), approved or not, may not buy a product of `productTypeId` ("1"
// group, "2" individual; empty for a ticket), in the application's texts; nothing when it may.
std::optional<std::string> refusal(const std::string& role, bool approved, const std::string& productTypeId);

// The same for the account of `userId` as the accounts hold it (a company is approved at "status" "1").
std::optional<std::string> refusalFor(SandboxState& state, const std::string& userId, const std::string& productTypeId);

} // namespace SandboxPurchaseRules
