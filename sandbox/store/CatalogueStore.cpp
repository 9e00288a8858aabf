/*
 * Serves the product list and each user's favourites. Products come from the state's sample data;
 * when a product count is set, a list of that length is made by repeating the samples and is kept
 * in m_generated. The committed functions work out the same products from a read view, so both
 * ways rely on madeProduct giving the same result for the same list and place. Favourites are
 * reached through own, which has the user's rows read first, and each one added or removed is
 * reported to the state by its collection id.
 */
#include "CatalogueStore.h"

#include "SandboxReadView.h"
#include "SandboxState.h"
#include "SandboxText.h"
#include "SandboxWholeNumber.h"

#include <algorithm>
#include <stdexcept>

using nlohmann::json;

// Gives each favourite a new collection id and reports no change. The first push_back turns the
// null entry of a new user into an array.
void CatalogueStore::seed(const json& people)
{
    if (!people.is_object())
        return;
    // Kept in a variable because items() refers to the object it walks, and a temporary would be
    // gone before the loop runs.
    const json favorites = people.value("favorites", json::object());
    for (const auto& [userId, productIds] : favorites.items())
        for (const auto& productId : productIds)
            m_favorites[userId].push_back(
                {{"collectionId", m_state.nextId()}, {"userId", userId}, {"productId", sandboxText(productId)}});
}

// Returns a reference in each case: to a lasting empty array, to the state's own list when no
// count is set, or to m_generated.
const json& CatalogueStore::products()
{
    static const json none = json::array();
    const json& list = m_state.data("catalogue/products");
    if (!list.is_array() || list.empty())
        return none;
    if (m_productCount == 0)
        return list;
    // A size other than the count is the sign that the list must be made anew. A count below the
    // number of samples shortens the list to the first of them.
    if (m_generated.size() != m_productCount) {
        m_generated = json::array();
        for (size_t i = 0; i < m_productCount; ++i)
            m_generated.push_back(madeProduct(list, i));
    }
    return m_generated;
}

// Depends on list and place alone. With 10 samples, place 3 is the fourth sample unchanged, and
// place 23 is a copy of it with the id "24" and " 24" after its name. The list must not be empty,
// as its size is the divisor.
json CatalogueStore::madeProduct(const json& list, size_t place)
{
    json product = list[place % list.size()];
    if (place >= list.size()) {
        product["id"] = std::to_string(place + 1);
        product["productname"] = product.value("productname", "") + " " + std::to_string(place + 1);
    }
    return product;
}

// A missing setting and a count of 0 both mean the sample list as it is.
size_t CatalogueStore::committedCount(const SandboxReadView& view, const json& list)
{
    const auto setting = view.row(kStoreName, "settings", "productCount",
                                  [](const std::string&, const json& body) { (void)body.at("count").get<size_t>(); });
    const size_t count = setting ? setting->at("count").get<size_t>() : 0;
    return count == 0 ? list.size() : count;
}

// The pointers lead into the view's list and into made, so both must outlive the result.
std::vector<const json*> CatalogueStore::committedProducts(const SandboxReadView& view, std::deque<json>& made)
{
    const json& list = view.data("catalogue/products");
    std::vector<const json*> products;
    if (!list.is_array() || list.empty())
        return products;
    const size_t count = committedCount(view, list);
    for (size_t place = 0; place < count; ++place)
        if (place < list.size()) {
            products.push_back(&list[place]);
        } else {
            // A deque keeps its elements in place as it grows at the end; in a vector the pointers
            // taken so far could be left dangling.
            made.push_back(madeProduct(list, place));
            products.push_back(&made.back());
        }
    return products;
}

// Finds one product without making the whole list. With 10 samples and a count of 50, the id "24"
// matches no sample, is read as the number 24 and gives place 23.
std::optional<json> CatalogueStore::committedProduct(const SandboxReadView& view, const std::string& productId)
{
    const json& list = view.data("catalogue/products");
    if (!list.is_array() || list.empty())
        return std::nullopt;
    const size_t count = committedCount(view, list);
    // Samples past a smaller count are not in the list and so are not found.
    for (size_t i = 0; i < std::min(count, list.size()); ++i)
        if (sandboxText(list[i], "id") == productId)
            return list[i];
    // Past the first round a product's id is its place in the list, counted from 1.
    const auto number = sandboxWholeNumberOf(productId, list.size() + 1, count);
    // Writing the number out again refuses other spellings of it: "024" is not the id "24".
    if (!number || std::to_string(*number) != productId)
        return std::nullopt;
    return madeProduct(list, static_cast<size_t>(*number - 1));
}

// The key must be the record's own collection id, since a removal reports the row under that id.
void CatalogueStore::checkFavorite(const std::string& key, const json& body)
{
    if (!body.is_object() || sandboxText(body, "collectionId") != key || sandboxText(body, "userId").empty())
        throw std::runtime_error("a favourite is an object with its collection id and user");
}

// The pointer may lead into m_generated, so it must not be kept past setProductCount.
const json* CatalogueStore::product(const std::string& productId)
{
    for (const auto& product : products())
        if (sandboxText(product, "id") == productId)
            return &product;
    return nullptr;
}

