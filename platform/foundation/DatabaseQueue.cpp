/*
 * Lends one connection to callers' blocks under a lock held until the block returns. The lock is
 * recursive, so a block may call inDatabase again on its own thread.
 */
#include "DatabaseQueue.h"

std::shared_ptr<DatabaseQueue> DatabaseQueue::databaseQueueWithPath(const std::string& path)
{
    return std::make_shared<DatabaseQueue>(path);
}

DatabaseQueue::DatabaseQueue(std::string path) : m_path(std::move(path)), m_db(std::make_unique<Database>(m_path))
{
    m_db->open();
}

Database& DatabaseQueue::database()
{
    if (!m_db->isOpen())
        m_db->open(); // a file that could not be opened before may be reachable now
    return *m_db;
}

void DatabaseQueue::inDatabase(const std::function<void(Database&)>& block)
{
    std::lock_guard lock(m_mutex);
    block(database());
}

void DatabaseQueue::inTransaction(const std::function<void(Database&, bool& rollback)>& block)
{
    std::lock_guard lock(m_mutex);
    Database& db = database();
    if (!db.beginTransaction())
        return;
    bool rollback = false;
    try {
        block(db, rollback);
    } catch (...) {
        db.rollback(); // a block that throws leaves nothing half-written
        throw;
    }
    if (rollback || !db.commit()) {
        // A failed commit may leave the transaction open, which would make the next BEGIN fail;
        // SQLite may also have ended it already.
        if (db.inTransaction())
            db.rollback();
    }
}
