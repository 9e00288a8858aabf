/*
 * Queues changes from callers and writes them to SQLite on one background thread, everything
 * waiting at once in a single transaction. hand numbers each change with a rising ticket,
 * commitLoop takes the queue and writes it through writeGroup, and m_doneTicket then moves up,
 * which releases waiters and watchers. m_mutex guards the queue, tickets and failures but is
 * released during the writing, so callers can go on handing over. After a failure hand refuses new
 * changes until takeFailure is called.
 */
#include "SandboxCommitter.h"

#include "SandboxStatement.h"

#include <sqlite3.h>

#include <cctype>
#include <iterator>
#include <utility>

namespace {

bool isTableName(const std::string& table)
{
    if (table.empty())
        return false;
    // The cast matters because isalnum is undefined for negative char values, which bytes outside
    // ASCII can be.
    for (const char c : table)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

} // namespace

SandboxCommitter::SandboxCommitter(std::set<std::string> tables, sqlite3* db) : m_db(db), m_tables(std::move(tables)) {}

std::unique_ptr<SandboxCommitter> SandboxCommitter::open(const std::string& path, std::set<std::string> tables,
                                                         std::string& error)
{
    sqlite3* db = nullptr;
    // While another program holds the file's write lock, the changes wait for it rather than fail.
    // The log is copied into the database by the store file's checkpoint thread alone: a commit
    // never stops to copy and synchronise it, which would hold every change waiting behind it.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        !SandboxStatement::execute(
            db, "PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=60000; PRAGMA wal_autocheckpoint=0;", error)) {
        // Read before the close, since the message belongs to the connection. The handle is null
        // only when SQLite could not allocate it, and closing null does nothing.
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return nullptr;
    }
    std::unique_ptr<SandboxCommitter> committer(new SandboxCommitter(std::move(tables), db));
    // Started last, when the object is complete, because the loop uses its members at once.
    committer->m_thread = std::thread([raw = committer.get()] { raw->commitLoop(); });
    return committer;
}

SandboxCommitter::~SandboxCommitter()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that the loop cannot miss it between testing its condition and
        // going to sleep.
        m_stopping = true; // after the changes waiting are written
    }
    m_queueWake.notify_all();
    // The thread uses the statements and the connection, so both may be released only after it has
    // ended.
    m_thread.join();
    for (auto& [sql, statement] : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
}

uint64_t SandboxCommitter::hand(Changes changes, std::set<std::string> stores)
{
    std::lock_guard lock(m_mutex);
    // Nothing to write: what was handed over before is waited for, unless it failed (then
    // nothing waits: a failure fails every change handed over).
    if (changes.empty())
        return m_failedTickets.count(m_lastTicket) ? 0 : m_lastTicket;
    // Tickets start at 1. Ticket 0, returned above after a failure, counts as done from the start,
    // so waitFor(0) succeeds at once.
    const uint64_t ticket = ++m_lastTicket;
    if (m_failedStores) {
        // Made on what a failed group changed: it fails too, and its stores are read again.
        m_failedStores->insert(stores.begin(), stores.end());
        // The map cannot be empty here, because m_failedStores is set together with at least one
        // failed ticket.
        m_failedTickets.emplace(ticket, m_failedTickets.rbegin()->second);
        // Skips no earlier ticket: the failure emptied the queue and nothing has been queued
        // since.
        m_doneTicket = ticket;
        m_doneWake.notify_all();
        return ticket;
    }
    const Handed& queued = m_queue.emplace_back(Handed{ticket, std::move(changes), std::move(stores)});
    // Points at the bodies inside the queue, which a deque does not move when more is added at its
    // end. A later change of the same row overwrites the entry, so readers see the newest body.
    for (const auto& [table, rows] : queued.changes.rows)
        for (const auto& row : rows)
            m_pending[table][row.key] = {ticket, &row.body};
    m_queueWake.notify_one();
    return ticket;
}

uint64_t SandboxCommitter::lastTicket() const
{
    std::lock_guard lock(m_mutex);
    return m_lastTicket;
}

