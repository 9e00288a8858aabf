/*
 * Opens a folder's SQLite store under a lock and reads its rows back by table, user, key or lookup
 * value. Opening takes the folder lock, settles the layout in one transaction, then starts the
 * committer and a thread that moves the log into the database. Reads on the shared connection hold
 * m_connectionMutex and reuse kept statements, while readRowsApart works on a connection of its
 * own. Readers that hand out bodies through a callback go through eachRow, which checks size and
 * nesting first. The destructor stops the committer and the thread before it touches the
 * statements and the connection.
 */
#include "SandboxStoreFile.h"

#include "HomeLock.h"
#include "SandboxCommitter.h"
#include "SandboxMigrations.h"
#include "SandboxStatement.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// These two tables hold no store rows, so readTableNames skips both by name; another table of this
// kind would have to be skipped there too.
constexpr const char* kMeta = "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                              "CREATE TABLE IF NOT EXISTS files(path TEXT PRIMARY KEY, bytes BLOB NOT NULL);";

// A table's name as SQL reads it; names are the stores' own, letters and underscores only.
std::string quoted(const std::string& table)
{
    return SandboxStatement::quoted(table);
}

// Only the owner reads or writes a store: it holds people's numbers and password digests.
void keepPrivate(const std::string& path)
{
    ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
}

} // namespace

SandboxStoreFile::SandboxStoreFile(std::string folder, std::unique_ptr<HomeLock> lock, sqlite3* db)
    : m_folder(std::move(folder)), m_lock(std::move(lock)), m_db(db)
{
}

// Also runs when open gives up half way, so the committer may be null and the checkpoint thread
// may never have started.
SandboxStoreFile::~SandboxStoreFile()
{
    m_committer.reset(); // after the changes waiting are written
    if (m_checkpoints.joinable()) {
        {
            // Setting the flag under the mutex keeps the wake from falling between the loop's test
            // of m_stopping and its wait, where it would be lost and cost up to a second.
            std::lock_guard lock(m_checkpointMutex);
            m_stopping = true;
        }
        m_checkpointWake.notify_all();
        m_checkpoints.join();
    }
    // sqlite3_close_v2 keeps a connection alive while it has unfinalised statements, so they go
    // first.
    for (auto& [sql, statement] : m_statements)
        sqlite3_finalize(statement);
    // What the log holds goes into the database, synchronised, at a clean stop.
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // The folder lock is still held here: m_lock is released with the members, after this body has
    // closed the database.
    sqlite3_close_v2(m_db);
}

std::unique_ptr<SandboxStoreFile> SandboxStoreFile::open(const std::string& folder, std::string& error)
{
    const std::string where = "the sandbox store in " + folder;
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    ::chmod(folder.c_str(), S_IRWXU);
    // Taken before the database is created or opened, so two holders cannot both set up or migrate
    // the same file. A failure to make the folder is reported only if the lock fails as well.
    auto lock = HomeLock::acquire(folder);
    if (!lock) {
        error = made ? where + " cannot be made: " + made.message()
                     : where + " is in use by another sandbox (or its folder cannot be written)";
        return nullptr;
    }
    keepPrivate(HomeLock::lockFilePath(folder));
    const std::string path = folder + "/" + kFileName;
    // SQLite gives its log and shared-memory files the database file's mode.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // Closed before SQLite opens the file, because closing any descriptor of a file drops the
    // POSIX locks the process holds on it.
    if (fd >= 0)
        ::close(fd);
    // Files left by an earlier run keep the mode they had, so the database, its log and its shared
    // memory are each narrowed again.
    for (const char* suffix : {"", "-wal", "-shm"})
        if (std::filesystem::exists(path + suffix))
            keepPrivate(path + suffix);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite hands back a connection even when opening fails, except when it has no memory for
        // one; the message is read from it before it is closed.
        error = where + " cannot be opened: " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        return nullptr;
    }
    // From here the object owns the lock and the connection, so each early return below releases
    // both through the destructor.
    std::unique_ptr<SandboxStoreFile> file(new SandboxStoreFile(folder, std::move(lock), db));
    std::string reason;
    // Commits go to the log without waiting for the disk; the checkpoint thread synchronises it.
    if (!file->execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
                       "PRAGMA busy_timeout=10000;",
                       reason) ||
        !file->prepareLayout(reason)) {
        error = where + " cannot be used: " + reason;
        return nullptr;
    }
    // Opened after prepareLayout has committed, so the table names it receives are those of the
    // migrated layout.
    file->m_committer = SandboxCommitter::open(path, file->readTableNames(), reason);
    if (!file->m_committer) {
        error = where + " cannot be opened: " + reason;
        return nullptr;
    }
    // The raw pointer stays good when the unique_ptr is moved to the caller, and the destructor
    // joins the thread before the object goes.
    file->m_checkpoints = std::thread([raw = file.get()] { raw->checkpointLoop(); });
    return file;
}

