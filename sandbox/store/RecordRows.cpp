/*
 * Keeps records in one map by key and, for each user, a list of keys ordered newest first. The two
 * change together: a key in a user's list must have its record in m_byKey, because the lookups use
 * at() and would throw.
 */
#include "RecordRows.h"

#include "SandboxText.h"

#include <algorithm>
#include <stdexcept>

double RecordRows::timeOf(const nlohmann::json& record) const
{
    return sandboxNumber(sandboxField(record, m_timeField));
}

void RecordRows::add(nlohmann::json record)
{
    if (!record.is_object() || sandboxText(record, "id").empty())
        throw std::runtime_error("a record is an object with its id");
    const std::string key = sandboxText(record, "id");
    const double at = timeOf(record);
    if (const auto kept = m_byKey.find(key); kept != m_byKey.end()) {
        // The same record again: it moves.
        auto& before = m_byUser[sandboxText(kept->second, m_userField)];
        // The old key leaves the list of the user the kept record names, which may differ from the
        // new record's user, and it must go before the search below or it would be listed twice.
        before.erase(std::remove(before.begin(), before.end(), key), before.end());
    }
    auto& keys = m_byUser[sandboxText(record, m_userField)];
    // Newest first; the latest added first among records of one time.
    const auto place = std::partition_point(keys.begin(), keys.end(),
                                            [&](const std::string& each) { return timeOf(m_byKey.at(each)) > at; });
    // With times 30, 20, 10 and a new 20, the search stops at the old 20, giving 30, new 20, old
    // 20, 10.
    keys.insert(place, key);
    m_byKey[key] = std::move(record);
}

std::vector<const nlohmann::json*> RecordRows::ofUser(const std::string& userId) const
{
    std::vector<const nlohmann::json*> records;
    if (const auto keys = m_byUser.find(userId); keys != m_byUser.end())
        for (const auto& key : keys->second)
            records.push_back(&m_byKey.at(key));
    return records;
}

void RecordRows::each(const std::function<void(const std::string&, const nlohmann::json&)>& visit) const
{
    for (const auto& [userId, keys] : m_byUser)
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            visit(*key, m_byKey.at(*key));
}

const nlohmann::json* RecordRows::find(const std::string& key) const
{
    const auto found = m_byKey.find(key);
    return found == m_byKey.end() ? nullptr : &found->second;
}

void RecordRows::forget(const std::string& userId)
{
    const auto keys = m_byUser.find(userId);
    if (keys == m_byUser.end())
        return;
    // The records go first, because the list naming them is erased right after.
    for (const auto& key : keys->second)
        m_byKey.erase(key);
    m_byUser.erase(keys);
}
