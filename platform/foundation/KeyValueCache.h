#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// A key-value cache in memory and on disk: JSON values under text keys; the disk part is the SQLite
// file "<name>.sqlite" in the caches folder. Reads look in memory first. Safe from any thread.
class KeyValueCache {
public:
    static std::shared_ptr<KeyValueCache> cacheWithName(const std::string& name);
    explicit KeyValueCache(const std::string& name);
    ~KeyValueCache();

    bool containsObjectForKey(const std::string& key);
    std::optional<nlohmann::json> objectForKey(const std::string& key);
    void setObject(const nlohmann::json& value, const std::string& key);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    std::mutex m_mutex;
    std::map<std::string, nlohmann::json> m_memory;
    std::shared_ptr<class DatabaseQueue> m_disk;
};