// Uses its own connection, so a checkpoint never has to take m_connectionMutex and hold up
// readers.
void SandboxStoreFile::checkpointLoop()
{
    sqlite3* db = nullptr;
    const std::string path = m_folder + "/" + kFileName;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return;
    }
    sqlite3_busy_timeout(db, 1000);
    // A connection that has read nothing yet does not know the file keeps a log.
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    std::unique_lock lock(m_checkpointMutex);
    while (!m_stopping) {
        // No predicate is needed: an early or spurious wake only brings the next checkpoint
        // forward.
        m_checkpointWake.wait_for(lock, std::chrono::seconds(1));
        // Released during the disk work so that the destructor can set m_stopping without waiting
        // for it.
        lock.unlock();
        // Copies what was committed into the database and synchronises both, beside the writers.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
    sqlite3_close_v2(db);
}

bool SandboxStoreFile::execute(const char* sql, std::string& error)
{
    return SandboxStatement::execute(m_db, sql, error);
}

sqlite3_stmt* SandboxStoreFile::statement(const std::string& sql)
{
    // One statement is kept per SQL text, so two uses of the same text must not overlap: they
    // would share bindings and position. After opening, callers hold m_connectionMutex.
    return SandboxStatement::prepared(m_db, m_statements, sql);
}

bool SandboxStoreFile::prepareLayout(std::string& error)
{
    if (!execute("BEGIN IMMEDIATE", error))
        return false;
    // The reason is taken by value because callers pass sqlite3_errmsg, whose text the ROLLBACK
    // may overwrite.
    auto fail = [&](std::string reason) {
        std::string ignored;
        execute("ROLLBACK", ignored);
        error = std::move(reason);
        return false;
    };
    std::string tables;
    {
        Use count(statement("SELECT count(*) FROM sqlite_master"));
        if (count.step() != SQLITE_ROW)
            return fail(sqlite3_errmsg(m_db));
        // SQLite turns the integer count into text when it is read as bytes, hence the comparison
        // with "0" below.
        tables = count.column(0);
    }
    if (tables == "0") {
        if (!execute(kMeta, error))
            return fail(error);
        // The bound text is not copied by SQLite; the temporary string lasts to the end of this
        // full expression, past run().
        if (!Use(statement("INSERT INTO meta VALUES('schema', ?)")).bind(1, std::to_string(kSchemaVersion)).run())
            return fail(sqlite3_errmsg(m_db));
        m_new = true;
        return execute("COMMIT", error) || fail(error);
    }
    std::string written;
    {
        Use schema(statement("SELECT value FROM meta WHERE key = 'schema'"));
        if (!schema.ok() || schema.step() != SQLITE_ROW)
            return fail("it holds no sandbox store");
        written = schema.column(0);
    }
    // Text that is not a number becomes 0 and is refused below along with versions under 1.
    const int version = std::atoi(written.c_str());
    if (version > kSchemaVersion || version < 1)
        return fail("it was written by " + std::string(version > kSchemaVersion ? "a newer" : "an older") +
                    " build of the sandbox (layout " + written + "; this build reads layouts 1 to " +
                    std::to_string(kSchemaVersion) + "); nothing was read from it");
    // An older layout is brought to this one, step by step, in this transaction.
    if (version < kSchemaVersion) {
        if (!SandboxMigrations::run(m_db, version, error))
            return fail(error + "; nothing was changed");
        if (!Use(statement("UPDATE meta SET value = ? WHERE key = 'schema'"))
                 .bind(1, std::to_string(kSchemaVersion))
                 .run())
            return fail(sqlite3_errmsg(m_db));
    }
    // A store whose row tables are all empty counts as new, even if the files table has entries.
    // The search stops at the first row found.
    bool anyRow = false;
    const std::set<std::string> names = readTableNames();
    for (auto it = names.begin(); !anyRow && it != names.end(); ++it) {
        Use any(statement("SELECT 1 FROM " + quoted(*it) + " LIMIT 1"));
        anyRow = any.step() == SQLITE_ROW;
    }
    m_new = !anyRow;
    return execute("COMMIT", error) || fail(error);
}

