/*
 * Turns an account's stored role and status into the arguments of PurchaseRules::refusal, which
 * decides.
 */
#include "SandboxPurchaseRules.h"

#include "AccountStore.h"
#include "PurchaseRules.h"
#include "SandboxState.h"
#include "SandboxText.h"

namespace SandboxPurchaseRules {

std::optional<std::string> refusal(const std::string& role, bool approved, const std::string& productTypeId)
{
    return PurchaseRules::refusal(productTypeId, UserRoles::fromServerText(role), approved);
}

std::optional<std::string> refusalFor(SandboxState& state, const std::string& userId, const std::string& productTypeId)
{
    const nlohmann::json* account = state.store<AccountStore>().account(userId);
    // An unknown account gets the same answer as one that may buy, so callers cannot learn from
    // this whether the account exists.
    if (!account)
        return std::nullopt;
    return refusal(sandboxText(*account, "role"), sandboxText(*account, "status") == "1", productTypeId);
}

} // namespace SandboxPurchaseRules
