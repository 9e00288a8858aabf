/*
 * Remembers the user, length and hash of rows read or handed over for writing, instead of their
 * bodies, so that holds() can tell whether a row to be written is already there. A second index
 * lists the keys by table and user, which lets forget() drop one user's rows without walking the
 * table. Users whose rows are all known are marked by readAll(), which belongs after their rows
 * went through read().
 */
#include "SandboxWrittenRows.h"

#include <functional>
#include <string_view>

void SandboxWrittenRows::keep(const std::string& table, const std::string& user, const std::string& key,
                              const std::string& text)
{
    m_rows[table][key] = {user, text.size(), std::hash<std::string_view>()(text)};
    m_keysOf[{table, user}].insert(key);
}

void SandboxWrittenRows::read(const std::string& table, const std::string& user, const std::string& key,
                              const std::string& text)
{
    keep(table, user, key, text);
}

void SandboxWrittenRows::readAll(const std::string& table, const std::string& user)
{
    m_whole.emplace(table, user);
}

void SandboxWrittenRows::handed(const SandboxStoreChanges& changes)
{
    for (const auto& [table, rows] : changes.rows)
        for (const auto& row : rows) {
            if (row.body) {
                keep(table, row.user, row.key, *row.body);
                continue;
            }
            auto& known = m_rows[table];
            if (const auto found = known.find(row.key); found != known.end()) {
                // The user comes from the remembered row, as the deletion itself names none.
                m_keysOf[{table, found->second.user}].erase(row.key);
                known.erase(found);
            }
        }
}

// Answers true for the same body, false for a different or surely absent one, and none when
// nothing is known. Deleting a remembered row gives false, since there is still something to
// write.
std::optional<bool> SandboxWrittenRows::holds(const std::string& table, const Row& row) const
{
    const auto known = m_rows.find(table);
    const auto found = known == m_rows.end() ? nullptr : [&]() -> const Written* {
        const auto it = known->second.find(row.key);
        return it == known->second.end() ? nullptr : &it->second;
    }();
    if (found)
        return row.body && found->length == row.body->size() && found->hash == std::hash<std::string_view>()(*row.body);
    // A row not among every row of its user's known: not in the file (a deletion names no user).
    if (row.body && m_whole.count({table, row.user}))
        return false;
    return std::nullopt;
}

void SandboxWrittenRows::forget(const std::string& table, const std::string& user)
{
    // The mark goes first, because a user without any rows has one too and leaves at the return
    // below.
    m_whole.erase({table, user});
    const auto keys = m_keysOf.find({table, user});
    if (keys == m_keysOf.end())
        return;
    // A key may have passed to another user since it was listed here; that user's row must stay.
    if (const auto known = m_rows.find(table); known != m_rows.end())
        for (const auto& key : keys->second)
            if (const auto found = known->second.find(key); found != known->second.end() && found->second.user == user)
                known->second.erase(found);
    m_keysOf.erase(keys);
}

void SandboxWrittenRows::clear()
{
    m_rows.clear();
    m_keysOf.clear();
    m_whole.clear();
}
