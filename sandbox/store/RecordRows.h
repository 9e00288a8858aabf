#pragma once

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// One kind of a user's records (the wallet's payments or refunds, the points rows), each a row of its
// own under its key (the record's "id"), and each user's records newest first by their time field: a
// record added costs the same however many its user has.
class RecordRows {
public:
    // `timeField` orders a user's records (milliseconds); `userField` names their user.
    RecordRows(const char* timeField, const char* userField) : m_timeField(timeField), m_userField(userField) {}

    const char* userField() const { return m_userField; }
    // Adds a record under its "id" (which it must have): before every record of its user as new or
    // older, after the newer ones. Throws for a record that is not an object with its id.
    void add(nlohmann::json record);
    // The user's records, newest first (none when it has none).
    std::vector<const nlohmann::json*> ofUser(const std::string& userId) const;
    // Every record, each user's oldest first, as rows are written.
    void each(const std::function<void(const std::string& key, const nlohmann::json& record)>& visit) const;
    // Drops the user's records (from memory: their rows are kept).
    void forget(const std::string& userId);
    // The record of a key; null when there is none.
    const nlohmann::json* find(const std::string& key) const;

private:
    double timeOf(const nlohmann::json& record) const;

    const char* m_timeField;
    const char* m_userField;
    std::unordered_map<std::string, nlohmann::json> m_byKey;
    // Keys, newest first; rows are read oldest first, each put in front of the others at no cost.
    std::map<std::string, std::deque<std::string>> m_byUser;
};
