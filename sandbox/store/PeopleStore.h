#pragma once

#include "SandboxRows.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class SandboxState;

// The catalogue module's people: each user's stored policy holder {userid, policyholder,
// credentialstype, ...} and insured persons {userid, id, name, docType, docNo, birthDate, ...}: rows of
// the tables "holders" (by user id) and "insured" (by id).
class PeopleStore {
public:
    explicit PeopleStore(SandboxState& state) : m_state(state) {}

    // Its rows (see SandboxState::store), and the older layout's document.
    static constexpr const char* kStoreName = "people";
    static std::vector<SandboxTable> tables() { return {{"holders", "", {}, true}, {"insured", "userid", {"docNo"}}}; }
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const;
    std::optional<nlohmann::json> row(const std::string& table, const std::string& key) const;
    void loadRow(const std::string& table, const std::string& key, nlohmann::json body);
    void load(const nlohmann::json& document);

    // The sample holders and insured persons of data/catalogue/people.json (user id to records).
    void seed(const nlohmann::json& people);

    std::vector<nlohmann::json> holdersOf(const std::string& userId) const;
    // Makes `holder` the user's one stored holder.
    void rememberHolder(const std::string& userId, nlohmann::json holder);

    std::vector<nlohmann::json> personsOf(const std::string& userId) const;
    nlohmann::json* person(const std::string& userId, const std::string& personId);
    // Any user's insured person with this id (orders name their persons by id alone).
    const nlohmann::json* personWithId(const std::string& personId) const;
    bool hasDocument(const std::string& userId, const std::string& docNo) const;
    // The user's insured person with this certificate number, if any.
    nlohmann::json* personWithDocument(const std::string& userId, const std::string& docNo);
    // Keeps a new insured person of the user under a fresh numeric id.
    nlohmann::json& addPerson(const std::string& userId, nlohmann::json person);
    bool removePerson(const std::string& userId, const std::string& personId);

    // Why an insured person's record cannot be kept ("01" an identity card, whose number holds the
    // birth date), or nothing when it can.
    static std::optional<std::string> personRefusal(const nlohmann::json& person, const std::string& today);

private:
    // An insured person handed out for change: its row is compared at the commit.
    nlohmann::json* changing(nlohmann::json* person);
    // The places in m_insured of the user's insured persons, found again after a change of the list.
    const std::vector<size_t>& insuredOf(const std::string& userId) const;

    SandboxState& m_state;
    nlohmann::json m_holders = nlohmann::json::array();
    nlohmann::json m_insured = nlohmann::json::array();
    size_t m_version = 0; // of the list's order, raised when a person goes or the list is read anew
    // Readers beside one another build the index one at a time.
    mutable std::mutex m_insuredIndexMutex;
    mutable std::map<std::string, std::vector<size_t>> m_insuredByUser;
    mutable size_t m_insuredCount = 0;
    mutable size_t m_insuredVersion = 0;
};
