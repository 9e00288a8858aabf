/*
 * Keeps each user's messages in memory as JSON lists and exchanges them with the sandbox state as
 * table rows. Methods that act for one user go through own(), which has the state read that user's
 * rows before the list is used. Seeded, loaded and new messages all enter through keep(), which
 * updates the id index together with the list. add(), markRead() and remove() report each row they
 * touch to the state through changed(). The const readers row() and eachRow() see just the users
 * already in memory.
 */
#pragma once

#include "SandboxState.h"
#include "SandboxText.h"
#include "SandboxWholeNumber.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Every user's messages, newest first, in the shape the list sends them: rows of the tables "messages"
// (a row per message, by its id, under its user, read one user at a time when that user's messages are
// first needed) and "settings" (the last id and the push service's
// key).
class MessageStore {
public:
    using json = nlohmann::json;

    explicit MessageStore(SandboxState& state) : m_state(state) {}

    static constexpr const char* kStoreName = "messages";
    static std::vector<SandboxTable> tables()
    {
        return {{"messages", "userid", {}, false, true}, {"settings", "", {}}};
    }
    // The reverse walk pairs with loadRow(), which puts each message at the top: a list 3, 2, 1 is
    // visited as 1, 2, 3, and loading in that order gives 3, 2, 1 again.
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const
    {
        if (table == "settings") {
            visit("lastId", {{"value", m_lastId}});
            visit("key", {{"value", m_key}});
        }
        // Oldest first, as they came.
        if (table == "messages")
            for (const auto& [userId, list] : m_messages)
                for (auto message = list.rbegin(); message != list.rend(); ++message)
                    visit(sandboxText(*message, "id"), *message);
    }
    std::optional<json> row(const std::string& table, const std::string& key) const
    {
        if (table == "settings")
            return sandboxRowAmong(*this, table, key);
        // The index names the user, so one list is searched instead of all of them. at() relies on
        // every indexed id having its user's list in m_messages; keep() and forgetRowsOf() change
        // the two together. A message whose user has not been read gives nothing here.
        const auto owner = m_ownerOf.find(key);
        if (owner != m_ownerOf.end())
            for (const auto& message : m_messages.at(owner->second))
                if (sandboxKeyIs(message, "id", key))
                    return message;
        return std::nullopt;
    }
    // Throws unless the body's own id equals the row's key and a user is named, since keep() files
    // the message by those two fields.
    static void checkMessage(const std::string& key, const json& body)
    {
        if (!body.is_object() || sandboxText(body, "id") != key || sandboxText(body, "userid").empty())
            throw std::runtime_error("a message is an object with its id and user");
    }
    void loadRow(const std::string& table, const std::string& key, const json& body)
    {
        // A settings row without "value", or with one of the wrong type, throws from the JSON
        // library; a settings key other than these two is ignored.
        if (table == "messages") {
            checkMessage(key, body);
            keep(sandboxText(body, "userid"), body, true);
        } else if (key == "lastId")
            m_lastId = body.at("value").get<long long>();
        else if (key == "key")
            m_key = body.at("value").get<std::string>();
    }
    // Drops a user's messages from memory alone: no change is reported, and m_lastId stays as it
    // is.
    void forgetRowsOf(const std::string& table, const std::string& userId)
    {
        const auto found = m_messages.find(userId);
        if (table != "messages" || found == m_messages.end())
            return;
        // The index entries go first, because their ids are read from the list that is erased
        // next.
        for (const auto& message : found->second)
            m_ownerOf.erase(sandboxText(message, "id"));
        m_messages.erase(found);
    }

    // Samples are appended in the order given, so the data must list each user's messages newest
    // first.
    void seed(const json& data, double now, const std::string& baseURL)
    {
        m_key = sandboxText(data.value("pushService", json::object()), "masterSecret");
        const json users = data.value("messages", json::object());
        for (const auto& [userId, list] : users.items()) {
            for (const auto& sample : list) {
                json message = sample;
                // These two fields describe the sample and are not part of a message; they are
                // still read below, from the untouched `sample`.
                message.erase("daysAgo");
                message.erase("page");
                message["userid"] = userId;
                message["enterpriseid"] = "";
                // `now` is in seconds and a day is 86400 of them: with now 1000000 and daysAgo 2,
                // the time is 827200 and the stored text "827200000". Without daysAgo the message
                // is dated now.
                message["pushdate"] = pushDate(now - sandboxNumber(sample.value("daysAgo", json(0))) * 86400);
                if (const std::string page = sandboxText(sample, "page"); !page.empty())
                    message["sharePage"] = baseURL + "/travonixweb/" + page;
                // Keeps the counter at the highest id seen, so that add() continues above it:
                // after ids 3, 8 and 5 the next is "9".
                m_lastId = std::max(m_lastId, sandboxWholeNumber(sandboxField(message, "id")));
                keep(userId, std::move(message), false);
            }
        }
    }

