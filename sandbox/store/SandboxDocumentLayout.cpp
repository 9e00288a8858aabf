/*
 * Converts a file that keeps each store as one JSON document into one that keeps a row per record.
 * intoRows reads the documents, finds the function for each by its name and lets it write rows
 * through a Splitter, which derives the table, key, user and lookup value. The old table is
 * dropped only after every document has been handled, so a failure on the way leaves the drop
 * undone.
 */
#include "SandboxDocumentLayout.h"

#include "SandboxLayoutRows.h"
#include "SandboxRows.h"
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using Row = SandboxLayoutRows::Row;

// Writes the rows of one store's document, as layout 2 kept them.
class Splitter {
public:
    Splitter(SandboxLayoutRows& rows, std::string store) : m_rows(rows), m_store(std::move(store)) {}

    // A row whose user is the body's field `userField` (the key itself when "=key") and whose
    // looked-up value is the body's `lookupFields`, joined by "/".
    void put(const std::string& table, const std::string& key, const json& body, const std::string& userField = "",
             const std::vector<std::string>& lookupFields = {})
    {
        Row row{key, userField == "=key" ? key : sandboxColumnText(body, userField), "", body};
        // The separator is added only after some text: a flight number and a date give
        // "CA123/2024-05-01", while an empty first field gives the date without a leading slash.
        for (const auto& field : lookupFields) {
            if (!row.lookup.empty())
                row.lookup += '/';
            row.lookup += sandboxColumnText(body, field);
        }
        // The store's name keeps equal table names apart: "payments" of records becomes
        // "records_payments", that of the payments store "payments_payments".
        m_rows.put(m_store + "_" + table, row);
    }
    // Each record of a list under its field `keyField`, in the order given.
    void putEach(const std::string& table, const json& list, const std::string& keyField,
                 const std::string& userField = "", const std::vector<std::string>& lookupFields = {})
    {
        for (const auto& record : list)
            put(table, sandboxColumnText(record, keyField), record, userField, lookupFields);
    }
    // The same, the list's last record first (lists kept newest first, rows oldest first).
    void putEachReversed(const std::string& table, const json& list, const std::string& keyField,
                         const std::string& userField = "", const std::vector<std::string>& lookupFields = {})
    {
        // A list kept as 3, 2, 1 is written as 1, 2, 3, so the order of writing follows age.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            put(table, sandboxColumnText(*it, keyField), *it, userField, lookupFields);
    }
    // Each value of an object under its name, wrapped as {field: value} (as it is when no field).
    void putEachValue(const std::string& table, const json& object, const std::string& field,
                      const std::string& userField = "")
    {
        // With field "at", an entry "T1": 100 becomes the key T1 with the body {"at": 100}. The
        // wrapping turns plain numbers and lists into objects.
        for (const auto& [key, value] : object.items())
            put(table, key, field.empty() ? value : json{{field, value}}, userField);
    }

private:
    SandboxLayoutRows& m_rows;
    std::string m_store;
};

void accounts(Splitter& rows, const json& document)
{
    rows.putEach("users", document.at("users"), "id", "id", {"telephone"});
    // One user can have an identity on several platforms, so the key joins both; the openid allows
    // a search from the other side.
    for (const auto& identity : document.at("social"))
        rows.put("social", sandboxColumnText(identity, "userId") + "/" + sandboxColumnText(identity, "platform"),
                 identity, "userId", {"openid"});
    rows.putEach("codes", document.at("codes"), "target");
    // The list holds bare addresses, so each serves as the key and is wrapped to give the row a
    // body.
    for (const auto& email : document.at("verified"))
        rows.put("verified", email.get<std::string>(), {{"email", email}});
    rows.putEachValue("passwordGuesses", document.at("passwordGuesses"), "", "=key");
    // The number is stored in the body and as the lookup value, so a row can be found by user or
    // by number. A value that is not text throws here and is reported by intoRows.
    for (const auto& [userId, telephone] : document.at("contactNumbers").items())
        rows.put("contactNumbers", userId, {{"telephone", telephone.get<std::string>()}}, "=key", {"telephone"});
}

void orders(Splitter& rows, const json& document)
{
    rows.putEachReversed("orders", document.at("orders"), "policyNo", "userId", {"productId"});
    // A null means there are no samples and writes no row; otherwise just these two fields are
    // carried over.
    if (const json& samples = document.at("samples"); !samples.is_null())
        rows.put("samples", "samples", {{"baseURL", samples.at("baseURL")}, {"day", samples.at("day")}});
}

void records(Splitter& rows, const json& document)
{
    // These hold one list per user, and the list stays whole in a single row instead of becoming a
    // row per entry.
    for (const char* table : {"payments", "refunds", "points"})
        for (const auto& [userId, list] : document.at(table).items())
            rows.put(table, userId, {{"rows", list}}, "=key");
    // The user is taken from the body here, because the key is not the user's id as it is in the
    // tables above.
    rows.putEachValue("earnings", document.at("earnings"), "", "userId");
    rows.putEachValue("paidAt", document.at("paidAt"), "at");
    rows.putEachValue("owed", document.at("owed"), "points", "=key");
}

// The lookup value joins flight number and date, so orders can be found by the two together.
void tripOrders(Splitter& rows, const json& document)
{
    // An order a newer one replaced was the same booking: only the newer one is kept.
    for (const auto& order : document.at("orders"))
        if (!order.contains("replacedBy"))
            rows.put("orders", sandboxColumnText(order, "id"), order, "userid", {"flightnumber", "date"});
}

