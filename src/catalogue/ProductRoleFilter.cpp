/*
 * Builds products from a reply list and keeps those the current viewer may see. The viewer's state
 * is read once before the loop, so the same sign-in status and role decide on each element.
 */
#include "catalogue/ProductRoleFilter.h"

#include "common/AccountManager.h"

bool ProductRoleFilter::isListed(const GuaranteeModel& product, bool signedIn, std::optional<UserRole> role)
{
    if (product.producttypename == kIndividualTypeName)
        return true;
    // An empty optional compares unequal to any role, so a signed-in viewer without a known role
    // passes here.
    return signedIn && role != UserRole::PersonalTraveller;
}

std::vector<GuaranteeModel> ProductRoleFilter::productsForSignedInUser(const nlohmann::json& list)
{
    std::vector<GuaranteeModel> products;
    if (!list.is_array())
        return products;
    const bool signedIn = AccountManager::loginStatus();
    std::optional<UserRole> role;
    if (signedIn) {
        if (auto profile = AccountManager::signedInUser())
            role = profile->userRole();
    }
    for (const auto& element : list) {
        GuaranteeModel product = GuaranteeModel::modelWithDictionary(element);
        // A product offered at a price that cannot be read ("NaN") cannot stand in the list: it alone
        // is left out.
        const bool unreadablePrice =
            element.is_object() && element.contains("price") && !element["price"].is_null() && !product.price;
        // The check must come before the move, which leaves `product` without dependable contents.
        if (!unreadablePrice && isListed(product, signedIn, role))
            products.push_back(std::move(product));
    }
    return products;
}
