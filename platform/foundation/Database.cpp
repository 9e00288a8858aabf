/*
 * Runs SQL text on one SQLite connection, turning JSON values into bound parameters and result
 * columns back into JSON. Updates and queries both go through prepareNext, which compiles one
 * statement and takes its share of the arguments; the caller then steps it, and a StatementGuard
 * finalises it on every way out. Each run records its outcome in the last error code and message,
 * which a success clears. open() must succeed first, since updates and queries on a closed
 * connection are refused with SQLITE_MISUSE.
 */
#include "Database.h"

#include "Digest.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// How long a statement keeps retrying while another connection holds the lock, before it fails
// with SQLITE_BUSY.
constexpr int BusyTimeoutMilliseconds = 2000;

// Finalises a statement when it goes out of scope.
struct StatementGuard {
    sqlite3_stmt* statement = nullptr;
    // Finalising nullptr does nothing, so a guard whose prepare failed or found no statement is
    // fine.
    ~StatementGuard() { sqlite3_finalize(statement); }
};

// Parameter indexes start at 1. The result is SQLite's code, which the caller turns into the last
// error.
int bindValue(sqlite3_stmt* statement, int index, const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::string: {
        const auto& text = value.get_ref<const std::string&>();
        return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    case nlohmann::json::value_t::number_integer:
        return sqlite3_bind_int64(statement, index, value.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned: {
        const auto number = value.get<uint64_t>();
        // SQLite integers are signed 64-bit, so 9223372036854775808 (one above the largest) is
        // bound as a double and may lose its low digits, where a cast would make it negative.
        if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return sqlite3_bind_double(statement, index, static_cast<double>(number));
        return sqlite3_bind_int64(statement, index, static_cast<int64_t>(number));
    }
    case nlohmann::json::value_t::number_float:
        return sqlite3_bind_double(statement, index, value.get<double>());
    case nlohmann::json::value_t::boolean:
        // SQLite has no boolean type: true is stored as 1 and reads back as an integer.
        return sqlite3_bind_int(statement, index, value.get<bool>() ? 1 : 0);
    case nlohmann::json::value_t::binary: {
        const auto& bytes = value.get_binary();
        return sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    }
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
        return sqlite3_bind_null(statement, index);
    default: {
        // Arrays and objects are stored as compact JSON. The replace handler puts a substitute
        // character for invalid UTF-8, where the default would throw.
        const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        // SQLITE_TRANSIENT makes SQLite copy the text, which is destroyed when this block ends but
        // is needed until the statement is stepped.
        return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

nlohmann::json columnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return static_cast<int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        // The byte count is asked for after the text pointer, as it then describes the UTF-8 form;
        // it also keeps NUL characters inside the text.
        return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        // JSON text cannot hold arbitrary bytes, so a value bound as binary comes back as a base64
        // string.
        return base64Encode(
            std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(statement, column))));
    }
    default:
        return nullptr;
    }
}

// Creates the database file readable by its owner only (SQLite would create it 0644), and takes
// group and other access from one left by an earlier version. SQLite gives its journal files the
// database file's mode. In-memory and URI names are left alone.
void makePrivate(const std::string& path)
{
    if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0)
        return;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    struct stat info {};
    // Only the owner's bits are kept: 0644 becomes 0600. Files already private, and anything that
    // is not a regular file, are left as they are.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0)
        ::fchmod(fd, info.st_mode & 0700);
    ::close(fd);
}

} // namespace

Database::Database(std::string path) : m_path(std::move(path)) {}

Database::~Database()
{
    close();
}

bool Database::open()
{
    // Opening twice keeps the existing connection and leaves the last error as it was.
    if (m_db)
        return true;
    makePrivate(m_path);
    const int code = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. Its message must be
        // copied before the connection is closed, and closing is still needed to release it.
        fail(code, m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return false;
    }
    sqlite3_busy_timeout(m_db, BusyTimeoutMilliseconds);
    succeed();
    return true;
}

