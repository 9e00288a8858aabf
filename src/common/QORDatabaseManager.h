#pragma once

#include "DatabaseQueue.h"
#include "common/QORModelDescription.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Maps model classes onto tables of one local SQLite database: a table per class (named by the class),
// a column per declared property. Every value goes into a statement as a bound argument and every
// table or column name as a quoted identifier, so no value or name can change what a statement does.
class QORDatabaseManager {
public:
    // The one manager, on "<Documents>/<CFBundleName>.sqlite".
    static QORDatabaseManager& sharedManager();
    // A manager on a database file of its own (tests).
    explicit QORDatabaseManager(const std::string& path);

    const std::shared_ptr<DatabaseQueue>& queue() const { return m_queue; }
    bool isDebugModeEnabled() const { return m_debugModeEnabled; }
    void setDebugModeEnabled(bool enabled) { m_debugModeEnabled = enabled; }

    // Tables.
    template <QORModel T> bool createTable()
    {
        return createTableWithTableName(lowercase(T::className()), sqlStringFromClass<T>());
    }
    template <QORModel T> bool createTableWithClass(const std::vector<std::string>& primaryKeyNames)
    {
        return createTableWithClass<T>({}, primaryKeyNames);
    }
    template <QORModel T>
    bool createTableWithClass(const std::vector<std::string>& otherColumnNames,
                              const std::vector<std::string>& primaryKeyNames)
    {
        return createTableWithTableName(T::className(), sqlStringFromClass<T>(otherColumnNames) +
                                                            ", constraint default_constraint primary key(" +
                                                            identifierList(primaryKeyNames, ",") + ")");
    }
    // `detail` is the column list written by the caller's own code.
    bool createTableWithTableName(const std::string& name, const std::string& detail);
    template <QORModel T> bool dropTableWithClass()
    {
        return run("delete table error", "drop table " + Database::quoteIdentifier(T::className()), {});
    }
    bool isTableExist(const std::string& tableName);

    // Rows.
    template <QORModel T> bool insertModel(const T& model) { return insertModel(model, nlohmann::json::object()); }
    template <QORModel T> bool insertModel(const T& model, const nlohmann::json& extra)
    {
        std::vector<nlohmann::json> arguments;
        const std::string sql = insertSqlString(model, extra, arguments);
        return run("insert data error", sql, arguments);
    }
    // All in one transaction: the first failure rolls the whole batch back. True for an empty list.
    template <QORModel T> bool insertModelArray(const std::vector<T>& models)
    {
        bool result = true;
        m_queue->inTransaction([&](Database& db, bool& rollback) {
            for (const auto& model : models) {
                std::vector<nlohmann::json> arguments;
                const std::string sql = insertSqlString(model, nlohmann::json::object(), arguments);
                result = db.executeUpdate(sql, arguments);
                if (!result) {
                    logWithName("insert data error", db.lastErrorMessage());
                    rollback = true;
                    return;
                }
            }
        });
        return result;
    }
    template <QORModel T> std::vector<T> selectAllRecord()
    {
        return executeQuery<T>("select * from " + Database::quoteIdentifier(T::className()), {});
    }
    template <QORModel T> std::vector<T> selectRecordWithClass(const nlohmann::json& condition)
    {
        std::vector<nlohmann::json> arguments;
        return executeQuery<T>(selectStatement(T::className(), condition, arguments), arguments);
    }
    template <QORModel T>
    std::vector<T> selectRecordWithClass(const nlohmann::json& condition, const std::string& orderBy, bool descending)
    {
        std::vector<nlohmann::json> arguments;
        const std::string sql = selectStatement(T::className(), condition, arguments) + "order by " +
                                Database::quoteIdentifier(orderBy) + (descending ? " desc " : " asc ");
        return executeQuery<T>(sql, arguments);
    }
    // "set" and "condition" map column names to values; an empty condition matches nothing (fails).
    template <QORModel T> bool updateTableWithClass(const nlohmann::json& set, const nlohmann::json& condition)
    {
        return updateTable(T::className(), set, condition);
    }
    template <QORModel T> bool updateTableWithModel(const T& model, const nlohmann::json& condition)
    {
        return updateTable(T::className(), nlohmann::json(NSObjectQOR::propertyListWithValue(model, true)), condition);
    }
    template <QORModel T> bool deleteAllRecord()
    {
        return run("clear table record error", "delete from " + Database::quoteIdentifier(T::className()), {});
    }
    template <QORModel T> bool deleteRecordFromTable(const nlohmann::json& condition)
    {
        std::vector<nlohmann::json> arguments;
        const std::string where = dictionary2StringWithAnd(condition, arguments);
        if (where.empty())
            return false;
        return run("delete table error", "delete from " + Database::quoteIdentifier(T::className()) + " where " + where,
                   arguments);
    }
    // A trigger "keepNew" that keeps only the first `count` rows in the column's order after each insert.
    template <QORModel T> bool addKeepNewTriggerToTable(long count, const std::string& column, bool descending)
    {
        const std::string table = Database::quoteIdentifier(T::className());
        const std::string name = Database::quoteIdentifier(column);
        const std::string sql = "create trigger keepNew after insert on " + table + " begin delete from " + table +
                                " where " + name + " not in (select " + name + " from " + table + " order by " + name +
                                (descending ? " desc" : " asc") + " limit 0," + std::to_string(count) + "); end";
        return run("add trigger error", sql, {});
    }

