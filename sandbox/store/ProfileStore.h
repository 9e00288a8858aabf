/*
 * Keeps at most one certificate record per user in memory, keyed by user id. certificateOf and
 * bindCertificate first have SandboxState read that user's row and mark the row changed, while
 * eachRow and row serve just what memory holds. A stored row comes in through loadRow, which
 * throws when the record's "userId" differs from its key.
 */
#pragma once

#include "SandboxState.h"
#include "SandboxText.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The tour guides' identity cards: rows of the table "certificates" by user id, read one user at a
// time when that user's card is first needed.
class ProfileStore {
public:
    using json = nlohmann::json;

    explicit ProfileStore(SandboxState& state) : m_state(state) {}

    static constexpr const char* kStoreName = "profiles";
    static std::vector<SandboxTable> tables() { return {{"certificates", "", {}, true, true}}; }
    void eachRow(const std::string&, const SandboxRowVisitor& visit) const
    {
        for (const auto& [userId, record] : m_certificates)
            visit(userId, record);
    }
    std::optional<json> row(const std::string&, const std::string& key) const
    {
        const auto found = m_certificates.find(key);
        return found == m_certificates.end() ? std::nullopt : std::optional(found->second);
    }
    static void checkRow(const std::string& key, const json& body)
    {
        if (!body.is_object() || sandboxText(body, "userId") != key)
            throw std::runtime_error("a certificate is an object with its user id");
    }
    void loadRow(const std::string&, const std::string& key, const json& body)
    {
        checkRow(key, body);
        m_certificates[key] = body;
    }
    void forgetRowsOf(const std::string&, const std::string& userId) { m_certificates.erase(userId); }

    void seed(const json& data)
    {
        // Data without a "certificates" list seeds nothing; a later record of the same user
        // replaces the earlier one.
        for (const auto& record : data.value("certificates", json::array()))
            m_certificates[sandboxText(record, "userId")] = record;
    }
    json* certificateOf(const std::string& userId)
    {
        m_state.readUserRows(kStoreName, "certificates", userId);
        const auto found = m_certificates.find(userId);
        if (found == m_certificates.end())
            return nullptr;
        // The record is handed out for change, so its row is marked here, before the caller edits
        // it. The pointer holds until forgetRowsOf drops the user.
        m_state.changed(kStoreName, "certificates", userId);
        return &found->second;
    }
    void bindCertificate(const std::string& userId, json record)
    {
        m_state.readUserRows(kStoreName, "certificates", userId);
        m_state.changed(kStoreName, "certificates", userId);
        // Overwrites whatever user the record named, since checkRow refuses a row whose "userId"
        // is not its key.
        record["userId"] = userId;
        m_certificates[userId] = std::move(record);
    }

private:
    SandboxState& m_state;
    std::map<std::string, json> m_certificates; // by user, of the users read
};
