#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The rows of a store file while a migration brings it from one layout to the next, on the
// connection and inside the transaction of the file's opening. Every call throws std::runtime_error
// with the reason (a row named by its table and key) when it cannot be done; the caller rolls back.
class SandboxLayoutRows {
public:
    struct Row {
        std::string key;
        std::string user;
        std::string lookup;
        nlohmann::json body;
    };

    explicit SandboxLayoutRows(sqlite3* db) : m_db(db) {}
    ~SandboxLayoutRows();
    SandboxLayoutRows(const SandboxLayoutRows&) = delete;
    SandboxLayoutRows& operator=(const SandboxLayoutRows&) = delete;

    bool has(const std::string& table);
    // Every row of a table that can be read, oldest first, its body read; none when there is no such
    // table. A row too long, nested too deep or not JSON is left as it is, to be named to the user
    // whose request reads it.
    std::vector<Row> rows(const std::string& table);
    // The rows a query of key, user, lookup and body answers, named as rows of `table`: a row that
    // cannot be read throws.
    std::vector<Row> select(const std::string& sql, const std::string& table, bool skipUnreadable = false);
    // The user of a table's row; none when there is no such row (or table).
    std::optional<std::string> userOf(const std::string& table, const std::string& key);
    // Writes a row of a table (made when missing) under its key, in place of one of that key.
    void put(const std::string& table, const Row& row);
    void remove(const std::string& table, const std::string& key);
    // The length of each uploaded file's bytes, by its path.
    std::map<std::string, size_t> fileSizes();
    // Runs statements that answer nothing.
    void run(const std::string& sql);

private:
    sqlite3_stmt* statement(const std::string& sql);

    sqlite3* m_db;
    std::map<std::string, sqlite3_stmt*> m_statements;
};