// Reads the schema directly, since hasTable needs m_committer, which does not exist yet while
// prepareLayout runs.
std::set<std::string> SandboxStoreFile::readTableNames()
{
    std::set<std::string> tables;
    {
        Use names(statement("SELECT name FROM sqlite_master WHERE type = 'table'"));
        while (names.step() == SQLITE_ROW) {
            const std::string name = names.column(0);
            if (name != "meta" && name != "files")
                tables.insert(name);
        }
    }
    return tables;
}

bool SandboxStoreFile::hasTable(const std::string& table) const
{
    return m_committer->hasTable(table);
}

// Counts open brackets outside quoted text without parsing. With depth 2, [[1]] reaches level 2
// and passes, while [[[1]]] reaches 3 and returns true at the third bracket; in ["[["] only the
// first counts.
bool SandboxStoreFile::nestsDeeperThan(const std::string& text, int depth)
{
    int level = 0;
    bool inText = false, escaped = false;
    for (const char c : text) {
        if (inText) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++level > depth)
                return true;
        } else if (c == ']' || c == '}') {
            --level;
        }
    }
    return false;
}

bool SandboxStoreFile::readRows(const std::string& table,
                                const std::function<void(const std::string&, const std::string&)>& each,
                                std::string& error)
{
    // Declared before the statement's guard, so the statement is reset while the mutex is still
    // held. The callback runs under the mutex with the statement part way through, so it must not
    // call back into readers of this connection.
    std::lock_guard lock(m_connectionMutex);
    // A table that does not exist reads as an empty one: success, with no callback.
    if (!hasTable(table))
        return true;
    Use rows(statement("SELECT key, body FROM " + quoted(table) + " ORDER BY rowid"));
    return eachRow(m_db, rows, table, each, error);
}

bool SandboxStoreFile::readRowsApart(const std::string& table,
                                     const std::function<void(const std::string&, const std::string&)>& each,
                                     std::string& error) const
{
    if (!hasTable(table))
        return true;
    sqlite3* db = nullptr;
    const std::string path = m_folder + "/" + kFileName;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_stmt* prepared = nullptr;
    const std::string sql = "SELECT key, body FROM " + quoted(table) + " ORDER BY rowid";
    // The result is not tested here: a failed prepare leaves the pointer null, which eachRow
    // reports with this connection's message.
    sqlite3_prepare_v2(db, sql.c_str(), -1, &prepared, nullptr);
    bool read = false;
    {
        // The inner scope makes the guard reset the statement before it is finalised; the other
        // way round would touch freed memory.
        Use rows(prepared);
        read = eachRow(db, rows, table, each, error);
    }
    sqlite3_finalize(prepared);
    sqlite3_close_v2(db);
    return read;
}

// Stops at the first bad row and returns false, but rows before it have already reached the
// callback, so a caller must be ready to drop partial results.
bool SandboxStoreFile::eachRow(sqlite3* db, Use& rows, const std::string& table,
                               const std::function<void(const std::string&, const std::string&)>& each,
                               std::string& error)
{
    if (!rows.ok()) {
        error = sqlite3_errmsg(db);
        return false;
    }
    int code = SQLITE_ROW;
    while ((code = rows.step()) == SQLITE_ROW) {
        const std::string key = rows.column(0);
        const std::string where = "its row " + key + " of " + table;
        std::string problem;
        // The length is checked before the body is copied; a row of exactly kMostRowBytes is still
        // accepted.
        if (rows.columnBytes(1) > kMostRowBytes) {
            problem = where + " is too long";
        } else if (const std::string body = rows.column(1); nestsDeeperThan(body, kMostRowDepth)) {
            problem = where + " is nested too deep";
        } else {
            try {
                each(key, body);
            } catch (const std::exception& failure) {
                problem = where + " does not hold what this build reads (" + failure.what() + ")";
            }
        }
        if (problem.empty())
            continue;
        error = problem;
        return false;
    }
    // The loop ends on the last row or on an error, and only SQLITE_DONE means that the whole
    // table was read.
    if (code == SQLITE_DONE)
        return true;
    error = sqlite3_errmsg(db);
    return false;
}

