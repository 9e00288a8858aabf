#include "SandboxStoreFile.h"

#include "HomeLock.h"

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A kept statement for one use: its bindings and state are reset when it goes.
class SandboxStoreFile::Use {
public:
    explicit Use(sqlite3_stmt* statement) : m_statement(statement) {}
    ~Use()
    {
        if (m_statement) {
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    bool ok() const { return m_statement != nullptr; }
    Use& bind(int index, const std::string& text, bool blob = false)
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

private:
    sqlite3_stmt* m_statement;
};

namespace {

constexpr const char* kMeta = "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                              "CREATE TABLE IF NOT EXISTS files(path TEXT PRIMARY KEY, bytes BLOB NOT NULL);";

// A table's name as SQL reads it; names are the stores' own, letters and underscores only.
std::string quoted(const std::string& table)
{
    return "\"" + table + "\"";
}

bool isTableName(const std::string& table)
{
    if (table.empty())
        return false;
    for (const char c : table)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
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

SandboxStoreFile::~SandboxStoreFile()
{
    if (m_committer.joinable()) {
        {
            std::lock_guard lock(m_queueMutex);
            m_committerStopping = true; // after the changes waiting are written
        }
        m_queueWake.notify_all();
        m_committer.join();
    }
    for (auto& [sql, statement] : m_writerStatements)
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_writer);
    if (m_checkpoints.joinable()) {
        {
            std::lock_guard lock(m_checkpointMutex);
            m_stopping = true;
        }
        m_checkpointWake.notify_all();
        m_checkpoints.join();
    }
    for (auto& [sql, statement] : m_statements)
        sqlite3_finalize(statement);
    // What the log holds goes into the database, synchronised, at a clean stop.
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close_v2(m_db);
}

std::unique_ptr<SandboxStoreFile> SandboxStoreFile::open(const std::string& folder, std::string& error)
{
    const std::string where = "the sandbox store in " + folder;
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    ::chmod(folder.c_str(), S_IRWXU);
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
    if (fd >= 0)
        ::close(fd);
    for (const char* suffix : {"", "-wal", "-shm"})
        if (std::filesystem::exists(path + suffix))
            keepPrivate(path + suffix);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = where + " cannot be opened: " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        return nullptr;
    }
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
    // The committer's connection: while another program holds the file's write lock, the changes
    // wait for it rather than fail.
    if (sqlite3_open_v2(path.c_str(), &file->m_writer, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        !file->execute("PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=60000;", reason, file->m_writer)) {
        error = where + " cannot be opened: " + (file->m_writer ? sqlite3_errmsg(file->m_writer) : "out of memory");
        return nullptr;
    }
    file->m_checkpoints = std::thread([raw = file.get()] { raw->checkpointLoop(); });
    file->m_committer = std::thread([raw = file.get()] { raw->commitLoop(); });
    return file;
}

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
        m_checkpointWake.wait_for(lock, std::chrono::seconds(1));
        lock.unlock();
        // Copies what was committed into the database and synchronises both, beside the writers.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
    sqlite3_close_v2(db);
}

bool SandboxStoreFile::execute(const char* sql, std::string& error, sqlite3* db)
{
    db = db ? db : m_db;
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

sqlite3_stmt* SandboxStoreFile::statement(const std::string& sql, sqlite3* db)
{
    db = db ? db : m_db;
    auto& statements = db == m_writer ? m_writerStatements : m_statements;
    auto found = statements.find(sql);
    if (found != statements.end())
        return found->second;
    sqlite3_stmt* made = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &made, nullptr) != SQLITE_OK) {
        sqlite3_finalize(made);
        return nullptr;
    }
    statements.emplace(sql, made);
    return made;
}

bool SandboxStoreFile::prepareLayout(std::string& error)
{
    if (!execute("BEGIN IMMEDIATE", error))
        return false;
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
        tables = count.column(0);
    }
    if (tables == "0") {
        if (!execute(kMeta, error))
            return fail(error);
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
    const int version = std::atoi(written.c_str());
    if (version > kSchemaVersion || version < 1)
        return fail("it was written by " + std::string(version > kSchemaVersion ? "a newer" : "an older") +
                    " build of the sandbox (layout " + written + "; this build reads layouts 1 to " +
                    std::to_string(kSchemaVersion) + "); nothing was read from it");
    m_layout = version;
    if (!readDocuments(error))
        return fail(error);
    bool anyRow = !m_documents.empty();
    readTableNames();
    for (auto it = m_tables.begin(); !anyRow && it != m_tables.end(); ++it) {
        Use any(statement("SELECT 1 FROM " + quoted(*it) + " LIMIT 1"));
        anyRow = any.step() == SQLITE_ROW;
    }
    m_new = !anyRow;
    return execute("COMMIT", error) || fail(error);
}

void SandboxStoreFile::readTableNames()
{
    std::set<std::string> tables;
    {
        Use names(statement("SELECT name FROM sqlite_master WHERE type = 'table'"));
        while (names.step() == SQLITE_ROW) {
            const std::string name = names.column(0);
            if (name != "meta" && name != "files" && name != "documents")
                tables.insert(name);
        }
    }
    std::lock_guard lock(m_namesMutex);
    m_tables = std::move(tables);
}

bool SandboxStoreFile::hasTable(const std::string& table) const
{
    std::lock_guard lock(m_namesMutex);
    return m_tables.count(table) > 0;
}

bool SandboxStoreFile::readDocuments(std::string& error)
{
    {
        Use exists(statement("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'documents'"));
        if (exists.step() != SQLITE_ROW)
            return true;
    }
    Use documents(statement("SELECT name, body FROM documents"));
    int code = SQLITE_ROW;
    while ((code = documents.step()) == SQLITE_ROW) {
        std::string name = documents.column(0), body = documents.column(1);
        if (nestsDeeperThan(body, kMostRowDepth)) {
            error = "its record of " + name + " is nested too deep; nothing was read from it";
            return false;
        }
        m_documents.emplace(std::move(name), std::move(body));
    }
    if (code == SQLITE_DONE)
        return true;
    error = sqlite3_errmsg(m_db);
    return false;
}

std::string SandboxStoreFile::document(const std::string& name) const
{
    std::lock_guard lock(m_namesMutex);
    const auto found = m_documents.find(name);
    return found == m_documents.end() ? std::string() : found->second;
}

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

bool SandboxStoreFile::ensureTable(const std::string& table, std::string& error)
{
    if (m_groupTables.count(table) || hasTable(table))
        return true;
    if (!isTableName(table)) {
        error = "no table may be named " + table;
        return false;
    }
    const std::string name = quoted(table);
    const std::string sql = "CREATE TABLE IF NOT EXISTS " + name +
                            "(key TEXT PRIMARY KEY, user TEXT NOT NULL, lookup TEXT NOT NULL, body TEXT NOT NULL);"
                            "CREATE INDEX IF NOT EXISTS " +
                            quoted(table + "_user") + " ON " + name + "(user);CREATE INDEX IF NOT EXISTS " +
                            quoted(table + "_lookup") + " ON " + name + "(lookup);";
    if (!execute(sql.c_str(), error, m_writer))
        return false;
    m_groupTables.insert(table);
    return true;
}

bool SandboxStoreFile::readRows(const std::string& table,
                                const std::function<void(const std::string&, const std::string&)>& each,
                                std::string& error)
{
    std::lock_guard lock(m_connectionMutex);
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
    sqlite3_prepare_v2(db, sql.c_str(), -1, &prepared, nullptr);
    bool read = false;
    {
        Use rows(prepared);
        read = eachRow(db, rows, table, each, error);
    }
    sqlite3_finalize(prepared);
    sqlite3_close_v2(db);
    return read;
}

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
        if (rows.columnBytes(1) > kMostRowBytes) {
            error = where + " is too long";
            return false;
        }
        const std::string body = rows.column(1);
        if (nestsDeeperThan(body, kMostRowDepth)) {
            error = where + " is nested too deep";
            return false;
        }
        try {
            each(key, body);
        } catch (const std::exception& failure) {
            error = where + " does not hold what this build reads (" + failure.what() + ")";
            return false;
        }
    }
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

