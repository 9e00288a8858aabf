/*
 * Lends read-only SQLite connections, each inside a read transaction of its own. lease() takes an
 * idle connection or opens one and begins the transaction; the lease then queries through
 * statements cached on that connection, and its destructor commits and gives it back. The pool's
 * mutex guards the idle list and the two records by which fileBytes() shares one copy of a file
 * among readers, and no query runs while it is held. A lease points back to its pool, so the pool
 * must outlive it.
 */
#include "SandboxReadPool.h"

#include "SandboxStatement.h"
#include "SandboxStoreFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace {

// Idle connections kept for the next readers; more are closed when given back.
constexpr size_t kMostIdle = 32;

// A body's field read as SQL reads JSON, none for a body that is not JSON.
std::string fieldOf(const char* function)
{
    // SQLite's JSON functions raise an error on malformed text, which would end the whole query;
    // the CASE gives NULL for that row instead. Each use adds one parameter, the path.
    return std::string("CASE WHEN json_valid(body) THEN ") + function + "(body, ?) END";
}

} // namespace

struct SandboxReadPool::Lease::Connection {
    sqlite3* db = nullptr;
    std::map<std::string, sqlite3_stmt*> statements;
    // Runs a statement of no answer, prepared once: a read transaction begun and ended at each
    // request is not parsed again each time.
    bool run(const char* sql) { return SandboxStatement(SandboxStatement::prepared(db, statements, sql)).run(); }
    ~Connection()
    {
        // Statements are finalized before the connection they belong to is closed.
        for (auto& [sql, statement] : statements)
            sqlite3_finalize(statement);
        sqlite3_close_v2(db);
    }
};

SandboxReadPool::SandboxReadPool(std::string path) : m_path(std::move(path)) {}

SandboxReadPool::~SandboxReadPool() = default;

std::optional<SandboxReadPool::Lease> SandboxReadPool::lease(std::string& error)
{
    std::unique_ptr<Lease::Connection> connection;
    {
        // The lock covers only the taking; opening a file below does not hold up other readers.
        std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            connection = std::move(m_idle.back());
            m_idle.pop_back();
        }
    }
    if (!connection) {
        connection = std::make_unique<Lease::Connection>();
        // A failed open usually still yields a handle, which carries the message and must be
        // closed; the Connection's destructor does that on return.
        if (sqlite3_open_v2(m_path.c_str(), &connection->db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            error = connection->db ? sqlite3_errmsg(connection->db) : "out of memory";
            return std::nullopt;
        }
        // Only the log's index is ever waited for, briefly; never a writer.
        sqlite3_busy_timeout(connection->db, 5000);
    }
    // BEGIN alone fixes nothing: SQLite takes the snapshot at the first read, and later reads of
    // the same lease see that state until COMMIT.
    if (!connection->run("BEGIN")) {
        error = sqlite3_errmsg(connection->db);
        return std::nullopt;
    }
    return Lease(*this, std::move(connection));
}

SandboxReadPool::Lease::Lease(SandboxReadPool& pool, std::unique_ptr<Connection> connection)
    : m_pool(&pool), m_connection(std::move(connection))
{
}

SandboxReadPool::Lease::Lease(Lease&& other) noexcept
    : m_pool(other.m_pool), m_connection(std::move(other.m_connection))
{
}

SandboxReadPool::Lease::~Lease()
{
    // A lease that was moved from holds no connection and has nothing to give back.
    if (!m_connection)
        return;
    if (!m_connection->run("COMMIT"))
        return; // closed with its connection
    std::lock_guard lock(m_pool->m_mutex);
    // With 32 already idle the connection is not moved, and closes when the member is destroyed,
    // after the lock is released.
    if (m_pool->m_idle.size() < kMostIdle)
        m_pool->m_idle.push_back(std::move(m_connection));
}

sqlite3_stmt* SandboxReadPool::Lease::statement(const std::string& sql)
{
    // A table not made yet cannot be prepared: it holds no rows.
    return SandboxStatement::prepared(m_connection->db, m_connection->statements, sql);
}

bool SandboxReadPool::Lease::eachRow(SandboxStatement& rows, const std::string& table, const RowVisitor& each,
                                     std::string& error)
{
    int code = SQLITE_ROW;
    while ((code = rows.step()) == SQLITE_ROW) {
        const std::string key = rows.column(0);
        const std::string where = "its row " + key + " of " + table;
        if (rows.columnBytes(1) > SandboxStoreFile::kMostRowBytes) {
            error = where + " is too long";
            return false;
        }
        const std::string body = rows.column(1);
        if (SandboxStoreFile::nestsDeeperThan(body, SandboxStoreFile::kMostRowDepth)) {
            error = where + " is nested too deep";
            return false;
        }
        // An exception from the visitor ends the reading as an error naming the row; rows visited
        // before it have already been handed over.
        try {
            each(key, body);
        } catch (const std::exception& failure) {
            error = where + " does not hold what this build reads (" + failure.what() + ")";
            return false;
        }
    }
    if (code == SQLITE_DONE)
        return true;
    error = sqlite3_errmsg(m_connection->db);
    return false;
}

