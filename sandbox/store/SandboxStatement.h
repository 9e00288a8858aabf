#pragma once

#include <sqlite3.h>

#include <map>
#include <string>

// A kept SQLite statement for one use: its bindings and state are reset when it goes.
class SandboxStatement {
public:
    explicit SandboxStatement(sqlite3_stmt* statement) : m_statement(statement) {}
    ~SandboxStatement()
    {
        if (m_statement) {
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }
    }
    SandboxStatement(const SandboxStatement&) = delete;
    SandboxStatement& operator=(const SandboxStatement&) = delete;

    bool ok() const { return m_statement != nullptr; }
    SandboxStatement& bind(int index, const std::string& text, bool blob = false)
    {
        if (!m_statement)
            return *this;
        if (blob)
            sqlite3_bind_blob64(m_statement, index, text.data(), text.size(), SQLITE_STATIC);
        else
            sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return m_statement ? sqlite3_step(m_statement) : SQLITE_MISUSE; }
    std::string column(int index) const
    {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, index));
        return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(m_statement, index))) : "";
    }
    size_t columnBytes(int index) const { return static_cast<size_t>(sqlite3_column_bytes(m_statement, index)); }
    bool run() { return step() == SQLITE_DONE; }

    // Runs statements that answer nothing; false with the reason.
    static bool execute(sqlite3* db, const char* sql, std::string& error)
    {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        error = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        return false;
    }
    // A statement of `db` prepared once and kept in `kept` (finalised by their owner); null when
    // it cannot be prepared.
    static sqlite3_stmt* prepared(sqlite3* db, std::map<std::string, sqlite3_stmt*>& kept, const std::string& sql)
    {
        if (const auto found = kept.find(sql); found != kept.end())
            return found->second;
        sqlite3_stmt* made = nullptr;
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &made, nullptr) != SQLITE_OK) {
            sqlite3_finalize(made);
            return nullptr;
        }
        kept.emplace(sql, made);
        return made;
    }
    // A table's name as SQL reads it; names are the stores' own, letters and underscores only.
    static std::string quoted(const std::string& table) { return "\"" + table + "\""; }
    // Makes a table of rows when missing: each row's key, the user it belongs to, one looked-up value
    // (both indexed) and its body as JSON.
    static bool makeRowTable(sqlite3* db, const std::string& table, std::string& error)
    {
        const std::string name = quoted(table);
        const std::string sql = "CREATE TABLE IF NOT EXISTS " + name +
                                "(key TEXT PRIMARY KEY, user TEXT NOT NULL, lookup TEXT NOT NULL, body TEXT NOT NULL);"
                                "CREATE INDEX IF NOT EXISTS " +
                                quoted(table + "_user") + " ON " + name + "(user);CREATE INDEX IF NOT EXISTS " +
                                quoted(table + "_lookup") + " ON " + name + "(lookup);";
        return execute(db, sql.c_str(), error);
    }

private:
    sqlite3_stmt* m_statement;
};
