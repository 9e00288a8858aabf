#pragma once

#include "UserRole.h"

#include <optional>
#include <string>

// Who may buy which product: a personal traveller no group product (type "1"), a company no
// individual product (type "2") and only once approved; a tour guide both.
namespace PurchaseRules {

// The text that refuses the purchase ("您没有购买权限", "未通过审核"), or nothing when it may go on.
inline std::optional<std::string> refusal(const std::string& productTypeId, std::optional<UserRole> role,
                                          bool companyApproved)
{
    if ((productTypeId == "1" && role == UserRole::PersonalTraveller) ||
        (productTypeId == "2" && role == UserRole::Company))
        return std::string("您没有购买权限");
    if (role == UserRole::Company && !companyApproved)
        return std::string("未通过审核");
    return std::nullopt;
}

} // namespace PurchaseRules
