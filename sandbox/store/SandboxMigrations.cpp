#include "SandboxMigrations.h"

#include "SandboxDocumentLayout.h"
#include "SandboxLayoutRows.h"
#include "SandboxRows.h"
#include "SandboxStoreFile.h"
#include "SandboxUploads.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace {

using nlohmann::json;
using Row = SandboxLayoutRows::Row;

// 2 -> 3: a row of each electronic policy (its number), naming its order and user, for the links that
// name only the policy.
void policyRows(SandboxLayoutRows& rows)
{
    for (const auto& order : rows.rows("orders_orders")) {
        const json users = order.body.is_object() ? order.body.value("users", json()) : json();
        if (!users.is_array())
            continue;
        for (const auto& person : users)
            if (const std::string epolicyno = sandboxColumnText(person, "epolicyno"); !epolicyno.empty())
                rows.put("orders_policies",
                         {epolicyno, order.user, order.key, {{"policyNo", order.key}, {"userId", order.user}}});
    }
}

// The user a payment of layout 3 was made by: the owner of its first order, none when unknown.
std::string payerOf(SandboxLayoutRows& rows, const json& payment)
{
    const json numbers = payment.is_object() ? payment.value("policyNos", json()) : json();
    if (!numbers.is_array() || numbers.empty() || !numbers.front().is_string())
        return {};
    const bool trip = payment.value("trip", false);
    return rows.userOf(trip ? "tripOrders_orders" : "orders_orders", numbers.front().get<std::string>()).value_or("");
}

// 3 -> 4: accounts, payments, codes and password guesses found by their user.
void usersOfRows(SandboxLayoutRows& rows)
{
    for (const auto& account : rows.rows("accounts_users"))
        if (const std::string email = sandboxColumnText(account.body, "email"); !email.empty())
            rows.put("accounts_emails", {account.key, account.key, email, {{"email", email}}});
    for (auto payment : rows.rows("payments_payments")) {
        if (!payment.body.is_object())
            continue; // named when its user reads it
        if (!payment.body.contains("userId"))
            payment.body["userId"] = payerOf(rows, payment.body);
        payment.user = sandboxColumnText(payment.body, "userId");
        rows.put("payments_payments", payment);
    }
    for (const char* table : {"accounts_codes", "accounts_verified"})
        for (auto target : rows.rows(table)) {
            target.user = target.key;
            rows.put(table, target);
        }
    for (auto guess : rows.rows("accounts_passwordGuesses")) {
        // Its key is "<user id> <address>".
        guess.user = guess.key.substr(0, guess.key.find(' '));
        if (guess.body.is_object())
            guess.body["userId"] = guess.user;
        rows.put("accounts_passwordGuesses", guess);
    }
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// 4 -> 5: e-mail addresses compared and looked up in lower case.
void foldedEmails(SandboxLayoutRows& rows)
{
    for (auto email : rows.rows("accounts_emails")) {
        email.lookup = lowerCase(email.lookup);
        if (email.body.is_object())
            email.body["email"] = lowerCase(sandboxColumnText(email.body, "email"));
        rows.put("accounts_emails", email);
    }
}

// 5 -> 6: a record a row. Each user's wallet payments, refunds, points rows and messages, kept as one
// row per user ({"rows": [...], newest first}), become a row each under its id and its user, oldest
// first.
void recordRows(SandboxLayoutRows& rows)
{
    for (const auto& [table, userField] :
         {std::pair{"records_payments", "buyuserid"}, std::pair{"records_refunds", "buyuserid"},
          std::pair{"records_points", "userid"}, std::pair{"messages_messages", "userid"}}) {
        // A row of another shape is left as it is, to be named when it is read.
        std::vector<Row> records;
        std::vector<std::string> lists;
        for (const auto& list : rows.rows(table)) {
            const json kept = list.body.is_object() ? list.body.value("rows", json()) : json();
            if (!kept.is_array() ||
                !std::all_of(kept.begin(), kept.end(), [](const json& record) { return record.is_object(); }))
                continue;
            lists.push_back(list.key);
            for (size_t at = kept.size(); at-- > 0;) {
                json record = kept[at];
                if (sandboxColumnText(record, "id").empty())
                    record["id"] = list.key + "-" + std::to_string(at);
                record[userField] = list.key;
                records.push_back({sandboxColumnText(record, "id"), list.key, "", std::move(record)});
            }
        }
        for (const auto& key : lists)
            rows.remove(table, key);
        for (const auto& record : records)
            rows.put(table, record);
    }
}

// 6 -> 7: uploads read a user at a time. A file's record holds its size and when it lapses (0 kept for
// good), looked up by that, in place of whether and until when it is kept; one whose bytes were never
// written names no file and goes. A slot is kept under its user. The bytes of the files waiting before
// sign-in, and of all others (those of records no step can read among them), are a row.
void uploadRows(SandboxLayoutRows& rows)
{
    const std::map<std::string, size_t> sizes = rows.fileSizes();
    size_t all = 0, anonymous = 0;
    for (const auto& [path, size] : sizes)
        all += size;
    for (const auto& file : rows.rows("uploads_files")) {
        const auto size = sizes.find(file.key);
        if (size == sizes.end()) {
            rows.remove("uploads_files", file.key);
            continue;
        }
        const json& old = file.body;
        if (!old.is_object() || !old.value("kept", json()).is_boolean() ||
            !old.value("keptUntil", json()).is_number() || !old.value("storedAt", json()).is_number())
            continue;
        const double storedAt = old.at("storedAt").get<double>();
        const double expires =
            old.at("kept").get<bool>() ? old.at("keptUntil").get<double>() : storedAt + SandboxUploads::kPendingSeconds;
        json body = old;
        body.erase("kept");
        body.erase("keptUntil");
        body["size"] = size->second;
        body["expires"] = expires;
        if (expires > 0 && sandboxColumnText(old, "userId") == "0")
            anonymous += size->second;
        rows.put("uploads_files", {file.key, file.user, SandboxUploads::lapseText(expires), std::move(body)});
    }
    for (auto slot : rows.rows("uploads_slots")) {
        slot.user = slot.key.substr(0, slot.key.find('/'));
        if (slot.body.is_object())
            slot.body["userId"] = slot.user;
        rows.put("uploads_slots", slot);
    }
    rows.put("uploads_totals", {"bytes", "", "", {{"accounts", all - anonymous}, {"anonymous", anonymous}}});
}

// The step from each layout to the next, by the layout it starts from.
using Step = void (*)(SandboxLayoutRows&);
constexpr Step kSteps[] = {
    SandboxDocumentLayout::intoRows, policyRows, usersOfRows, foldedEmails, recordRows, uploadRows};
static_assert(std::size(kSteps) == SandboxStoreFile::kSchemaVersion - 1, "a step for each layout before this one");

} // namespace

bool SandboxMigrations::run(sqlite3* db, int from, std::string& error)
{
    SandboxLayoutRows rows(db);
    for (int layout = std::max(from, 1); layout < SandboxStoreFile::kSchemaVersion; ++layout) {
        try {
            kSteps[layout - 1](rows);
        } catch (const std::exception& failure) {
            error = "its layout " + std::to_string(layout) + " cannot be brought to layout " +
                    std::to_string(layout + 1) + ": " + failure.what();
            return false;
        }
    }
    return true;
}