std::optional<std::string> SandboxStoreFile::userOf(const std::string& table, const std::string& key)
{
    return columnOf(table, key, "user");
}

std::optional<std::string> SandboxStoreFile::body(const std::string& table, const std::string& key)
{
    {
        // A change handed over is what the file holds for whoever compares with it.
        std::lock_guard lock(m_queueMutex);
        if (const auto rows = m_pending.find(table); rows != m_pending.end())
            if (const auto row = rows->second.find(key); row != rows->second.end())
                return row->second.body;
    }
    return columnOf(table, key, "body");
}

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

std::map<std::string, std::shared_ptr<const std::string>> SandboxStoreFile::files()
{
    std::lock_guard lock(m_connectionMutex);
    std::map<std::string, std::shared_ptr<const std::string>> files;
    Use rows(statement("SELECT path, bytes FROM files"));
    while (rows.step() == SQLITE_ROW)
        files.emplace(rows.column(0), std::make_shared<const std::string>(rows.column(1)));
    return files;
}

uint64_t SandboxStoreFile::hand(Changes changes, std::set<std::string> stores)
{
    std::lock_guard lock(m_queueMutex);
    // Nothing to write: what was handed over before is waited for, unless it failed (then
    // nothing waits: a failure fails every change handed over).
    if (changes.empty())
        return m_failedTickets.count(m_lastTicket) ? 0 : m_lastTicket;
    const uint64_t ticket = ++m_lastTicket;
    if (m_failedStores) {
        // Made on what a failed group changed: it fails too, and its stores are read again.
        m_failedStores->insert(stores.begin(), stores.end());
        m_failedTickets.emplace(ticket, m_failedTickets.rbegin()->second);
        m_doneTicket = ticket;
        m_doneWake.notify_all();
        return ticket;
    }
    for (const auto& [table, rows] : changes.rows)
        for (const auto& row : rows)
            m_pending[table][row.key] = {ticket, row.body};
    m_queue.push_back({ticket, std::move(changes), std::move(stores)});
    m_queueWake.notify_one();
    return ticket;
}

