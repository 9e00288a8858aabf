#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// One SQLite connection. Values go in as bound arguments (JSON text, integer, double, boolean,
// null); rows come back as dictionaries of column name to value.
class Database {
public:
    explicit Database(std::string path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool open();
    void close();
    bool isOpen() const { return m_db != nullptr; }

    bool executeUpdate(const std::string& sql, const std::vector<nlohmann::json>& arguments = {});
    // nullopt on error (see lastErrorMessage); an empty array when no row matched.
    std::optional<std::vector<nlohmann::json>> executeQuery(const std::string& sql,
                                                            const std::vector<nlohmann::json>& arguments = {});
    bool beginTransaction();
    bool commit();
    bool rollback();
    long long lastInsertRowId() const;
    int changes() const;
    int lastErrorCode() const { return m_lastErrorCode; }
    const std::string& lastErrorMessage() const { return m_lastErrorMessage; }
    bool tableExists(const std::string& table);

    // A name written as an SQL identifier in double quotes, inner quotes doubled.
    static std::string quoteIdentifier(const std::string& name);

private:
    std::string m_path;
    sqlite3* m_db = nullptr;
    int m_lastErrorCode = 0;
    std::string m_lastErrorMessage;
};

// Runs blocks one at a time on one connection. Blocks run on the calling thread, serialised by a
// lock, as the phone's database queue does.
class DatabaseQueue {
public:
    static std::shared_ptr<DatabaseQueue> databaseQueueWithPath(const std::string& path);
    explicit DatabaseQueue(std::string path);

    void inDatabase(const std::function<void(Database&)>& block);
    // The block sets `rollback` to true to roll the transaction back; otherwise it commits.
    void inTransaction(const std::function<void(Database&, bool& rollback)>& block);
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::recursive_mutex m_mutex;
    std::unique_ptr<Database> m_db;
};