const json* CatalogueStore::plan(const std::string& planId)
{
    if (const json* product = productOfPlan(planId))
        for (const auto& plan : sandboxField(*product, "productplans"))
            if (sandboxText(plan, "id") == planId)
                return &plan;
    return nullptr;
}

// A made product keeps the plans of its sample, ids included, so one plan id can occur in many
// products; the first in the list is returned.
const json* CatalogueStore::productOfPlan(const std::string& planId)
{
    for (const auto& product : products())
        for (const auto& plan : sandboxField(product, "productplans"))
            if (sandboxText(plan, "id") == planId)
                return &product;
    return nullptr;
}

// Only the text "0" bars a purchase.
bool CatalogueStore::isPurchasable(const json& product)
{
    return sandboxText(product, "ispurchasable") != "0";
}

// Emptying the made list ends the pointers into it that product, plan and productOfPlan returned.
// A count of 0 goes back to the samples.
void CatalogueStore::setProductCount(size_t count)
{
    m_productCount = count;
    m_generated = json::array();
    m_state.changed(kStoreName, "settings", "productCount");
}

// Has the user's stored rows read before the list is used, so that searches for duplicates and
// removals see all of them. An empty list is made an array because get_ref in the removing methods
// throws on null.
json& CatalogueStore::own(const std::string& userId)
{
    m_state.readUserRows(kStoreName, "favorites", userId);
    auto& list = m_favorites[userId];
    if (list.is_null())
        list = json::array();
    return list;
}

const json& CatalogueStore::favoritesOf(const std::string& userId)
{
    return own(userId);
}

// A product already among the favourites is not added twice: its present collection id is returned
// and *added stays false.
std::string CatalogueStore::addFavorite(const std::string& userId, const std::string& productId, bool* added)
{
    if (added)
        *added = false;
    json& favorites = own(userId);
    for (const auto& favorite : favorites)
        if (favorite["productId"] == productId)
            return favorite["collectionId"].get<std::string>();
    const std::string collectionId = m_state.nextId();
    m_state.changed(kStoreName, "favorites", collectionId);
    favorites.push_back({{"collectionId", collectionId}, {"userId", userId}, {"productId", productId}});
    if (added)
        *added = true;
    return collectionId;
}

// remove_if calls the condition once for each element, so each removed favourite is reported once,
// while its collection id can still be read.
bool CatalogueStore::removeFavorite(const std::string& userId, const std::string& productId)
{
    auto& favorites = own(userId).get_ref<json::array_t&>();
    const auto before = favorites.size();
    favorites.erase(std::remove_if(favorites.begin(), favorites.end(),
                                   [&](const json& favorite) {
                                       if (favorite["productId"] != productId)
                                           return false;
                                       m_state.changed(kStoreName, "favorites", sandboxText(favorite, "collectionId"));
                                       return true;
                                   }),
                    favorites.end());
    return favorites.size() != before;
}

// Removes all the named favourites or none: an id the user does not have returns false before
// anything is erased. An empty list of ids succeeds, and an id given twice does no harm, as
// erasing waits until the loop is done.
bool CatalogueStore::removeFavorites(const std::string& userId, const std::vector<std::string>& collectionIds)
{
    auto& favorites = own(userId).get_ref<json::array_t&>();
    auto named = [&](const json& favorite) {
        return std::find(collectionIds.begin(), collectionIds.end(), favorite["collectionId"]) != collectionIds.end();
    };
    for (const auto& id : collectionIds) {
        const bool owned = std::any_of(favorites.begin(), favorites.end(),
                                       [&](const json& favorite) { return favorite["collectionId"] == id; });
        if (!owned)
            return false;
        m_state.changed(kStoreName, "favorites", id);
    }
    favorites.erase(std::remove_if(favorites.begin(), favorites.end(), named), favorites.end());
    return true;
}

void CatalogueStore::eachRow(const std::string& table, const SandboxRowVisitor& visit) const
{
    // The long product list is made again from its count.
    if (table == "settings")
        visit("productCount", {{"count", m_productCount}});
    if (table == "favorites")
        for (const auto& [userId, favorites] : m_favorites)
            for (const auto& favorite : favorites)
                visit(sandboxText(favorite, "collectionId"), favorite);
}

std::optional<json> CatalogueStore::row(const std::string& table, const std::string& key) const
{
    return sandboxRowAmong(*this, table, key);
}

// Appends without looking for the same collection id, so a user's favourites must be forgotten
// before they are loaded again.
void CatalogueStore::loadRow(const std::string& table, const std::string& key, const json& body)
{
    // m_generated need not be emptied here, since products compares its size with the count.
    if (table == "settings" && key == "productCount")
        m_productCount = body.at("count").get<size_t>();
    if (table == "favorites") {
        checkFavorite(key, body);
        m_favorites[sandboxText(body, "userId")].push_back(body);
    }
}

// The setting belongs to no user and stays. References from favoritesOf for this user end here,
// and own asks for the rows again at the next use.
void CatalogueStore::forgetRowsOf(const std::string& table, const std::string& userId)
{
    if (table == "favorites")
        m_favorites.erase(userId);
}
