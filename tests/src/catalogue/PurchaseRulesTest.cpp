/*
 * Checks which refusal text, if any, a buyer gets for a product type, given the role and whether
 * the account is approved; no text means the purchase may go on.
 */
#include "PurchaseRules.h"

#include <gtest/gtest.h>

TEST(PurchaseRulesTest, RolesAgainstProductTypes)
{
    using R = UserRole;
    // Approval matters for companies here: unapproved ones get the approval message even for type
    // "9". A buyer without a role is not refused.
    const struct {
        const char* productType;
        std::optional<UserRole> role;
        bool approved;
        std::optional<std::string> refusal;
    } cases[] = {
        {"1", R::PersonalTraveller, false, "您没有购买权限"},
        {"2", R::PersonalTraveller, false, std::nullopt},
        {"1", R::TourGuide, false, std::nullopt},
        {"2", R::TourGuide, false, std::nullopt},
        {"2", R::Company, true, "您没有购买权限"},
        {"1", R::Company, false, "未通过审核"},
        {"1", R::Company, true, std::nullopt},
        {"9", R::Company, false, "未通过审核"},
        {"1", std::nullopt, false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PurchaseRules::refusal(c.productType, c.role, c.approved), c.refusal) << c.productType;
}