bool SandboxCommitter::waitFor(uint64_t ticket, std::string& error)
{
    std::unique_lock lock(m_mutex);
    m_doneWake.wait(lock, [&] { return m_doneTicket >= ticket; });
    // Looked up only after the wait, since a ticket counts as done whether it was written or
    // failed.
    const auto failed = m_failedTickets.find(ticket);
    if (failed == m_failedTickets.end())
        return true;
    error = failed->second;
    return false;
}

bool SandboxCommitter::failed(uint64_t ticket, std::string& error) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_failedTickets.find(ticket);
    if (found == m_failedTickets.end())
        return false;
    error = found->second;
    return true;
}

bool SandboxCommitter::isDone(uint64_t ticket) const
{
    std::lock_guard lock(m_mutex);
    return ticket <= m_doneTicket;
}

void SandboxCommitter::whenWritten(uint64_t ticket, std::function<void()> done)
{
    {
        std::lock_guard lock(m_mutex);
        // Tested and registered under one lock, so the group cannot finish in between and leave
        // the call waiting for good. The call below runs after the lock is released and may use
        // the committer itself.
        if (m_doneTicket < ticket) {
            m_watchers.emplace(ticket, std::move(done));
            return;
        }
    }
    done();
}

std::vector<std::function<void()>> SandboxCommitter::takeDone()
{
    std::vector<std::function<void()>> done;
    // Takes in the done ticket itself: with 7 done, watchers of 5 and 7 are called and one of 9
    // stays.
    const auto end = m_watchers.upper_bound(m_doneTicket);
    for (auto it = m_watchers.begin(); it != end; ++it)
        done.push_back(std::move(it->second));
    m_watchers.erase(m_watchers.begin(), end);
    return done;
}

std::optional<std::set<std::string>> SandboxCommitter::takeFailure()
{
    std::lock_guard lock(m_mutex);
    // Emptying the value is what lets hand queue changes again.
    return std::exchange(m_failedStores, std::nullopt);
}

std::optional<std::optional<std::string>> SandboxCommitter::pendingBody(const std::string& table,
                                                                        const std::string& key) const
{
    std::lock_guard lock(m_mutex);
    // The body is copied under the lock because the queue entry it points to is destroyed once its
    // group is finished.
    if (const auto rows = m_pending.find(table); rows != m_pending.end())
        if (const auto row = rows->second.find(key); row != rows->second.end())
            return *row->second.body;
    return std::nullopt;
}

bool SandboxCommitter::hasTable(const std::string& table) const
{
    // A mutex of its own, because the committer's thread asks this while writing, without m_mutex.
    std::lock_guard lock(m_tablesMutex);
    return m_tables.count(table) > 0;
}

void SandboxCommitter::releaseCache()
{
    sqlite3_db_release_memory(m_db); // under the connection's own mutex, whichever thread calls
}

uint64_t SandboxCommitter::transactions() const
{
    std::lock_guard lock(m_mutex);
    return m_transactions;
}

size_t SandboxCommitter::waiting() const
{
    std::lock_guard lock(m_mutex);
    // Includes the group being written: with 9 handed over and 6 done, 3 are waiting.
    return static_cast<size_t>(m_lastTicket - m_doneTicket);
}

void SandboxCommitter::commitLoop()
{
    constexpr size_t kKeptFailures = 4096;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_queueWake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, everything written
        // Moved whole, the changes stay where m_pending points.
        std::deque<Handed> handed = std::exchange(m_queue, {});
        // Changes handed over during the write collect in the emptied queue and form the next
        // group.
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
                        // An entry with a newer ticket stays: if tickets 5 and 6 changed one row
                        // and the group ended at 5, readers still need the body of 6.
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
            // Appended in ticket order, so the last element still carries the newest ticket, which
            // becomes m_doneTicket below.
            handed.insert(handed.end(), std::make_move_iterator(m_queue.begin()),
                          std::make_move_iterator(m_queue.end()));
            m_queue.clear();
            for (const auto& each : handed) {
                m_failedStores->insert(each.stores.begin(), each.stores.end());
                m_failedTickets.emplace(each.ticket, error);
            }
            // Ordered by ticket, so the oldest reasons go first and repeated failures cannot grow
            // the map without end.
            while (m_failedTickets.size() > kKeptFailures)
                m_failedTickets.erase(m_failedTickets.begin());
            // Nothing is queued any more, and the pointers left would lead into the group about to
            // be destroyed.
            m_pending.clear();
        }
        m_doneTicket = handed.back().ticket;
        m_doneWake.notify_all();
        const auto done = takeDone();
        // The calls run unlocked, so they may hand over more changes. They must not wait for a
        // later ticket, as this is the thread that would write it.
        lock.unlock();
        for (const auto& call : done)
            call();
        lock.lock();
    }
}

