/*
 * Keeps JSON documents and uploaded files in one SQLite database. Opening takes the folder's lock,
 * opens the database, sets its journal mode, then either creates the tables in an empty database
 * or checks the layout and reads the documents into memory. Lookups of documents are answered from
 * that memory, while uploaded files are read from the database at each call. Changes go in as one
 * transaction, which is rolled back when a step fails, with the reason handed back as text.
 */
#include "SandboxStoreFile.h"

#include "HomeLock.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// One prepared statement, finalised when it goes.
class Statement {
public:
    // SQL that cannot be prepared leaves the pointer null. The methods below then report failure
    // or do nothing, and finalising null is harmless, so callers need to test only the end result.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_statement != nullptr; }
    Statement& bind(int index, const std::string& text, bool blob = false)
    {
        // SQLite copies the value during the call, so the caller's text need not outlive it. An
        // empty string still binds as a zero-length value, not NULL, which the NOT NULL columns
        // would reject.
        if (!m_statement)
            return *this;
        if (blob)
            sqlite3_bind_blob64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT);
        else
            sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(m_statement); }
    std::string column(int index) const
    {
        // A number is converted to decimal text here, so a count of 0 reads as "0". The pointer is
        // fetched before the length because that conversion can change the length. NULL and
        // zero-length values both give "".
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, index));
        return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(m_statement, index))) : "";
    }
    // The first row's first column; false when there is no row.
    bool firstColumn(std::string& value)
    {
        if (!ok() || step() != SQLITE_ROW)
            return false;
        value = column(0);
        return true;
    }
    // Runs a statement that answers no rows.
    bool run()
    {
        if (!m_statement)
            return false;
        const int code = step();
        // The code is taken first. Resetting then ends the statement, so it cannot hold up a
        // COMMIT, and readies it for the next row's values.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        return code == SQLITE_DONE;
    }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// The inserts below give no column names, so they depend on this column order. The primary keys
// are what make INSERT OR REPLACE overwrite an earlier row.
constexpr const char* kLayout = "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                                "CREATE TABLE documents(name TEXT PRIMARY KEY, body TEXT NOT NULL);"
                                "CREATE TABLE files(path TEXT PRIMARY KEY, bytes BLOB NOT NULL);";

} // namespace

SandboxStoreFile::SandboxStoreFile(std::string folder, std::unique_ptr<HomeLock> lock, sqlite3* db)
    : m_folder(std::move(folder)), m_lock(std::move(lock)), m_db(db)
{
}

SandboxStoreFile::~SandboxStoreFile()
{
    // This body runs before the members are destroyed, so the database is closed while the lock
    // object still exists.
    sqlite3_close_v2(m_db);
}

std::unique_ptr<SandboxStoreFile> SandboxStoreFile::open(const std::string& folder, std::string& error)
{
    const std::string where = "the sandbox store in " + folder;
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    // The lock is taken before the database is touched. A failure to make the folder is looked at
    // only when no lock was had, to choose which reason to give.
    auto lock = HomeLock::acquire(folder);
    if (!lock) {
        error = made ? where + " cannot be made: " + made.message()
                     : where + " is in use by another sandbox (or its folder cannot be written)";
        return nullptr;
    }
    sqlite3* db = nullptr;
    const std::string path = folder + "/" + kFileName;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = where + " cannot be opened: " + (db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite usually hands back a connection even when opening fails, so it must still be
        // closed; closing null does nothing.
        sqlite3_close_v2(db);
        return nullptr;
    }
    // From here the object owns both the lock and the connection, so the early return below
    // releases them too.
    std::unique_ptr<SandboxStoreFile> file(new SandboxStoreFile(folder, std::move(lock), db));
    std::string reason;
    // A commit is on the disk before it returns: the write-ahead log synchronised at each commit.
    if (!file->execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", reason) || !file->readDocuments(reason)) {
        error = where + " cannot be used: " + reason;
        return nullptr;
    }
    return file;
}

bool SandboxStoreFile::execute(const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message ? message : sqlite3_errmsg(m_db);
    sqlite3_free(message);
    return false;
}