    // Raw statements, with every value bound.
    bool executeUpdate(const std::string& sql, const std::vector<nlohmann::json>& arguments);
    std::vector<nlohmann::json> executeQuery(const std::string& sql, const std::vector<nlohmann::json>& arguments);
    template <QORModel T>
    std::vector<T> executeQuery(const std::string& sql, const std::vector<nlohmann::json>& arguments)
    {
        std::vector<T> models;
        for (const auto& row : executeQuery(sql, arguments)) {
            T model{};
            T::fieldTable().setValues(model, row);
            models.push_back(std::move(model));
        }
        return models;
    }

    // Statement parts.
    template <QORModel T> std::string sqlStringFromClass() { return sqlStringFromClass<T>({}); }
    // Each property as "<quoted name> <affinity>" (extra names typed "text"), joined by ",".
    template <QORModel T> std::string sqlStringFromClass(const std::vector<std::string>& otherColumnNames)
    {
        std::vector<std::string> columns;
        const auto types = NSObjectQOR::propertyListWithType<T>();
        for (auto it = types.begin(); it != types.end(); ++it) {
            std::string column = Database::quoteIdentifier(it.key());
            if (it->is_string())
                if (auto affinity = QORDatabaseManagerDataTypeAffinity::affinityType(it->template get<std::string>()))
                    column += " " + *affinity;
            columns.push_back(std::move(column));
        }
        for (const auto& name : otherColumnNames)
            columns.push_back(Database::quoteIdentifier(name) + " text");
        return join(columns, ",");
    }
    // A dictionary's entries as "<quoted name>=?" joined by ",", " and " or the separator; the values
    // are appended to `arguments` in the same order.
    static std::string dictionary2StrigWithComma(const nlohmann::json& dict, std::vector<nlohmann::json>& arguments);
    static std::string dictionary2StringWithAnd(const nlohmann::json& dict, std::vector<nlohmann::json>& arguments);
    static std::string dictionary2StringWithSeparatorString(const std::string& separator, const nlohmann::json& dict,
                                                            std::vector<nlohmann::json>& arguments);
    // The insert statement of a model (and extra entries); its values go to `arguments`.
    template <QORModel T>
    std::string insertSqlString(const T& model, const nlohmann::json& extra, std::vector<nlohmann::json>& arguments)
    {
        std::vector<std::string> names;
        for (const auto& field : T::fieldTable().fields()) {
            names.push_back(Database::quoteIdentifier(field.name));
            arguments.push_back(field.get(model));
        }
        if (extra.is_object())
            for (auto it = extra.begin(); it != extra.end(); ++it) {
                names.push_back(Database::quoteIdentifier(it.key()));
                arguments.push_back(it.value());
            }
        const std::vector<std::string> marks(names.size(), "?");
        return "insert into " + Database::quoteIdentifier(T::className()) + "(" + join(names, ",") + ") values(" +
               join(marks, ",") + ")";
    }

    void logWithName(const std::string& name, const std::string& description) const;

private:
    bool run(const char* failureName, const std::string& sql, const std::vector<nlohmann::json>& arguments);
    bool updateTable(const std::string& className, const nlohmann::json& set, const nlohmann::json& condition);
    static std::string selectStatement(const std::string& className, const nlohmann::json& condition,
                                       std::vector<nlohmann::json>& arguments);
    static std::string identifierList(const std::vector<std::string>& names, const std::string& separator);
    static std::string join(const std::vector<std::string>& parts, const std::string& separator);
    static std::string lowercase(std::string text)
    {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    }

    std::shared_ptr<DatabaseQueue> m_queue;
    bool m_debugModeEnabled = false;
};
