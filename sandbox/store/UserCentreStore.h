#pragma once

#include "SandboxState.h"
#include "SandboxText.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Rows of the tables "happiness" (by user id) and "feedback" (each user's in the order they came),
// both read one user at a time when that user's rows are first needed.
class UserCentreStore {
public:
    using json = nlohmann::json;

    explicit UserCentreStore(SandboxState& state) : m_state(state) {}
    static constexpr const char* kStoreName = "userCentre";
    static std::vector<SandboxTable> tables()
    {
        return {{"happiness", "", {}, true, true}, {"feedback", "userId", {}, false, true}};
    }
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const
    {
        if (table == "happiness")
            for (const auto& [userId, record] : m_happiness)
                visit(userId, record);
        if (table == "feedback")
            for (const auto& [userId, entries] : m_feedback)
                for (const auto& [key, entry] : entries)
                    visit(key, entry);
    }
    std::optional<json> row(const std::string& table, const std::string& key) const
    {
        return sandboxRowAmong(*this, table, key);
    }
    void loadRow(const std::string& table, const std::string& key, const json& body)
    {
        if (table == "happiness") {
            m_happiness[key] = body;
            return;
        }
        if (!body.is_object() || sandboxText(body, "userId").empty())
            throw std::runtime_error("a feedback is an object with its user");
        m_feedback[sandboxText(body, "userId")].emplace_back(key, body);
    }
    void forgetRowsOf(const std::string& table, const std::string& userId)
    {
        if (table == "happiness")
            m_happiness.erase(userId);
        else
            m_feedback.erase(userId);
    }

    void seed(const json& users)
    {
        for (const auto& [userId, record] : users.items())
            m_happiness[userId] = record;
    }
    // A feedback of the user's, under the user's id and its number among the user's.
    void addFeedback(const std::string& userId, json entry)
    {
        m_state.readUserRows(kStoreName, "feedback", userId);
        auto& own = m_feedback[userId];
        const std::string key = userId + "/" + std::to_string(own.size());
        m_state.changed(kStoreName, "feedback", key);
        own.emplace_back(key, std::move(entry));
    }

private:
    SandboxState& m_state;
    std::map<std::string, json> m_happiness;                                     // of the users read
    std::map<std::string, std::vector<std::pair<std::string, json>>> m_feedback; // by user, key and entry
};
