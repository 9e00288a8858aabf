/*
 * Reads and rewrites the rows of a store file over one SQLite connection that it borrows and never
 * closes. Each SQL text is prepared through statement(), which keeps the result in m_statements,
 * so a step that converts thousands of rows with the same text parses it once. The readers hand
 * back finished copies, and put(), remove() and run() change the tables in place. A failure of
 * SQLite becomes an exception with the connection's own message, which ends the migration step
 * that made the call.
 */
#include "SandboxLayoutRows.h"

#include "SandboxStatement.h"
#include "SandboxStoreFile.h"

#include <sqlite3.h>

#include <stdexcept>

SandboxLayoutRows::~SandboxLayoutRows()
{
    // The wrapper made at each use does not own its statement, so all of them are finalized here;
    // this object must go before the connection is closed.
    for (auto& [sql, prepared] : m_statements)
        sqlite3_finalize(prepared);
}

sqlite3_stmt* SandboxLayoutRows::statement(const std::string& sql)
{
    sqlite3_stmt* prepared = SandboxStatement::prepared(m_db, m_statements, sql);
    if (!prepared)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    return prepared;
}

bool SandboxLayoutRows::has(const std::string& table)
{
    SandboxStatement exists(statement("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    return exists.bind(1, table).step() == SQLITE_ROW;
}

std::vector<SandboxLayoutRows::Row> SandboxLayoutRows::rows(const std::string& table)
{
    // Asked first because preparing a SELECT on a missing table fails, and statement() would
    // throw.
    if (!has(table))
        return {};
    return select("SELECT key, user, lookup, body FROM " + SandboxStatement::quoted(table) + " ORDER BY rowid", table,
                  true);
}

std::vector<SandboxLayoutRows::Row> SandboxLayoutRows::select(const std::string& sql, const std::string& table,
                                                              bool skipUnreadable)
{
    // Rows are gathered before any is returned, so a caller may put or remove rows of the same
    // table while going through the result.
    std::vector<Row> rows;
    SandboxStatement each(statement(sql));
    int code = SQLITE_ROW;
    while ((code = each.step()) == SQLITE_ROW) {
        Row row{each.column(0), each.column(1), each.column(2), {}};
        const char* fault = nullptr;
        // The length is checked before the text is copied out, and the depth before it is parsed.
        if (each.columnBytes(3) > SandboxStoreFile::kMostRowBytes) {
            fault = " is too long";
        } else if (const std::string body = each.column(3);
                   SandboxStoreFile::nestsDeeperThan(body, SandboxStoreFile::kMostRowDepth)) {
            fault = " is nested too deep";
        } else {
            // With exceptions off, bad JSON gives a discarded value, so the choice between
            // skipping and throwing stays below.
            row.body = nlohmann::json::parse(body, nullptr, false);
            fault = row.body.is_discarded() ? " is not JSON" : nullptr;
        }
        if (!fault)
            rows.push_back(std::move(row));
        else if (!skipUnreadable)
            throw std::runtime_error("its row " + row.key + " of " + table + fault);
    }
    // Any other code means the reading broke off: a partial list taken for the whole table would
    // leave rows unconverted.
    if (code != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    return rows;
}

std::optional<std::string> SandboxLayoutRows::userOf(const std::string& table, const std::string& key)
{
    if (!has(table))
        return std::nullopt;
    SandboxStatement row(statement("SELECT user FROM " + SandboxStatement::quoted(table) + " WHERE key = ?"));
    if (row.bind(1, key).step() != SQLITE_ROW)
        return std::nullopt;
    return row.column(0);
}

void SandboxLayoutRows::put(const std::string& table, const Row& row)
{
    std::string error;
    if (!SandboxStatement::makeRowTable(m_db, table, error))
        throw std::runtime_error(error);
    // Invalid UTF-8 is replaced, where the default handler would throw.
    const std::string body = row.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // An update in place keeps the row's rowid, and with it its position in rows(); deleting and
    // inserting again would make it the newest.
    const bool written = SandboxStatement(statement("INSERT INTO " + SandboxStatement::quoted(table) +
                                                    " VALUES(?, ?, ?, ?) ON CONFLICT(key) DO UPDATE SET "
                                                    "user = excluded.user, lookup = excluded.lookup, "
                                                    "body = excluded.body"))
                             .bind(1, row.key)
                             .bind(2, row.user)
                             .bind(3, row.lookup)
                             .bind(4, body)
                             .run();
    if (!written)
        throw std::runtime_error(sqlite3_errmsg(m_db));
}

void SandboxLayoutRows::remove(const std::string& table, const std::string& key)
{
    // A key that is not there is no failure, but a missing table throws from statement().
    if (!SandboxStatement(statement("DELETE FROM " + SandboxStatement::quoted(table) + " WHERE key = ?"))
             .bind(1, key)
             .run())
        throw std::runtime_error(sqlite3_errmsg(m_db));
}

std::map<std::string, size_t> SandboxLayoutRows::fileSizes()
{
    std::map<std::string, size_t> sizes;
    SandboxStatement each(statement("SELECT path, length(bytes) FROM files"));
    int code = SQLITE_ROW;
    while ((code = each.step()) == SQLITE_ROW)
        sizes[each.column(0)] = std::stoul(each.column(1));
    if (code != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    return sizes;
}

void SandboxLayoutRows::run(const std::string& sql)
{
    std::string error;
    if (!SandboxStatement::execute(m_db, sql.c_str(), error))
        throw std::runtime_error(error);
}