void Database::close()
{
    if (!m_db)
        return;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Returns false so that callers can record an error and leave in one statement.
bool Database::fail(int code, const std::string& message)
{
    m_lastErrorCode = code;
    m_lastErrorMessage = message;
    return false;
}

// Must run before the failed statement is finalised or another call uses the connection, as either
// may replace the error read here.
bool Database::failFromConnection()
{
    return fail(sqlite3_extended_errcode(m_db), sqlite3_errmsg(m_db));
}

void Database::succeed()
{
    m_lastErrorCode = SQLITE_OK;
    m_lastErrorMessage.clear();
}

// Moves offset and nextArgument on for the next call. With two placeholders in the first statement
// and one in the second, three arguments are split as 0 and 1, then 2. The statement belongs to
// the caller even when this returns false.
bool Database::prepareNext(const std::string& sql, size_t& offset, const std::vector<nlohmann::json>& arguments,
                           size_t& nextArgument, sqlite3_stmt*& statement)
{
    statement = nullptr;
    const char* start = sql.c_str() + offset;
    const char* tail = nullptr;
    const int code = sqlite3_prepare_v2(m_db, start, static_cast<int>(sql.size() - offset), &statement, &tail);
    if (code != SQLITE_OK)
        return failFromConnection();
    offset = tail ? static_cast<size_t>(tail - sql.c_str()) : sql.size();
    if (!statement)
        return true; // only white space or comments were left
    const size_t count = static_cast<size_t>(sqlite3_bind_parameter_count(statement));
    // Checked before binding, because SQLite would silently treat an unbound parameter as NULL.
    if (nextArgument + count > arguments.size())
        return fail(SQLITE_RANGE, "too few arguments for the statement's parameters");
    // Surplus arguments are refused before the last statement runs, so nothing is written.
    const bool last = sql.find_first_not_of(" \t\r\n;", offset) == std::string::npos;
    if (last && nextArgument + count < arguments.size())
        return fail(SQLITE_RANGE, "more arguments than the statement has parameters");
    for (size_t index = 1; index <= count; ++index) {
        if (bindValue(statement, static_cast<int>(index), arguments[nextArgument++]) != SQLITE_OK)
            return failFromConnection();
    }
    return true;
}

bool Database::executeUpdate(const std::string& sql, const std::vector<nlohmann::json>& arguments)
{
    if (!m_db)
        return fail(SQLITE_MISUSE, "the database is not open");
    size_t offset = 0;
    size_t nextArgument = 0;
    while (offset < sql.size()) {
        StatementGuard guard;
        if (!prepareNext(sql, offset, arguments, nextArgument, guard.statement))
            return false;
        if (!guard.statement)
            break;
        int code;
        // Rows are discarded, but stepping goes on to the end so that a statement that returns
        // rows also completes.
        while ((code = sqlite3_step(guard.statement)) == SQLITE_ROW) {
        }
        // Statements that ran earlier in the same text keep their effect unless the caller opened
        // a transaction around them.
        if (code != SQLITE_DONE)
            return failFromConnection();
    }
    // Reached with arguments left over when, for example, the text holds no statement at all.
    if (nextArgument != arguments.size())
        return fail(SQLITE_RANGE, "more arguments than the statement has parameters");
    succeed();
    return true;
}

std::optional<std::vector<nlohmann::json>> Database::executeQuery(const std::string& sql,
                                                                  const std::vector<nlohmann::json>& arguments)
{
    if (!m_db) {
        fail(SQLITE_MISUSE, "the database is not open");
        return std::nullopt;
    }
    size_t offset = 0;
    size_t nextArgument = 0;
    StatementGuard guard;
    if (!prepareNext(sql, offset, arguments, nextArgument, guard.statement))
        return std::nullopt;
    if (!guard.statement) {
        fail(SQLITE_MISUSE, "no statement to query");
        return std::nullopt;
    }
    if (nextArgument != arguments.size()) {
        fail(SQLITE_RANGE, "more arguments than the statement has parameters");
        return std::nullopt;
    }
    {
        StatementGuard rest;
        size_t ignored = 0;
        // Compiles whatever follows the first statement without running it. White space or a
        // comment yields no statement and passes; a second statement is refused before the first
        // has run.
        if (!prepareNext(sql, offset, {}, ignored, rest.statement) || rest.statement) {
            fail(SQLITE_MISUSE, "a query takes one statement");
            return std::nullopt;
        }
    }

    std::vector<nlohmann::json> rows;
    const int columns = sqlite3_column_count(guard.statement);
    int code;
    while ((code = sqlite3_step(guard.statement)) == SQLITE_ROW) {
        nlohmann::json row = nlohmann::json::object();
        // Columns sharing a name collapse into one entry holding the rightmost value, so joins
        // need aliases to keep both.
        for (int column = 0; column < columns; ++column)
            row[sqlite3_column_name(guard.statement, column)] = columnValue(guard.statement, column);
        rows.push_back(std::move(row));
    }
    // An error midway drops the rows already read, so a caller never takes a partial result for a
    // whole one.
    if (code != SQLITE_DONE) {
        failFromConnection();
        return std::nullopt;
    }
    succeed();
    return rows;
}

bool Database::beginTransaction()
{
    // EXCLUSIVE takes the write lock at once, so a conflict with another connection shows up here
    // and not halfway through the work.
    return executeUpdate("BEGIN EXCLUSIVE TRANSACTION");
}

bool Database::commit()
{
    return executeUpdate("COMMIT TRANSACTION");
}

bool Database::rollback()
{
    return executeUpdate("ROLLBACK TRANSACTION");
}

bool Database::inTransaction() const
{
    // Autocommit is off only between BEGIN and its end, so this also notices a transaction that
    // SQLite rolled back by itself after an error.
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

long long Database::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Database::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

bool Database::tableExists(const std::string& table)
{
    const auto rows =
        executeQuery("SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)", {table});
    // False also when the query failed; the last error tells the two apart.
    return rows && !rows->empty();
}

std::string Database::quoteIdentifier(const std::string& name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        // The name a"b becomes "a""b", so an inner quote cannot end the identifier early.
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}
