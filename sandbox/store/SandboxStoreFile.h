#pragma once

#include "SandboxStoreChanges.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class HomeLock;
class SandboxCommitter;
class SandboxStatement;

// The file in which a sandbox keeps what people did across restarts: one SQLite database in a folder
// of its own (0700, its files 0600), with a table per kind of record ("<store>_<table>": a row per
// record, its key, the user it belongs to, one looked-up value, and its body as JSON), the uploaded
// files, and the version of its layout. Changes are handed to a committer thread with a connection
// of its own, which writes every change waiting, in the order they were handed over, in one
// transaction of the write-ahead log (a group), so that the database alone serialises writes; a
// killed process loses nothing written, a power cut at most the last second of commits (the log is
// synchronised to the disk by a checkpoint thread of its own, never inside a write). One server at a
// time holds the folder. Its reads may come from several threads at once: they take turns on the
// reading connection, and see a change handed over as written (body()) from then on.
class SandboxStoreFile {
public:
    // The layout this build writes and reads. A file of an older layout is brought to it when opened,
    // one step a layout (SandboxMigrations, which tells what each was), before any store reads it; a
    // newer layout is refused whole.
    static constexpr int kSchemaVersion = 7;
    static constexpr const char* kFileName = "sandbox.sqlite";
    // A row's body longer than this, or nested deeper than kMostRowDepth, is refused when read.
    static constexpr size_t kMostRowBytes = 8 * 1024 * 1024;
    static constexpr int kMostRowDepth = 64;

    using Row = SandboxStoreChanges::Row;
    using Changes = SandboxStoreChanges;

    // Opens the store in `folder` (made when missing) for this server alone; null with the reason in
    // `error` when it cannot be used: another server holds it, it is not a sandbox store, or it was
    // written by a newer build.
    static std::unique_ptr<SandboxStoreFile> open(const std::string& folder, std::string& error);
    ~SandboxStoreFile();
    SandboxStoreFile(const SandboxStoreFile&) = delete;
    SandboxStoreFile& operator=(const SandboxStoreFile&) = delete;

    const std::string& folder() const { return m_folder; }
    // How many users' records the state that keeps itself in the file holds in memory at most
    // (SandboxState::keepUsers); 0: its own default.
    void keepUsers(size_t most) { m_usersKept = most; }
    size_t usersKept() const { return m_usersKept; }
    // Whether the file held nothing when it was opened.
    bool isNew() const { return m_new; }
    // Calls `each` with every row of a table, oldest first; false with the reason (table and key
    // named) when a row is too long or nested too deep, or when `each` throws.
    bool readRows(const std::string& table, const std::function<void(const std::string&, const std::string&)>& each,
                  std::string& error);
    // The same on a connection of its own, beside the file's other readers and its writer (rows
    // read while the server starts, several tables at once).
    bool readRowsApart(const std::string& table,
                       const std::function<void(const std::string&, const std::string&)>& each,
                       std::string& error) const;
    // Calls `each` with the rows of one user in a table, oldest first, checked as readRows says.
    bool readRowsOf(const std::string& table, const std::string& user,
                    const std::function<void(const std::string&, const std::string&)>& each, std::string& error);
    // The users of a table's rows.
    std::vector<std::string> usersOf(const std::string& table);
    // The users of the rows whose looked-up value is `lookup`, as written last.
    std::vector<std::string> usersWithLookup(const std::string& table, const std::string& lookup);
    // The user a row belongs to, as written last; none when there is no such row.
    std::optional<std::string> userOf(const std::string& table, const std::string& key);
    // A row's body as written last; none when there is no such row.
    std::optional<std::string> body(const std::string& table, const std::string& key);
    // The keys and users of at most `most` rows whose looked-up value is not empty and sorts at or
    // before `bound`, the earliest first, as written last.
    std::vector<std::pair<std::string, std::string>> rowsDueBy(const std::string& table, const std::string& bound,
                                                               size_t most);
    // Its writer (see SandboxCommitter): changes handed over and their tickets, waited for, known to
    // have failed, or called back when written; the stores of a failed group, to be read again.
    SandboxCommitter& committer() { return *m_committer; }
    const SandboxCommitter& committer() const { return *m_committer; }
    // Whether a text of JSON nests deeper than `depth` (arrays and objects), read without parsing it.
    static bool nestsDeeperThan(const std::string& text, int depth);

private:
    using Use = SandboxStatement; // a kept statement for one use
    SandboxStoreFile(std::string folder, std::unique_ptr<HomeLock> lock, sqlite3* db);
    bool execute(const char* sql, std::string& error);
    bool prepareLayout(std::string& error);
    // The row tables the file holds (the committer knows them from then on).
    std::set<std::string> readTableNames();
    bool hasTable(const std::string& table) const;
    // A column of a row ("user", "body"); none when there is no such row.
    std::optional<std::string> columnOf(const std::string& table, const std::string& key, const char* column);
    // A statement prepared once and kept on the reading connection.
    sqlite3_stmt* statement(const std::string& sql);
    void checkpointLoop();
    // Calls `each` with the rows a statement of key and body answers, checked as readRows says.
    static bool eachRow(sqlite3* db, Use& rows, const std::string& table,
                        const std::function<void(const std::string&, const std::string&)>& each, std::string& error);

    std::string m_folder;
    std::unique_ptr<HomeLock> m_lock;
    sqlite3* m_db = nullptr;
    std::mutex m_connectionMutex; // the connection and its kept statements, one user at a time
    std::map<std::string, sqlite3_stmt*> m_statements;
    bool m_new = true;
    size_t m_usersKept = 0;

    // Writes changes and makes tables: the bodies it has not written yet are what body() answers.
    std::unique_ptr<SandboxCommitter> m_committer;

    std::mutex m_checkpointMutex;
    std::condition_variable m_checkpointWake;
    bool m_stopping = false;
    std::thread m_checkpoints;
};