void uploads(Splitter& rows, const json& document)
{
    // Copied, not referenced, because the path moves out of the body into the key and the document
    // itself is const. The path is taken as a string of its own before the erase destroys the
    // original.
    for (json file : document.at("files")) {
        const std::string path = file.at("path").get<std::string>();
        file.erase("path");
        rows.put("files", path, file, "userId", {"address"});
    }
    // Looking up by path finds the slots that hold a given file.
    for (const auto& [slot, path] : document.at("slots").items())
        rows.put("slots", slot, {{"path", path}}, "", {"path"});
}

// Each store of layout 1 by its document's name.
const std::map<std::string, std::function<void(Splitter&, const json&)>>& splitters()
{
    // Built on the first call and shared afterwards. The names must equal those in the documents
    // table, since a document without an entry here is skipped.
    static const std::map<std::string, std::function<void(Splitter&, const json&)>> all = {
        {"accounts", accounts},
        {"orders", orders},
        {"records", records},
        {"tripOrders", tripOrders},
        {"uploads", uploads},
        {"catalogue",
         [](Splitter& rows, const json& document) {
             // The typed get makes a value of the wrong kind throw during the conversion instead
             // of being carried into the row.
             rows.put("settings", "productCount", {{"count", document.at("productCount").get<size_t>()}});
             rows.putEach("favorites", document.at("favorites"), "collectionId", "userId", {"productId"});
         }},
        {"messages",
         [](Splitter& rows, const json& document) {
             rows.putEachValue("messages", document.at("messages"), "rows", "=key");
             // Single values of a store become rows of its "settings" table, each under its own
             // name.
             rows.put("settings", "lastId", {{"value", document.at("lastId").get<long long>()}});
             rows.put("settings", "key", {{"value", document.at("key").get<std::string>()}});
         }},
        {"payments",
         [](Splitter& rows, const json& document) { rows.putEach("payments", document, "tradeNo", "", {"channel"}); }},
        {"people",
         [](Splitter& rows, const json& document) {
             rows.putEach("holders", document.at("holders"), "userid", "userid");
             rows.putEach("insured", document.at("insured"), "id", "userid", {"docNo"});
         }},
        {"profiles",
         [](Splitter& rows, const json& document) { rows.putEach("certificates", document, "userId", "userId"); }},
        {"profileProofs", [](Splitter& rows, const json& document) { rows.putEachValue("proofs", document, "at"); }},
        {"rewards",
         [](Splitter& rows, const json& document) {
             // These rows have the shape RewardStore loads: goods under their id, the rules
             // wrapped in one row, and guides under the user's id.
             rows.putEach("goods", document.at("goods"), "id");
             rows.put("rules", "rules", {{"rules", document.at("rules")}});
             rows.putEachValue("guides", document.at("guides"), "", "=key");
         }},
        {"limits", [](Splitter& rows, const json& document) { rows.putEachValue("uses", document, "uses"); }},
        {"sessions",
         [](Splitter& rows, const json& document) { rows.putEachValue("sessions", document, "", "userId"); }},
        {"commonInfo",
         [](Splitter& rows, const json& document) {
             rows.putEachReversed("travellers", document.at("travellers"), "id", "userid");
             rows.putEachReversed("addresses", document.at("addresses"), "id", "userid");
             rows.put("settings", "lastId", {{"value", document.at("lastId").get<long>()}});
         }},
        {"userCentre",
         [](Splitter& rows, const json& document) {
             rows.putEachValue("happiness", document.at("happiness"), "", "=key");
             const json& feedback = document.at("feedback");
             // Feedback is keyed by its position in the list: "0", "1" and so on. The keys are
             // text, so "10" sorts before "2".
             for (size_t at = 0; at < feedback.size(); ++at)
                 rows.put("feedback", std::to_string(at), feedback.at(at), "userId");
         }},
        // The counter and "today", rows of the state's own table.
        {"state",
         [](Splitter& rows, const json& document) {
             // Without a counter in the document no row is written, whereas "today" always gets
             // one, holding null when the document has none.
             if (document.contains("nextId"))
                 rows.put("values", "nextId", {{"value", document.at("nextId").get<int64_t>()}});
             rows.put("values", "today", {{"value", document.value("today", json())}});
         }},
    };
    return all;
}

} // namespace

void SandboxDocumentLayout::intoRows(SandboxLayoutRows& rows)
{
    // Also makes a repeated call harmless, as the table is gone after the first conversion.
    if (!rows.has("documents"))
        return;
    // Read whole before any row is written.
    const auto documents = rows.select("SELECT name, '', '', body FROM documents ORDER BY rowid", "documents");
    for (const auto& document : documents) {
        const std::string& name = document.key;
        const auto splitter = splitters().find(name);
        if (splitter == splitters().end())
            continue; // kept by no store: nothing of it is served
        Splitter split(rows, name);
        try {
            splitter->second(split, document.body);
        } catch (const std::exception& failure) {
            // The library's message tells what was wrong with the JSON but not in which store, so
            // the name is added.
            throw std::runtime_error("its record of " + name + " does not hold what this build reads (" +
                                     failure.what() + ")");
        }
    }
    // Comes last because it also discards the documents that were skipped above.
    rows.run("DROP TABLE documents");
}