uint64_t SandboxStoreFile::lastTicket() const
{
    std::lock_guard lock(m_queueMutex);
    return m_lastTicket;
}

bool SandboxStoreFile::waitFor(uint64_t ticket, std::string& error)
{
    std::unique_lock lock(m_queueMutex);
    m_doneWake.wait(lock, [&] { return m_doneTicket >= ticket; });
    const auto failed = m_failedTickets.find(ticket);
    if (failed == m_failedTickets.end())
        return true;
    error = failed->second;
    return false;
}

std::optional<std::set<std::string>> SandboxStoreFile::takeFailure()
{
    std::lock_guard lock(m_queueMutex);
    return std::exchange(m_failedStores, std::nullopt);
}

uint64_t SandboxStoreFile::transactions() const
{
    std::lock_guard lock(m_queueMutex);
    return m_transactions;
}

size_t SandboxStoreFile::waiting() const
{
    std::lock_guard lock(m_queueMutex);
    return static_cast<size_t>(m_lastTicket - m_doneTicket);
}

void SandboxStoreFile::commitLoop()
{
    constexpr size_t kKeptFailures = 4096;
    std::unique_lock lock(m_queueMutex);
    for (;;) {
        m_queueWake.wait(lock, [this] { return m_committerStopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, everything written
        std::vector<Handed> handed = std::exchange(m_queue, {});
        lock.unlock();
        std::vector<const Changes*> group;
        for (const auto& each : handed)
            group.push_back(&each.changes);
        std::string error;
        const bool written = writeGroup(group, error);
        lock.lock();
        const uint64_t last = handed.back().ticket;
        if (written) {
            ++m_transactions;
            // What readers compared with the hand-over is in the file now.
            for (const auto& each : handed)
                for (const auto& [table, rows] : each.changes.rows)
                    for (const auto& row : rows) {
                        auto& pending = m_pending[table];
                        if (const auto found = pending.find(row.key);
                            found != pending.end() && found->second.ticket <= last)
                            pending.erase(found);
                    }
        } else {
            // Every change of the group fails, and so does every change handed over since, made
            // on what the group changed; the stores they changed are read again.
            if (!m_failedStores)
                m_failedStores.emplace();
            handed.insert(handed.end(), std::make_move_iterator(m_queue.begin()),
                          std::make_move_iterator(m_queue.end()));
            m_queue.clear();
            for (const auto& each : handed) {
                m_failedStores->insert(each.stores.begin(), each.stores.end());
                m_failedTickets.emplace(each.ticket, error);
            }
            while (m_failedTickets.size() > kKeptFailures)
                m_failedTickets.erase(m_failedTickets.begin());
            m_pending.clear();
        }
        m_doneTicket = handed.back().ticket;
        m_doneWake.notify_all();
    }
}

bool SandboxStoreFile::writeGroup(const std::vector<const Changes*>& group, std::string& error)
{
    m_groupTables.clear();
    bool written = execute("BEGIN IMMEDIATE", error, m_writer);
    for (size_t at = 0; written && at < group.size(); ++at)
        written = writeChanges(*group[at], error);
    if (written && execute("COMMIT", error, m_writer)) {
        std::lock_guard lock(m_namesMutex);
        m_tables.insert(m_groupTables.begin(), m_groupTables.end());
        for (const Changes* changes : group) {
            for (const auto& name : changes->convertedDocuments)
                m_documents.erase(name);
            if (changes->convertedLayout || !changes->convertedDocuments.empty())
                m_layout = kSchemaVersion;
        }
        return true;
    }
    std::string ignored;
    execute("ROLLBACK", ignored, m_writer);
    m_groupTables.clear();
    return false;
}

bool SandboxStoreFile::writeChanges(const Changes& changes, std::string& error)
{
    for (const auto& [table, rows] : changes.rows) {
        if (!ensureTable(table, error))
            return false;
        const std::string name = quoted(table);
        for (const auto& row : rows) {
            const bool ok =
                row.body ? Use(statement("INSERT INTO " + name +
                                             " VALUES(?, ?, ?, ?) ON CONFLICT(key) DO UPDATE SET "
                                             "user = excluded.user, lookup = excluded.lookup, body = excluded.body",
                                         m_writer))
                               .bind(1, row.key)
                               .bind(2, row.user)
                               .bind(3, row.lookup)
                               .bind(4, *row.body)
                               .run()
                         : Use(statement("DELETE FROM " + name + " WHERE key = ?", m_writer)).bind(1, row.key).run();
            if (!ok) {
                error = sqlite3_errmsg(m_writer);
                return false;
            }
        }
    }
    bool ok = true;
    for (auto it = changes.addedFiles.begin(); ok && it != changes.addedFiles.end(); ++it)
        ok = Use(statement("INSERT OR REPLACE INTO files VALUES(?, ?)", m_writer))
                 .bind(1, it->first)
                 .bind(2, *it->second, true)
                 .run();
    for (auto it = changes.removedFiles.begin(); ok && it != changes.removedFiles.end(); ++it)
        ok = Use(statement("DELETE FROM files WHERE path = ?", m_writer)).bind(1, *it).run();
    for (auto it = changes.convertedDocuments.begin(); ok && it != changes.convertedDocuments.end(); ++it)
        if (!document(*it).empty())
            ok = Use(statement("DELETE FROM documents WHERE name = ?", m_writer)).bind(1, *it).run();
    if (ok && (changes.convertedLayout || !changes.convertedDocuments.empty())) {
        // The layout is this build's once a document has been converted; what no store of this
        // build read stays in its table, converted when a build that reads it opens the file.
        ok = Use(statement("UPDATE meta SET value = ? WHERE key = 'schema'", m_writer))
                 .bind(1, std::to_string(kSchemaVersion))
                 .run();
    }
    if (!ok)
        error = sqlite3_errmsg(m_writer);
    return ok;
}
