/*
 * Builds SQL text together with a matching list of bound arguments, then runs both in a block
 * handed to the database queue. Reads pass through executeQuery and single-statement writes
 * through run; a failure comes back as an empty list or false, with the database's message logged
 * only in debug mode. The statement builders append to the caller's argument list as they write
 * each "?", so they must be called in the order in which their text appears in the statement.
 */
#include "common/QORDatabaseManager.h"

#include "NSBundle.h"
#include "NSFileManager.h"
#include "NSLog.h"

QORDatabaseManager& QORDatabaseManager::sharedManager()
{
    // Built on the first call, once even if several threads arrive together; the path is fixed
    // from then on.
    static QORDatabaseManager manager(NSFileManager::documentsDirectory() + "/" +
                                      NSBundle::mainBundle().objectForInfoDictionaryKey("CFBundleName") + ".sqlite");
    return manager;
}

QORDatabaseManager::QORDatabaseManager(const std::string& path) : m_queue(DatabaseQueue::databaseQueueWithPath(path)) {}

void QORDatabaseManager::logWithName(const std::string& name, const std::string& description) const
{
    if (m_debugModeEnabled)
        NSLog(name + ":" + description);
}

bool QORDatabaseManager::run(const char* failureName, const std::string& sql,
                             const std::vector<nlohmann::json>& arguments)
{
    // The block fills this local by reference, so the result is right only because inDatabase
    // returns after the block has run.
    bool result = false;
    m_queue->inDatabase([&](Database& db) {
        result = db.executeUpdate(sql, arguments);
        if (!result)
            logWithName(failureName, db.lastErrorMessage());
    });
    return result;
}

bool QORDatabaseManager::createTableWithTableName(const std::string& name, const std::string& detail)
{
    // An existing table makes this succeed without changing its columns. The detail text goes in
    // unquoted, so it must be valid SQL.
    return run("create table error",
               "create table if not exists " + Database::quoteIdentifier(name) + "(" + detail + ")", {});
}

bool QORDatabaseManager::isTableExist(const std::string& tableName)
{
    // Table names are case-insensitive in SQLite (createTable writes the class name in lower case).
    return !executeQuery("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE", {tableName})
                .empty();
}

bool QORDatabaseManager::executeUpdate(const std::string& sql, const std::vector<nlohmann::json>& arguments)
{
    return run("executeUpdate error", sql, arguments);
}

std::vector<nlohmann::json> QORDatabaseManager::executeQuery(const std::string& sql,
                                                             const std::vector<nlohmann::json>& arguments)
{
    std::vector<nlohmann::json> rows;
    m_queue->inDatabase([&](Database& db) {
        auto result = db.executeQuery(sql, arguments);
        // A failed query and one without matches both give an empty list; only the debug log tells
        // them apart.
        if (result)
            rows = std::move(*result);
        else
            logWithName("executeQuery error", db.lastErrorMessage());
    });
    return rows;
}

bool QORDatabaseManager::updateTable(const std::string& className, const nlohmann::json& set,
                                     const nlohmann::json& condition)
{
    std::vector<nlohmann::json> arguments;
    // Set values must be collected before condition values: setting age to 5 where id is 7 needs
    // the arguments 5, 7, since "set" comes first in the statement.
    const std::string assignments = dictionary2StrigWithComma(set, arguments);
    const std::string where = dictionary2StringWithAnd(condition, arguments);
    // Refusing an empty condition keeps a forgotten one from updating every row.
    if (assignments.empty() || where.empty()) {
        logWithName("update table error", "nothing to set or no condition");
        return false;
    }
    return run("update table error",
               "update " + Database::quoteIdentifier(className) + " set " + assignments + " where " + where, arguments);
}

std::string QORDatabaseManager::selectStatement(const std::string& className, const nlohmann::json& condition,
                                                std::vector<nlohmann::json>& arguments)
{
    std::string sql = "select * from " + Database::quoteIdentifier(className) + " ";
    const std::string where = dictionary2StringWithAnd(condition, arguments);
    // Unlike an update, a select without a condition is allowed and reads the whole table. The
    // trailing space lets a caller append "order by".
    if (!where.empty())
        sql += "where " + where + " ";
    return sql;
}

std::string QORDatabaseManager::dictionary2StrigWithComma(const nlohmann::json& dict,
                                                          std::vector<nlohmann::json>& arguments)
{
    return dictionary2StringWithSeparatorString(",", dict, arguments);
}

std::string QORDatabaseManager::dictionary2StringWithAnd(const nlohmann::json& dict,
                                                         std::vector<nlohmann::json>& arguments)
{
    return dictionary2StringWithSeparatorString(" and ", dict, arguments);
}

std::string QORDatabaseManager::dictionary2StringWithSeparatorString(const std::string& separator,
                                                                     const nlohmann::json& dict,
                                                                     std::vector<nlohmann::json>& arguments)
{
    std::vector<std::string> entries;
    // Anything but an object adds no entries and gives an empty text, which callers take as "no
    // condition".
    if (dict.is_object())
        for (auto it = dict.begin(); it != dict.end(); ++it) {
            // Name and value are added in the same pass, which keeps marks and arguments aligned.
            // A plain json object iterates by sorted key, so {"b":1,"a":2} gives a, b with
            // arguments 2, 1.
            entries.push_back(Database::quoteIdentifier(it.key()) + "=?");
            arguments.push_back(it.value());
        }
    return join(entries, separator);
}

std::string QORDatabaseManager::identifierList(const std::vector<std::string>& names, const std::string& separator)
{
    std::vector<std::string> quoted;
    for (const auto& name : names)
        quoted.push_back(Database::quoteIdentifier(name));
    return join(quoted, separator);
}

std::string QORDatabaseManager::join(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        // No separator before the first part, so an empty list joins to an empty text.
        if (i)
            text += separator;
        text += parts[i];
    }
    return text;
}