bool SandboxReadPool::Lease::rowsOf(const std::string& table, const std::string& user, const RowVisitor& each,
                                    std::string& error)
{
    return rowsWhere(table, "user", user, each, error);
}

bool SandboxReadPool::Lease::rowsWithLookup(const std::string& table, const std::string& lookup, const RowVisitor& each,
                                            std::string& error)
{
    return rowsWhere(table, "lookup", lookup, each, error);
}

// The column goes into the SQL as it stands, so it must be a fixed name such as "user"; only the
// value is bound.
bool SandboxReadPool::Lease::rowsWhere(const std::string& table, const char* column, const std::string& value,
                                       const RowVisitor& each, std::string& error)
{
    SandboxStatement rows(statement("SELECT key, body FROM " + SandboxStatement::quoted(table) + " WHERE " + column +
                                    " = ? ORDER BY rowid"));
    if (!rows.ok())
        return true;
    rows.bind(1, value);
    return eachRow(rows, table, each, error);
}

std::optional<std::string> SandboxReadPool::Lease::body(const std::string& table, const std::string& key)
{
    SandboxStatement row(statement("SELECT body FROM " + SandboxStatement::quoted(table) + " WHERE key = ?"));
    if (!row.ok() || row.bind(1, key).step() != SQLITE_ROW)
        return std::nullopt;
    return row.column(0);
}

std::shared_ptr<const std::string> SandboxReadPool::Lease::fileBytes(const std::string& path)
{
    {
        // Asked in this lease's own snapshot, so a copy read by another lease is not given to a
        // reader for whom the file does not exist.
        SandboxStatement exists(statement("SELECT 1 FROM files WHERE path = ?"));
        if (!exists.ok() || exists.bind(1, path).step() != SQLITE_ROW)
            return nullptr;
    }
    // Readers who come while the file is read wait for that copy rather than read one of their own:
    // a hundred readers at once would otherwise hold a hundred copies while their replies go out.
    std::unique_lock lock(m_pool->m_mutex);
    // Each wake-up looks again from the start. If A reads while B and C wait, both take A's copy;
    // if A's read fails, one of them finds the path free and reads it, and the other waits again.
    for (;;) {
        if (const auto served = m_pool->m_served.find(path); served != m_pool->m_served.end())
            if (auto bytes = served->second.lock())
                return bytes;
        if (!m_pool->m_reading.contains(path))
            break;
        m_pool->m_read.wait(lock);
    }
    // The mark is set before the lock is released, so no second reader can start on the same path
    // in between.
    m_pool->m_reading.insert(path);
    lock.unlock();
    std::shared_ptr<const std::string> bytes;
    try {
        SandboxStatement file(statement("SELECT bytes FROM files WHERE path = ?"));
        if (file.ok() && file.bind(1, path).step() == SQLITE_ROW)
            bytes = std::make_shared<const std::string>(file.column(0));
    } catch (...) {
        // Without clearing the mark and waking the others, they would wait for this path forever.
        lock.lock();
        m_pool->m_reading.erase(path);
        m_pool->m_read.notify_all();
        throw;
    }
    lock.lock();
    m_pool->m_reading.erase(path);
    // The copies are held weakly and vanish with their last reader; dropping the expired entries
    // keeps the map from growing with each path once read.
    std::erase_if(m_pool->m_served, [](const auto& served) { return served.second.expired(); });
    if (bytes)
        m_pool->m_served[path] = bytes;
    m_pool->m_read.notify_all();
    return bytes;
}

// Sorts one user's rows, newest first, by whether a body field is a text among the wanted values.
// With values {"1"} and rows k3 "1", k2 the number 1, k1 "1", keys becomes k3, k1 and withoutText
// is k2.
SandboxReadPool::Lease::Keys SandboxReadPool::Lease::keysWhere(const std::string& table, const std::string& user,
                                                               const std::string& field,
                                                               const std::vector<std::string>& values)
{
    Keys found;
    SandboxStatement rows(statement("SELECT key, " + fieldOf("json_type") + ", " + fieldOf("json_extract") + " FROM " +
                                    SandboxStatement::quoted(table) + " WHERE user = ? ORDER BY rowid DESC"));
    if (!rows.ok())
        return found; // a table not made yet holds none
    const std::string path = "$." + field;
    // The path is bound twice, once for json_type and once for json_extract, ahead of the user.
    rows.bind(1, path).bind(2, path).bind(3, user);
    while (rows.step() == SQLITE_ROW) {
        // json_type tells the text "1" from the number 1, which would look alike once read as a
        // column; a missing field and a body that is not JSON land here too.
        if (rows.column(1) != "text") {
            found.withoutText = rows.column(0); // newest first: the last one seen is the oldest
            continue;
        }
        if (std::find(values.begin(), values.end(), rows.column(2)) != values.end())
            found.keys.push_back(rows.column(0));
    }
    return found;
}
