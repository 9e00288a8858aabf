/*
 * Keeps JSON values in a map backed by one SQLite table, and holds one mutex across both parts in
 * its lookups and changes, so that other threads see map and table change together. Writes and
 * removals go to both; a read that misses the map asks the table and keeps what it finds in the
 * map. Values are stored on disk as JSON text and parsed again on the way back.
 */
#include "KeyValueCache.h"

#include "DatabaseQueue.h"
#include "JSONParsing.h"
#include "NSFileManager.h"

namespace {
std::string diskPath(const std::string& name)
{
    std::string fileName = name;
    for (char& c : fileName) {
        if (c == '/')
            c = '_'; // the file stays in the caches folder
    }
    // A cache named "a/b" has the file "a_b.sqlite".
    return NSFileManager::cachesDirectory() + "/" + fileName + ".sqlite";
}

std::string jsonText(const nlohmann::json& value)
{
    // Compact text; bytes that are not valid UTF-8 become the replacement character, where the
    // default handler would throw.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
} // namespace

std::shared_ptr<KeyValueCache> KeyValueCache::cacheWithName(const std::string& name)
{
    return std::make_shared<KeyValueCache>(name);
}

KeyValueCache::KeyValueCache(const std::string& name)
    : m_name(name), m_disk(DatabaseQueue::databaseQueueWithPath(diskPath(name)))
{
    m_disk->inDatabase([](Database& db) {
        db.executeUpdate("CREATE TABLE IF NOT EXISTS cache (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
    });
}

KeyValueCache::~KeyValueCache() = default;

bool KeyValueCache::containsObjectForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    if (m_memory.count(key))
        return true;
    // Asks only for the row's presence; nothing is parsed or brought into memory.
    bool found = false;
    m_disk->inDatabase([&](Database& db) {
        const auto rows = db.executeQuery("SELECT 1 FROM cache WHERE key = ?", {key});
        found = rows && !rows->empty();
    });
    return found;
}

std::optional<nlohmann::json> KeyValueCache::objectForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    if (auto it = m_memory.find(key); it != m_memory.end())
        return it->second;
    std::optional<nlohmann::json> value;
    m_disk->inDatabase([&](Database& db) {
        const auto rows = db.executeQuery("SELECT value FROM cache WHERE key = ?", {key});
        if (!rows || rows->empty() || !rows->front()["value"].is_string())
            return;
        auto parsed = JSONParsing::parse(rows->front()["value"].get<std::string>());
        if (!parsed.is_discarded())
            value = std::move(parsed);
    });
    // A missing key, or text that does not parse, is not remembered, so the next call asks the
    // disk again.
    if (value)
        m_memory[key] = *value;
    return value;
}

void KeyValueCache::setObject(const nlohmann::json& value, const std::string& key)
{
    if (value.is_null()) { // as the kit does: storing nothing removes the entry
        // Called before the lock is taken: removeObjectForKey locks the same mutex, which is not
        // recursive.
        removeObjectForKey(key);
        return;
    }
    std::lock_guard lock(m_mutex);
    m_memory[key] = value;
    m_disk->inDatabase([&](Database& db) {
        db.executeUpdate("INSERT OR REPLACE INTO cache (key, value) VALUES (?, ?)", {key, jsonText(value)});
    });
}

void KeyValueCache::removeObjectForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    m_memory.erase(key);
    m_disk->inDatabase([&](Database& db) { db.executeUpdate("DELETE FROM cache WHERE key = ?", {key}); });
}

void KeyValueCache::removeAllObjects()
{
    std::lock_guard lock(m_mutex);
    m_memory.clear();
    m_disk->inDatabase([](Database& db) { db.executeUpdate("DELETE FROM cache"); });
}
