#pragma once

#include "SandboxRows.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>

class SandboxReadView;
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
    // The products served by what is committed (the product count's row, see SandboxReadView), in
    // order: those of the sample list as it holds them, those made past it kept in `made`; and one
    // of them by its id.
    static std::vector<const nlohmann::json*> committedProducts(const SandboxReadView& view,
                                                                std::deque<nlohmann::json>& made);
    static std::optional<nlohmann::json> committedProduct(const SandboxReadView& view, const std::string& productId);
    // Throws for a favourite's row that is not an object under its collection id, of a user.
    static void checkFavorite(const std::string& key, const nlohmann::json& body);
    // The collection id of the user's favourite product, made when new.
    std::string addFavorite(const std::string& userId, const std::string& productId, bool* added = nullptr);
    // Removes the user's favourite product; false when it was none.
    bool removeFavorite(const std::string& userId, const std::string& productId);
    // Removes the user's favorites of these ids when every one is the user's; false (and nothing
    // removed) otherwise.
    bool removeFavorites(const std::string& userId, const std::vector<std::string>& collectionIds);

private:
    // The product at `place` of the served list of a count above the sample list's: the sample
    // products over and over, those past the first round under their place as id and a numbered name.
    static nlohmann::json madeProduct(const nlohmann::json& list, size_t place);
    // How many products the committed product count serves (the sample list's when none is set).
    static size_t committedCount(const SandboxReadView& view, const nlohmann::json& list);

    SandboxState& m_state;
    size_t m_productCount = 0;
    nlohmann::json m_generated = nlohmann::json::array();
    // The user's favourites, read on first use.
    nlohmann::json& own(const std::string& userId);

    std::map<std::string, nlohmann::json> m_favorites; // by user, of the users whose rows were read
};
