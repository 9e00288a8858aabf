#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// One table of a store, kept as rows of the store file ("<store>_<name>"): each record a row under
// its key, with the user it belongs to (the body's field `userField`, or the key itself when
// `keyedByUser`) and one looked-up value (the body's `lookupFields`, joined by "/", or what `lookup`
// makes of the body when given), both indexed.
// A table `readOnUse` is not read when the server starts: its store reads one user's rows when that
// user's records are first needed (SandboxState::readRowsOf), so that a start costs the same
// whatever the file holds.
struct SandboxTable {
    std::string name;
    std::string userField;
    std::vector<std::string> lookupFields;
    bool keyedByUser = false;
    bool readOnUse = false;
    std::string (*lookup)(const nlohmann::json& body) = nullptr;
};

// A field of a row as the text of an index column (its user, a looked-up value): texts as they are,
// numbers written out, nothing for null or a missing field.
inline std::string sandboxColumnText(const nlohmann::json& body, const std::string& field)
{
    if (!body.is_object())
        return {};
    const auto found = body.find(field);
    if (found == body.end() || found->is_null())
        return {};
    return found->is_string() ? found->get<std::string>() : found->dump();
}

// Called with each row of a table: its key and body.
using SandboxRowVisitor = std::function<void(const std::string& key, const nlohmann::json& body)>;
// Called with each row read from the store file, its body the caller's to keep (moved, not copied).
using SandboxRowTaker = std::function<void(const std::string& key, nlohmann::json&& body)>;

// Called with a row's body as the store holds it, or null when it has none.
using SandboxRowLook = std::function<void(const nlohmann::json* body)>;

// The row of a key among those a store hands out (for a small table, or one with no quicker way).
template <class Store>
std::optional<nlohmann::json> sandboxRowAmong(const Store& store, const std::string& table, const std::string& key)
{
    std::optional<nlohmann::json> found;
    store.eachRow(table, [&](const std::string& rowKey, const nlohmann::json& body) {
        if (!found && rowKey == key)
            found = body;
    });
    return found;
}

// Whether a record's field is the text `key` (a number written out counts), read without copying.
inline bool sandboxKeyIs(const nlohmann::json& record, const char* field, const std::string& key)
{
    if (!record.is_object())
        return false;
    const auto found = record.find(field);
    if (found == record.end())
        return false;
    if (found->is_string())
        return found->get_ref<const std::string&>() == key;
    return found->is_number() &&
           (found->is_number_integer() ? std::to_string(found->get<int64_t>()) : found->dump()) == key;
}
