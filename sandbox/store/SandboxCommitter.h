#pragma once

#include "SandboxStoreChanges.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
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

// The store file's writer: a thread with a connection of its own that writes every change waiting,
// in the order they were handed over, in one transaction of the write-ahead log (a group), so that
// the database alone serialises writes. Each hand-over gets a ticket; whoever waits for a ticket
// learns when its group is written, or why it failed. A group that fails fails each of its changes
// and every change handed over after it, until the failure is taken (takeFailure). It alone makes
// tables in the file, so it knows which the file holds.
class SandboxCommitter {
public:
    using Changes = SandboxStoreChanges;

    // Opens the committer's connection to the file at `path`, whose tables are `tables`, and starts
    // its thread; null with the reason in `error`.
    static std::unique_ptr<SandboxCommitter> open(const std::string& path, std::set<std::string> tables,
                                                  std::string& error);
    // Writes what is waiting, then stops.
    ~SandboxCommitter();
    SandboxCommitter(const SandboxCommitter&) = delete;
    SandboxCommitter& operator=(const SandboxCommitter&) = delete;

    // Hands the changes of the stores named over; the ticket to wait for. Changes handed over while a
    // group's failure is not yet taken fail at once.
    uint64_t hand(Changes changes, std::set<std::string> stores);
    // The ticket of the last changes handed over.
    uint64_t lastTicket() const;
    // Waits until the changes of `ticket` (and every one before) are written; false with the reason
    // when their group's transaction failed: then every change handed over since failed too.
    bool waitFor(uint64_t ticket, std::string& error);
    // Whether the changes of `ticket` failed to be written, known by now (with the reason); never waits.
    bool failed(uint64_t ticket, std::string& error) const;
    // Whether the changes of `ticket` (and every one before) are written or failed by now; never waits.
    bool isDone(uint64_t ticket) const;
    // Calls `done` once the changes of `ticket` are written or failed: at once when they are, else
    // on the committer's thread after their group, so it must be brief.
    void whenWritten(uint64_t ticket, std::function<void()> done);
    // The stores whose changes failed to be written since the last call; none when no group failed.
    std::optional<std::set<std::string>> takeFailure();
    // A row's body as handed over and not yet written (none inside: deleted); none when no change of
    // it is waiting.
    std::optional<std::optional<std::string>> pendingBody(const std::string& table, const std::string& key) const;
    // Whether the file holds a table, made before or by a group committed since.
    bool hasTable(const std::string& table) const;
    // Lets go of the pages its connection holds in memory that no statement is using (after a large
    // write that nothing is about to read again, such as the seeds').
    void releaseCache();
    // Transactions written since the committer started, and changes waiting.
    uint64_t transactions() const;
    size_t waiting() const;

private:
    struct Handed {
        uint64_t ticket;
        Changes changes;
        std::set<std::string> stores;
    };
    // The last change of a row handed over: its body as the queue holds it, not copied.
    struct Pending {
        uint64_t ticket;
        const std::optional<std::string>* body;
    };

    SandboxCommitter(std::set<std::string> tables, sqlite3* db);
    void commitLoop();
    // With the mutex held: the calls waiting for tickets written or failed by now.
    std::vector<std::function<void()>> takeDone();
    // Writes a group of changes in one transaction.
    bool writeGroup(const std::vector<const Changes*>& group, std::string& error);
    bool writeChanges(const Changes& changes, std::string& error);
    bool ensureTable(const std::string& table, std::string& error);
    // A statement prepared once and kept.
    sqlite3_stmt* statement(const std::string& sql);

    sqlite3* m_db = nullptr;
    std::map<std::string, sqlite3_stmt*> m_statements;
    std::set<std::string> m_groupTables; // made by the group being written, known once it is committed
    mutable std::mutex m_tablesMutex;    // the tables, read by the file's readers
    std::set<std::string> m_tables;      // committed

    mutable std::mutex m_mutex;
    std::condition_variable m_queueWake; // changes handed over, or stopping
    std::condition_variable m_doneWake;  // a group written or failed
    std::deque<Handed> m_queue;          // its changes stay in place while more are queued: m_pending points into them
    std::map<std::string, std::map<std::string, Pending>> m_pending; // table, key
    uint64_t m_lastTicket = 0;
    uint64_t m_doneTicket = 0;
    uint64_t m_transactions = 0;
    std::multimap<uint64_t, std::function<void()>> m_watchers; // by the ticket they wait for
    std::map<uint64_t, std::string> m_failedTickets;           // the latest failed, with the reason
    std::optional<std::set<std::string>> m_failedStores;
    bool m_stopping = false;
    std::thread m_thread;
};
