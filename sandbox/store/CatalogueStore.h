#pragma once

#include "SandboxRows.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <string>

class SandboxState;

// The catalogue module's products (data/catalogue/products.json, or a long list made from them) and
// the users' favourites {collectionId, userId, productId}.
class CatalogueStore {
public:
    explicit CatalogueStore(SandboxState& state) : m_state(state) {}

    // Its rows (see SandboxState::store): "settings" (the product count) and "favorites" (by
    // collection id, read one user at a time when that user's favourites are first needed).
    static constexpr const char* kStoreName = "catalogue";
    static std::vector<SandboxTable> tables()
    {
        return {{"settings", "", {}}, {"favorites", "userId", {"productId"}, false, true}};
    }
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const;
    std::optional<nlohmann::json> row(const std::string& table, const std::string& key) const;
    void loadRow(const std::string& table, const std::string& key, const nlohmann::json& body);
    void forgetRowsOf(const std::string& table, const std::string& userId);

    // The sample favourites of data/catalogue/people.json ("favorites": user id to product ids).
    void seed(const nlohmann::json& people);

    // The products served: the sample list, or the long list that setProductCount asked for.
    const nlohmann::json& products();
    const nlohmann::json* product(const std::string& productId);
    // The plan record of a plan id, and the product that offers it; null when none does.
    const nlohmann::json* plan(const std::string& planId);
    const nlohmann::json* productOfPlan(const std::string& planId);
    // Whether a product may be bought: not marked not for sale ("ispurchasable" "0").
    static bool isPurchasable(const nlohmann::json& product);
    // Serves `count` products in place of the sample list: the sample products over and over, those
    // past the first round under new ids and numbered names. 0 serves the sample list again.
    void setProductCount(size_t count);

    // The user's favourites, oldest first.
    const nlohmann::json& favoritesOf(const std::string& userId);
    // The collection id of the user's favourite product, made when new.
    std::string addFavorite(const std::string& userId, const std::string& productId, bool* added = nullptr);
    // Removes the user's favourite product; false when it was none.
    bool removeFavorite(const std::string& userId, const std::string& productId);
    // Removes the user's favorites of these ids when every one is the user's; false (and nothing
    // removed) otherwise.
    bool removeFavorites(const std::string& userId, const std::vector<std::string>& collectionIds);

private:
    SandboxState& m_state;
    size_t m_productCount = 0;
    nlohmann::json m_generated = nlohmann::json::array();
    // The user's favourites, read on first use.
    nlohmann::json& own(const std::string& userId);

    std::map<std::string, nlohmann::json> m_favorites; // by user, of the users whose rows were read
};
