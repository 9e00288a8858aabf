/*
 * Keeps the shop's goods and rules and the guides' records as JSON in memory and translates them
 * to and from table rows. loadRow checks a row and files it, while row and eachRow give the
 * current content back in the same shape. Code that edits a good gets it through goodsWithId,
 * which reports the row to the shared state.
 */
#pragma once

#include "SandboxState.h"
#include "SandboxText.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The module's tables: goods (stock lowered by exchanges), rules, and the guides' gold, members and
// recruiting links: rows of the tables "goods" (by id), "rules" (the list, one row) and "guides" (by
// user id, read one user at a time when that guide's row is first needed).
class RewardStore {
public:
    using json = nlohmann::json;

    explicit RewardStore(SandboxState& state) : m_state(state) {}

    static constexpr const char* kStoreName = "rewards";
    static std::vector<SandboxTable> tables()
    {
        return {{"goods", "", {}}, {"rules", "", {}}, {"guides", "", {}, true, true}};
    }
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const
    {
        if (table == "goods")
            for (const auto& item : goods)
                visit(sandboxText(item, "id"), item);
        // The whole list travels as one row whose body wraps it in an object, the shape that
        // loadRow unwraps.
        if (table == "rules")
            visit("rules", {{"rules", rules}});
        if (table == "guides")
            for (const auto& [userId, guide] : guides.items())
                visit(userId, guide);
    }
    std::optional<json> row(const std::string& table, const std::string& key) const
    {
        return sandboxRowAmong(*this, table, key);
    }
    static void checkRow(const std::string& table, const std::string& key, const json& body)
    {
        // Rows of "rules" pass unchecked here; loadRow's at("rules") throws for a body without
        // that field.
        if ((table == "goods" || table == "guides") &&
            (!body.is_object() || (table == "goods" && sandboxText(body, "id") != key)))
            throw std::runtime_error("a record of the shop or a guide is an object, a good's with its id");
    }
    void loadRow(const std::string& table, const std::string& key, const json& body)
    {
        checkRow(table, key, body);
        // Appended without looking for the same id, so a good must be loaded once: goodsWithId
        // finds only the first copy.
        if (table == "goods")
            goods.push_back(body);
        if (table == "rules")
            rules = body.at("rules");
        if (table == "guides")
            guides[key] = body;
    }
    void forgetRowsOf(const std::string& table, const std::string& userId)
    {
        if (table == "guides")
            guides.erase(userId);
    }

    void seed(const json& shop, const json& team)
    {
        // Replaces whatever was loaded before; a missing field leaves that table empty.
        goods = shop.value("goods", json::array());
        rules = shop.value("rules", json::array());
        guides = team.value("guides", json::object());
    }

    json* goodsWithId(const std::string& id)
    {
        for (auto& item : goods)
            if (sandboxText(item, "id") == id) {
                // Reported before the caller edits the good, even if it then changes nothing. The
                // pointer leads into the array, so it must not be kept past a loadRow or seed.
                m_state.changed(kStoreName, "goods", id);
                return &item;
            }
        return nullptr;
    }
    SandboxState& m_state;
    json goods = json::array();
    json rules = json::array();
    json guides = json::object();
};
