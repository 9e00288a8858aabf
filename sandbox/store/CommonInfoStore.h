#pragma once

#include "SandboxState.h"
#include "SandboxText.h"

#include <nlohmann/json.hpp>

#include <list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Each user's travellers and addresses, newest first: rows of the tables "travellers" and "addresses"
// (by id, oldest first; read one user at a time when that user's records are first needed) and
// "settings" (the last id).
class CommonInfoStore {
public:
    using json = nlohmann::json;

    explicit CommonInfoStore(SandboxState& state) : m_state(state) {}

    static constexpr const char* kStoreName = "commonInfo";
    static std::vector<SandboxTable> tables()
    {
        return {
            {"travellers", "userid", {}, false, true}, {"addresses", "userid", {}, false, true}, {"settings", "", {}}};
    }
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const
    {
        if (table == "settings")
            visit("lastId", {{"value", m_lastId}});
        if (table != "travellers" && table != "addresses")
            return;
        for (const auto& [userId, records] : table == "travellers" ? m_travellers : m_addresses)
            for (auto it = records.rbegin(); it != records.rend(); ++it)
                visit(sandboxText(*it, "id"), *it);
    }
    std::optional<json> row(const std::string& table, const std::string& key) const
    {
        return sandboxRowAmong(*this, table, key);
    }
    void loadRow(const std::string& table, const std::string& key, const json& body)
    {
        if (table == "settings") {
            m_lastId = body.at("value").get<long>();
            return;
        }
        checkRecord(key, body);
        auto& records = byUser(table == "travellers")[sandboxText(body, "userid")];
        records.insert(records.begin(), body); // read oldest first, kept newest first
    }
    static void checkRecord(const std::string& key, const json& body)
    {
        if (!body.is_object() || sandboxText(body, "id") != key || sandboxText(body, "userid").empty())
            throw std::runtime_error("a record is an object with its id and user");
    }
    void forgetRowsOf(const std::string& table, const std::string& userId)
    {
        if (table == "travellers" || table == "addresses")
            byUser(table == "travellers").erase(userId);
    }

    void seed(const json& data)
    {
        for (bool travellers : {true, false})
            for (const auto& record : data.value(travellers ? "travellers" : "addresses", json::array()))
                byUser(travellers)[sandboxText(record, "userid")].push_back(record);
    }
    size_t countOf(bool travellers, const std::string& userId) { return own(travellers, userId).size(); }
    // A record of `owner` (nothing for another user's record).
    json* find(bool travellers, const std::string& id, const std::string& owner)
    {
        for (auto& record : own(travellers, owner))
            if (sandboxText(record, "id") == id) {
                m_state.changed(kStoreName, travellers ? "travellers" : "addresses", id);
                return &record;
            }
        return nullptr;
    }
    bool remove(bool travellers, const std::string& id, const std::string& owner)
    {
        auto& records = own(travellers, owner);
        for (auto it = records.begin(); it != records.end(); ++it)
            if (sandboxText(*it, "id") == id) {
                m_state.changed(kStoreName, travellers ? "travellers" : "addresses", id);
                records.erase(it);
                return true;
            }
        return false;
    }
    // A new record at the top of the user's list, with a fresh id.
    json& add(bool travellers, json record)
    {
        auto& records = own(travellers, sandboxText(record, "userid"));
        record["id"] = std::to_string(++m_lastId);
        m_state.changed(kStoreName, travellers ? "travellers" : "addresses", sandboxText(record, "id"));
        m_state.changed(kStoreName, "settings", "lastId");
        records.insert(records.begin(), std::move(record));
        return records.front();
    }
    long long nowMillis() const { return static_cast<long long>(m_state.clock().now() * 1000); }

private:
    using Records = std::list<json>; // newest first; a record stays in its place while others come and go
    std::map<std::string, Records>& byUser(bool travellers) { return travellers ? m_travellers : m_addresses; }
    const std::map<std::string, Records>& byUser(bool travellers) const
    {
        return travellers ? m_travellers : m_addresses;
    }
    // The user's records, read on first use.
    Records& own(bool travellers, const std::string& userId)
    {
        m_state.readUserRows(kStoreName, travellers ? "travellers" : "addresses", userId);
        return byUser(travellers)[userId];
    }

    SandboxState& m_state;
    std::map<std::string, Records> m_travellers; // by user, of the users whose rows were read
    std::map<std::string, Records> m_addresses;
    long m_lastId = 1000;
};
