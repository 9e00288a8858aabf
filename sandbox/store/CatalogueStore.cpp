#include "CatalogueStore.h"

#include "SandboxState.h"
#include "SandboxText.h"

#include <algorithm>

using nlohmann::json;

void CatalogueStore::seed(const json& people)
{
    if (!people.is_object())
        return;
    const json favorites = people.value("favorites", json::object());
    for (const auto& [userId, productIds] : favorites.items())
        for (const auto& productId : productIds)
            m_favorites[userId].push_back(
                {{"collectionId", m_state.nextId()}, {"userId", userId}, {"productId", sandboxText(productId)}});
}

const json& CatalogueStore::products()
{
    static const json none = json::array();
    const json& list = m_state.data("catalogue/products");
    if (!list.is_array() || list.empty())
        return none;
    if (m_productCount == 0)
        return list;
    if (m_generated.size() != m_productCount) {
        m_generated = json::array();
        for (size_t i = 0; i < m_productCount; ++i) {
            json product = list[i % list.size()];
            if (i >= list.size()) {
                product["id"] = std::to_string(i + 1);
                product["productname"] = product.value("productname", "") + " " + std::to_string(i + 1);
            }
            m_generated.push_back(std::move(product));
        }
    }
    return m_generated;
}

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

const json* CatalogueStore::productOfPlan(const std::string& planId)
{
    for (const auto& product : products())
        for (const auto& plan : sandboxField(product, "productplans"))
            if (sandboxText(plan, "id") == planId)
                return &product;
    return nullptr;
}

bool CatalogueStore::isPurchasable(const json& product)
{
    return sandboxText(product, "ispurchasable") != "0";
}

void CatalogueStore::setProductCount(size_t count)
{
    m_productCount = count;
    m_generated = json::array();
    m_state.changed(kStoreName, "settings", "productCount");
}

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

void CatalogueStore::loadRow(const std::string& table, const std::string& key, const json& body)
{
    if (table == "settings" && key == "productCount")
        m_productCount = body.at("count").get<size_t>();
    if (table == "favorites") {
        if (!body.is_object() || sandboxText(body, "collectionId") != key || sandboxText(body, "userId").empty())
            throw std::runtime_error("a favourite is an object with its collection id and user");
        m_favorites[sandboxText(body, "userId")].push_back(body);
    }
}

void CatalogueStore::forgetRowsOf(const std::string& table, const std::string& userId)
{
    if (table == "favorites")
        m_favorites.erase(userId);
}