    // Whether every id names a message of the user.
    bool owns(const std::string& userId, const std::vector<std::string>& ids)
    {
        // An empty list of ids gives true, even for a user without messages; a single id missing
        // from this user's list gives false.
        const auto& list = own(userId);
        return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) {
            return std::any_of(list.begin(), list.end(),
                               [&](const json& message) { return sandboxText(message, "id") == id; });
        });
    }
    void remove(const std::string& userId, const std::vector<std::string>& ids)
    {
        // Ids that are not in this user's list are passed over without an error.
        auto& list = own(userId);
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const json& message) {
                                      const std::string id = sandboxText(message, "id");
                                      if (std::find(ids.begin(), ids.end(), id) == ids.end())
                                          return false;
                                      // The predicate runs once per message, so each removed one
                                      // is reported and unindexed once; `id` is a copy and
                                      // outlives the shifting of the list.
                                      m_state.changed(kStoreName, "messages", id);
                                      m_ownerOf.erase(id);
                                      return true;
                                  }),
                   list.end());
    }
    void markRead(const std::string& userId, const std::string& id)
    {
        // An id not in the list changes and reports nothing.
        for (auto& message : own(userId))
            if (sandboxText(message, "id") == id) {
                m_state.changed(kStoreName, "messages", id);
                message["isread"] = 1;
            }
    }
    // A new unread message at the top of the user's list; answers its id.
    std::string add(const std::string& userId, const std::string& text, double now)
    {
        // The user's older rows must be in before the new message: loaded rows also go to the top,
        // and would land above it if read later.
        own(userId);
        const std::string id = std::to_string(++m_lastId);
        m_state.changed(kStoreName, "messages", id);
        // The raised counter is a row of its own, reported too so that it is kept along with the
        // message.
        m_state.changed(kStoreName, "settings", "lastId");
        keep(userId,
             {{"id", id},
              {"messagemodelid", "push"},
              {"userid", userId},
              {"enterpriseid", ""},
              {"maintitle", "新消息"},
              {"subtitle", "推送"},
              {"pushcontent", text},
              {"pushdate", pushDate(now)},
              {"isread", 0}},
             true);
        return id;
    }
    long unreadCount(const std::string& userId)
    {
        const auto& list = own(userId);
        return static_cast<long>(std::count_if(list.begin(), list.end(), [](const json& message) {
            // A message without "isread" counts as unread.
            return sandboxWholeNumber(message.value("isread", json(0))) == 0;
        }));
    }
    const std::string& key() const { return m_key; }

private:
    // Whole milliseconds as text, rounded down: 1.5 seconds gives "1500".
    static std::string pushDate(double seconds)
    {
        return std::to_string(static_cast<long long>(std::floor(seconds * 1000)));
    }

    // The user's messages, read on first use.
    std::vector<json>& own(const std::string& userId)
    {
        m_state.readUserRows(kStoreName, "messages", userId);
        // Creates an empty list for a user without messages. The reference stays valid while other
        // users are added to the map, but not after forgetRowsOf() for this user.
        return m_messages[userId];
    }
    // A message of the user, at the top of its list (a newer one) or at the end (an older one).
    void keep(const std::string& userId, json message, bool newest)
    {
        // The id is read before the message is moved into the list below.
        m_ownerOf[sandboxText(message, "id")] = userId;
        auto& list = m_messages[userId];
        list.insert(newest ? list.begin() : list.end(), std::move(message));
    }

    // Held by reference: the state must outlive the store.
    SandboxState& m_state;
    std::map<std::string, std::vector<json>> m_messages;    // by user, newest first, of the users read
    std::unordered_map<std::string, std::string> m_ownerOf; // a message's id to its user
    // Removing messages does not lower it, so add() does not give a removed message's id again.
    long long m_lastId = 0;
    std::string m_key;
};
