#pragma once

#include "UserRole.h"
#include "catalogue/GuaranteeModel.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// Which products a user may see: individual products ("个险") always, any other product only for a
// signed-in user who is not a personal traveller (tour guides and companies; a profile without a
// known role counts as not a personal traveller).
class ProductRoleFilter {
public:
    static constexpr const char* kIndividualTypeName = "个险";

    // Whether one product is listed for a viewer (signed in or not, with the profile's role, which
    // is absent when the profile cannot be read or names no known role).
    static bool isListed(const GuaranteeModel& product, bool signedIn, std::optional<UserRole> role);

    // Fills one product per element of a reply list and keeps, in reply order, those the signed-in user
    // (read once from the account store) may see, but for a product whose price is sent and cannot
    // be read; anything but a list gives no products.
    static std::vector<GuaranteeModel> productsForSignedInUser(const nlohmann::json& list);
};
