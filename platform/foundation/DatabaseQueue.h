#pragma once

#include "Database.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

// Runs blocks one at a time on one connection. Blocks run on the calling thread, serialised by a
// lock, as the phone's database queue does.
class DatabaseQueue {
public:
    static std::shared_ptr<DatabaseQueue> databaseQueueWithPath(const std::string& path);
    explicit DatabaseQueue(std::string path);

    void inDatabase(const std::function<void(Database&)>& block);
    // The block sets `rollback` to true to roll the transaction back; otherwise it commits. When the
    // transaction cannot begin, the block does not run (the database's last error tells why).
    void inTransaction(const std::function<void(Database&, bool& rollback)>& block);
    const std::string& path() const { return m_path; }

private:
    Database& database(); // the connection, opened on first use

    std::string m_path;
    std::recursive_mutex m_mutex;
    std::unique_ptr<Database> m_db;
};
