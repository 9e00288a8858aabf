#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection. Values go in as bound arguments (JSON text, integer, double, boolean,
// null; an array or object as its JSON text); rows come back as dictionaries of column name to
// value (integer, real, text, null; a blob as base64 text).
class Database {
public:
    explicit Database(std::string path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool open();
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const std::string& path() const { return m_path; }

    // Runs every statement in `sql` in turn; the arguments fill their "?" places in order.
    bool executeUpdate(const std::string& sql, const std::vector<nlohmann::json>& arguments = {});
    // One statement. nullopt on error (see lastErrorMessage); an empty array when no row matched.
    std::optional<std::vector<nlohmann::json>> executeQuery(const std::string& sql,
                                                            const std::vector<nlohmann::json>& arguments = {});
    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const;
    long long lastInsertRowId() const;
    int changes() const;
    int lastErrorCode() const { return m_lastErrorCode; }
    const std::string& lastErrorMessage() const { return m_lastErrorMessage; }
    bool tableExists(const std::string& table);

    // A name written as an SQL identifier in double quotes, inner quotes doubled.
    static std::string quoteIdentifier(const std::string& name);

private:
    // Prepares the next statement of `sql` from `offset` (nullptr at the end) and binds its share of
    // `arguments` from `nextArgument` on. Returns false on error.
    bool prepareNext(const std::string& sql, size_t& offset, const std::vector<nlohmann::json>& arguments,
                     size_t& nextArgument, sqlite3_stmt*& statement);
    bool fail(int code, const std::string& message);
    bool failFromConnection();
    void succeed();

    std::string m_path;
    sqlite3* m_db = nullptr;
    int m_lastErrorCode = 0;
    std::string m_lastErrorMessage;
};
