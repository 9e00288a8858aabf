#pragma once

#include "SandboxRows.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class SandboxReadView;
class SandboxState;

// The catalogue module's people: each user's stored policy holder {userid, policyholder,
// credentialstype, ...} and insured persons {userid, id, name, docType, docNo, birthDate, ...}: rows of
// the tables "holders" (by user id) and "insured" (by id), read one user at a time when that user's
// people are first needed.
class PeopleStore {
public:
    explicit PeopleStore(SandboxState& state) : m_state(state) {}

    // Its rows (see SandboxState::store).
    static constexpr const char* kStoreName = "people";
    static std::vector<SandboxTable> tables()
    {
        return {{"holders", "", {}, true, true}, {"insured", "userid", {"docNo"}, false, true}};
    }
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const;
    // The holder or insured person handed to `look` where it is held.
    void lookAtRow(const std::string& table, const std::string& key, const SandboxRowLook& look) const;

    // Drops the user's people from memory; they are read again when next needed.
    void forgetRowsOf(const std::string& table, const std::string& userId);

    // The sample holders and insured persons of data/catalogue/people.json (user id to records).
    void seed(const nlohmann::json& people);

    std::vector<nlohmann::json> holdersOf(const std::string& userId);
    // The user's rows of a table ("holders", "insured") as committed (see SandboxReadView), in order.
    static void eachCommitted(const SandboxReadView& view, const std::string& table, const std::string& userId,
                              const SandboxRowVisitor& each);
    // Makes `holder` the user's one stored holder.
    void rememberHolder(const std::string& userId, nlohmann::json holder);

    // How many insured persons the user keeps, counted without copying them.
    size_t personCount(const std::string& userId);
    // An insured person handed out for change: its row is compared at the commit.
    nlohmann::json* person(const std::string& userId, const std::string& personId);
    // An insured person only looked at: nothing is marked, so the commit neither writes nor compares it.
    const nlohmann::json* insuredPerson(const std::string& userId, const std::string& personId);
    bool hasDocument(const std::string& userId, const std::string& docNo);
    // The user's insured person with this certificate number, if any.
    nlohmann::json* personWithDocument(const std::string& userId, const std::string& docNo);
    // Keeps a new insured person of the user under a fresh numeric id.
    nlohmann::json& addPerson(const std::string& userId, nlohmann::json person);
    bool removePerson(const std::string& userId, const std::string& personId);

    // Why an insured person's record cannot be kept ("01" an identity card, whose number holds the
    // birth date), or nothing when it can.
    static std::optional<std::string> personRefusal(const nlohmann::json& person, const std::string& today);

private:
    // One user's people, as read: a list keeps each record in its place while others come and go.
    struct UserPeople {
        std::optional<nlohmann::json> holder;
        std::list<nlohmann::json> insured;
    };
    // Throws for a row of a table that is not the user's person (or holder) under its key.
    static void checkRow(const std::string& table, const std::string& key, const nlohmann::json& body,
                         const std::string& userId);
    // The user's people, their rows read from the store file on first use (all or none).
    UserPeople& peopleOf(const std::string& userId);
    // An insured person handed out for change: its row is compared at the commit.
    nlohmann::json* changing(nlohmann::json* person);
    void addInsured(const std::string& userId, nlohmann::json person);

    SandboxState& m_state;
    std::map<std::string, UserPeople> m_people;                  // the users whose rows were read
    std::unordered_map<std::string, std::string> m_userOfPerson; // an insured person's id to its user
};