bool SandboxCommitter::writeGroup(const std::vector<const Changes*>& group, std::string& error)
{
    m_groupTables.clear();
    // Takes the write lock at the start, so waiting for another program happens here and not
    // halfway through the changes.
    bool written = SandboxStatement::execute(m_db, "BEGIN IMMEDIATE", error);
    for (size_t at = 0; written && at < group.size(); ++at)
        written = writeChanges(*group[at], error);
    // Tables made by the group become known only once committed; after a rollback they would not
    // exist in the file.
    if (written && SandboxStatement::execute(m_db, "COMMIT", error)) {
        std::lock_guard lock(m_tablesMutex);
        m_tables.insert(m_groupTables.begin(), m_groupTables.end());
        return true;
    }
    // Keeps the rollback's own message from replacing the reason already in error.
    std::string ignored;
    SandboxStatement::execute(m_db, "ROLLBACK", ignored);
    m_groupTables.clear();
    return false;
}

bool SandboxCommitter::ensureTable(const std::string& table, std::string& error)
{
    if (m_groupTables.count(table) || hasTable(table))
        return true;
    if (!isTableName(table)) {
        error = "no table may be named " + table;
        return false;
    }
    if (!SandboxStatement::makeRowTable(m_db, table, error))
        return false;
    m_groupTables.insert(table);
    return true;
}

bool SandboxCommitter::writeChanges(const Changes& changes, std::string& error)
{
    using Use = SandboxStatement;
    for (const auto& [table, rows] : changes.rows) {
        if (!ensureTable(table, error))
            return false;
        const std::string name = SandboxStatement::quoted(table);
        for (const auto& row : rows) {
            // A row without a body is a deletion, and deleting a key that is not there succeeds.
            // The upsert changes an existing row in place rather than deleting and inserting it
            // again.
            const bool ok = row.body
                                ? Use(statement("INSERT INTO " + name +
                                                " VALUES(?, ?, ?, ?) ON CONFLICT(key) DO UPDATE SET "
                                                "user = excluded.user, lookup = excluded.lookup, body = excluded.body"))
                                      .bind(1, row.key)
                                      .bind(2, row.user)
                                      .bind(3, row.lookup)
                                      .bind(4, *row.body)
                                      .run()
                                : Use(statement("DELETE FROM " + name + " WHERE key = ?")).bind(1, row.key).run();
            if (!ok) {
                error = sqlite3_errmsg(m_db);
                return false;
            }
        }
    }
    bool ok = true;
    for (auto it = changes.addedFiles.begin(); ok && it != changes.addedFiles.end(); ++it)
        ok = Use(statement("INSERT OR REPLACE INTO files VALUES(?, ?)"))
                 .bind(1, it->first)
                 .bind(2, *it->second, true)
                 .run();
    // Runs after the additions, so a path in both lists ends up removed.
    for (auto it = changes.removedFiles.begin(); ok && it != changes.removedFiles.end(); ++it)
        ok = Use(statement("DELETE FROM files WHERE path = ?")).bind(1, *it).run();
    if (!ok)
        error = sqlite3_errmsg(m_db);
    return ok;
}

sqlite3_stmt* SandboxCommitter::statement(const std::string& sql)
{
    // Kept by the SQL text. Values are bound and only the table's name is part of the text, so
    // each table needs just one insert and one delete.
    return SandboxStatement::prepared(m_db, m_statements, sql);
}
