#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class SandboxStatement;

// Connections that only read the store file, kept for reuse: each reader takes one for a request
// and reads in one transaction of the write-ahead log, so that it sees what was committed when it
// began, beside the committer's writes and whatever else holds the file's write lock, and never
// waits for them.
class SandboxReadPool {
public:
    explicit SandboxReadPool(std::string path);
    ~SandboxReadPool();
    SandboxReadPool(const SandboxReadPool&) = delete;
    SandboxReadPool& operator=(const SandboxReadPool&) = delete;

    // Calls `each` with a row's key and body; a body it cannot take throws (see Lease).
    using RowVisitor = std::function<void(const std::string& key, const std::string& body)>;

    // One connection for one reader, in one read transaction, given back when it goes.
    class Lease {
    public:
        ~Lease();
        Lease(Lease&& other) noexcept;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;

        // A user's rows of a table, oldest first. A table not made yet holds none. False with the
        // reason (the table and key named) when a row is too long, nested too deep, or `each` throws.
        bool rowsOf(const std::string& table, const std::string& user, const RowVisitor& each, std::string& error);
        // The rows whose looked-up value is `lookup`, oldest first, checked as rowsOf says.
        bool rowsWithLookup(const std::string& table, const std::string& lookup, const RowVisitor& each,
                            std::string& error);
        // A row's body; none when there is no such row.
        std::optional<std::string> body(const std::string& table, const std::string& key);
        // The bytes of an uploaded file, shared with every other reader served them meanwhile; null
        // when there is no such file.
        std::shared_ptr<const std::string> fileBytes(const std::string& path);
        // The keys of a user's rows that hold one of `values` as the text of their body's `field`, newest
        // first, in one pass over the user's rows that reads no body out; and the key of the oldest
        // of the user's rows that is not JSON or whose `field` is not a text, when there is one.
        struct Keys {
            std::vector<std::string> keys;
            std::optional<std::string> withoutText;
        };
        Keys keysWhere(const std::string& table, const std::string& user, const std::string& field,
                       const std::vector<std::string>& values);

    private:
        friend class SandboxReadPool;
        // The rows whose `column` ("user", "lookup") holds `value`, oldest first.
        bool rowsWhere(const std::string& table, const char* column, const std::string& value, const RowVisitor& each,
                       std::string& error);
        struct Connection;
        Lease(SandboxReadPool& pool, std::unique_ptr<Connection> connection);
        sqlite3_stmt* statement(const std::string& sql);
        bool eachRow(SandboxStatement& rows, const std::string& table, const RowVisitor& each, std::string& error);

        SandboxReadPool* m_pool;
        std::unique_ptr<Connection> m_connection;
    };

    // A connection in a read transaction of its own; null when the file cannot be opened.
    std::optional<Lease> lease(std::string& error);

private:
    std::string m_path;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Lease::Connection>> m_idle;
    // The files being served, by path: one copy each, however many readers take it. An entry goes
    // once its last reader has.
    std::map<std::string, std::weak_ptr<const std::string>> m_served;
    // The files being read for their first reader: the others wait for that one copy.
    std::set<std::string> m_reading;
    std::condition_variable m_read;
};