bool SandboxStoreFile::readDocuments(std::string& error)
{
    // Takes the write lock at the start, so finding the database empty and creating its tables
    // cannot be split by another writer. If this fails there is no transaction to roll back.
    if (!execute("BEGIN IMMEDIATE", error))
        return false;
    // The reason arrives by value, so SQLite's message is copied before ROLLBACK replaces it; the
    // rollback's own error is dropped for the same reason.
    auto fail = [&](std::string reason) {
        std::string ignored;
        execute("ROLLBACK", ignored);
        error = std::move(reason);
        return false;
    };
    // Each statement is finished before the next one changes the file or ends the transaction.
    std::string tableCount, written;
    if (!Statement(m_db, "SELECT count(*) FROM sqlite_master").firstColumn(tableCount))
        return fail(sqlite3_errmsg(m_db));
    if (tableCount == "0") {
        // Tables and version are committed together, so a crash half-way leaves an empty database
        // that is laid out again at the next open. A failed INSERT sets no error text itself,
        // hence the fallback to SQLite's message.
        if (!execute(kLayout, error) ||
            !Statement(m_db, "INSERT INTO meta VALUES('schema', ?)").bind(1, std::to_string(kSchemaVersion)).run() ||
            !execute("COMMIT", error))
            return fail(error.empty() ? sqlite3_errmsg(m_db) : error);
        return true;
    }
    if (!Statement(m_db, "SELECT value FROM meta WHERE key = 'schema'").firstColumn(written))
        return fail("it holds no sandbox store");
    // With this build at layout 1, a stored "2" is called newer and a stored "0" older; either way
    // the store is refused before a document is read.
    if (written != std::to_string(kSchemaVersion))
        return fail("it was written by " +
                    std::string(std::atoi(written.c_str()) > kSchemaVersion ? "a newer" : "an older") +
                    " build of the sandbox (layout " + written + "; this build reads layout " +
                    std::to_string(kSchemaVersion) + " only); nothing was read from it");
    if (!readRows(error))
        return fail(error);
    return execute("COMMIT", error);
}

bool SandboxStoreFile::readRows(std::string& error)
{
    Statement documents(m_db, "SELECT name, body FROM documents");
    int code = SQLITE_ROW;
    while (documents.ok() && (code = documents.step()) == SQLITE_ROW) {
        std::string name = documents.column(0), body = documents.column(1);
        // Parsed only to check it, without exceptions; the text itself is what is kept. One
        // damaged document empties the map, so a partly read store is never used.
        if (nlohmann::json::parse(body, nullptr, false).is_discarded()) {
            error = "its record of " + name + " is damaged; nothing was read from it";
            m_documents.clear();
            return false;
        }
        m_documents.emplace(std::move(name), std::move(body));
    }
    m_new = m_documents.empty();
    // The loop also ends on an error, so only SQLITE_DONE proves that every row was read.
    if (documents.ok() && code == SQLITE_DONE)
        return true;
    error = sqlite3_errmsg(m_db);
    m_documents.clear();
    return false;
}

std::string SandboxStoreFile::document(const std::string& name) const
{
    const auto found = m_documents.find(name);
    return found == m_documents.end() ? std::string() : found->second;
}

std::map<std::string, std::string> SandboxStoreFile::files()
{
    std::map<std::string, std::string> files;
    Statement rows(m_db, "SELECT path, bytes FROM files");
    while (rows.ok() && rows.step() == SQLITE_ROW)
        files.emplace(rows.column(0), rows.column(1));
    return files;
}

bool SandboxStoreFile::write(const Changes& changes, std::string& error)
{
    // Nothing to change counts as success without opening a transaction.
    if (changes.empty())
        return true;
    if (!execute("BEGIN IMMEDIATE", error))
        return false;
    // A failed COMMIT is rolled back like a failed row, and `error` keeps the first reason.
    if (writeChanges(changes, error) && execute("COMMIT", error))
        return true;
    std::string ignored;
    execute("ROLLBACK", ignored);
    return false;
}

bool SandboxStoreFile::writeChanges(const Changes& changes, std::string& error)
{
    // Each statement is prepared once and reused for its rows. All three are finalised on return,
    // before write() commits.
    Statement document(m_db, "INSERT OR REPLACE INTO documents VALUES(?, ?)");
    Statement added(m_db, "INSERT OR REPLACE INTO files VALUES(?, ?)");
    Statement removed(m_db, "DELETE FROM files WHERE path = ?");
    bool ok = document.ok() && added.ok() && removed.ok();
    // The first failure stops all three loops, so SQLite's message still describes that row.
    // Removals come last: a path both added and removed ends up removed.
    for (auto it = changes.documents.begin(); ok && it != changes.documents.end(); ++it)
        ok = document.bind(1, it->first).bind(2, it->second).run();
    for (auto it = changes.addedFiles.begin(); ok && it != changes.addedFiles.end(); ++it)
        ok = added.bind(1, it->first).bind(2, it->second, true).run();
    for (auto it = changes.removedFiles.begin(); ok && it != changes.removedFiles.end(); ++it)
        ok = removed.bind(1, *it).run();
    if (!ok)
        error = sqlite3_errmsg(m_db);
    return ok;
}