bool SandboxStoreFile::readRowsOf(const std::string& table, const std::string& user,
                                  const std::function<void(const std::string&, const std::string&)>& each,
                                  std::string& error)
{
    std::lock_guard lock(m_connectionMutex);
    if (!hasTable(table))
        return true;
    // Keys are text, so rowid is a separate number and this order is not key order.
    Use rows(statement("SELECT key, body FROM " + quoted(table) + " WHERE user = ? ORDER BY rowid"));
    rows.bind(1, user);
    return eachRow(m_db, rows, table, each, error);
}

std::vector<std::string> SandboxStoreFile::usersOf(const std::string& table)
{
    std::lock_guard lock(m_connectionMutex);
    std::vector<std::string> users;
    if (!hasTable(table))
        return users;
    Use rows(statement("SELECT DISTINCT user FROM " + quoted(table)));
    // A statement that could not be prepared steps to SQLITE_MISUSE, so the list is then empty, as
    // for a missing table.
    while (rows.step() == SQLITE_ROW)
        users.push_back(rows.column(0));
    return users;
}

std::vector<std::string> SandboxStoreFile::usersWithLookup(const std::string& table, const std::string& lookup)
{
    std::lock_guard lock(m_connectionMutex);
    std::vector<std::string> users;
    if (!hasTable(table))
        return users;
    Use rows(statement("SELECT DISTINCT user FROM " + quoted(table) + " WHERE lookup = ?"));
    rows.bind(1, lookup);
    while (rows.step() == SQLITE_ROW)
        users.push_back(rows.column(0));
    return users;
}

// Answers from the database alone; unlike body, it does not ask the committer for pending changes.
std::optional<std::string> SandboxStoreFile::userOf(const std::string& table, const std::string& key)
{
    return columnOf(table, key, "user");
}

std::optional<std::string> SandboxStoreFile::body(const std::string& table, const std::string& key)
{
    // A change handed over is what the file holds for whoever compares with it.
    if (auto pending = m_committer->pendingBody(table, key))
        return std::move(*pending);
    return columnOf(table, key, "body");
}

// The column name is joined into the SQL because a placeholder can only stand for a value; callers
// pass fixed names. A missing table, a missing key and a failed read all give nullopt.
std::optional<std::string> SandboxStoreFile::columnOf(const std::string& table, const std::string& key,
                                                      const char* column)
{
    std::lock_guard lock(m_connectionMutex);
    if (!hasTable(table))
        return std::nullopt;
    Use row(statement(std::string("SELECT ") + column + " FROM " + quoted(table) + " WHERE key = ?"));
    if (row.bind(1, key).step() != SQLITE_ROW)
        return std::nullopt;
    return row.column(0);
}

std::vector<std::pair<std::string, std::string>> SandboxStoreFile::rowsDueBy(const std::string& table,
                                                                             const std::string& bound, size_t most)
{
    std::lock_guard lock(m_connectionMutex);
    std::vector<std::pair<std::string, std::string>> due;
    if (!hasTable(table))
        return due;
    // Lookups compare as text, so values must be written so that text order is their real order:
    // "10" sorts before "9". With bound "20", lookups "", "10", "20" and "30" give "10" then "20".
    // The limit is part of the SQL, so each different value of most keeps another statement.
    Use rows(statement("SELECT key, user FROM " + quoted(table) +
                       " WHERE lookup > '' AND lookup <= ? ORDER BY lookup LIMIT " + std::to_string(most)));
    rows.bind(1, bound);
    while (rows.step() == SQLITE_ROW)
        due.emplace_back(rows.column(0), rows.column(1));
    return due;
}
