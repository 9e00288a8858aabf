/*
 * Keeps each user's policy holder (at most one) and insured persons in memory, as JSON records
 * grouped by user. Nearly every lookup and edit goes through peopleOf, which reads a user's rows
 * on first use and then answers from memory. Edits mark their row through m_state.changed, while
 * eachRow and lookAtRow show the held records by table and key. A second map from person id to
 * user lets a row be found by its key alone, so it has to change together with the lists.
 */
#include "PeopleStore.h"

#include "SandboxPersonNames.h"
#include "SandboxReadView.h"
#include "SandboxState.h"
#include "SandboxText.h"
#include "SandboxValidation.h"

#include <algorithm>

using nlohmann::json;

namespace {

// Whether a person's certificate number is `docNo`, both in their kept forms.
bool sameNumber(const json& person, const std::string& docNo)
{
    // Both sides are brought to the kept form here, so two spellings that reduce to the same form
    // count as one document.
    return SandboxPersonNames::keptNumber(sandboxText(person, "docNo")) == SandboxPersonNames::keptNumber(docNo);
}

} // namespace

// Expects "holders" as one record per user id and "insured" as a list per user id; a missing part
// counts as empty. The user id from the key overwrites any "userid" in the record. A user seeded
// here has an entry in m_people, so peopleOf will not read that user's rows afterwards.
void PeopleStore::seed(const json& people)
{
    if (!people.is_object())
        return;
    const json holders = people.value("holders", json::object());
    const json insured = people.value("insured", json::object());
    for (const auto& [userId, holder] : holders.items()) {
        json record = holder;
        record["userid"] = userId;
        m_people[userId].holder = std::move(record);
    }
    for (const auto& [userId, persons] : insured.items())
        for (const auto& person : persons) {
            json record = person;
            record["userid"] = userId;
            addInsured(userId, std::move(record));
        }
}

void PeopleStore::addInsured(const std::string& userId, json person)
{
    m_userOfPerson[sandboxText(person, "id")] = userId;
    m_people[userId].insured.push_back(std::move(person));
}

// An entry in m_people means the user's rows were read, even when there were none.
PeopleStore::UserPeople& PeopleStore::peopleOf(const std::string& userId)
{
    if (const auto found = m_people.find(userId); found != m_people.end())
        return found->second;
    // Rows are gathered before the entry is made: if checkRow throws on one of them, nothing is
    // kept and the next call reads again, instead of finding a half-filled user.
    std::vector<std::pair<std::string, json>> rows;
    for (const char* table : {"holders", "insured"})
        m_state.readRowsOf(kStoreName, table, userId, [&](const std::string& key, json&& body) {
            checkRow(table, key, body, userId);
            rows.emplace_back(table, std::move(body));
        });
    UserPeople& own = m_people[userId];
    for (auto& [table, body] : rows)
        if (table == "holders")
            own.holder = std::move(body);
        else
            addInsured(userId, std::move(body));
    return own;
}

// A holder's key is its user id, an insured person's is its own id. For user "7", a holder must be
// under key "7", and a person with id 12 under key "12" with "userid" "7".
void PeopleStore::checkRow(const std::string& table, const std::string& key, const json& body,
                           const std::string& userId)
{
    if (!body.is_object() || sandboxText(body, table == "holders" ? "userid" : "id") != key ||
        sandboxText(body, "userid") != userId)
        throw std::runtime_error("a person is an object with its key, kept under its own user");
}

// Reads through the view and leaves the records in memory untouched, with the same check as
// peopleOf.
void PeopleStore::eachCommitted(const SandboxReadView& view, const std::string& table, const std::string& userId,
                                const SandboxRowVisitor& each)
{
    view.rowsOf(kStoreName, table, userId, [&](const std::string& key, const json& body) {
        checkRow(table, key, body, userId);
        each(key, body);
    });
}

// Drops holder and insured persons together, whichever table is named, since peopleOf reads both
// at once.
void PeopleStore::forgetRowsOf(const std::string&, const std::string& userId)
{
    const auto own = m_people.find(userId);
    if (own == m_people.end())
        return;
    // The ids come from the list, so the index is cleared before the list goes.
    for (const auto& person : own->second.insured)
        m_userOfPerson.erase(sandboxText(person, "id"));
    m_people.erase(own);
}

std::vector<json> PeopleStore::holdersOf(const std::string& userId)
{
    const auto& holder = peopleOf(userId).holder;
    return holder ? std::vector<json>{*holder} : std::vector<json>{};
}

void PeopleStore::rememberHolder(const std::string& userId, json holder)
{
    holder["userid"] = userId;
    // Going through peopleOf first loads the insured persons; an entry made for the holder alone
    // would pass for a user already read.
    peopleOf(userId).holder = std::move(holder);
    m_state.changed(kStoreName, "holders", userId);
}

size_t PeopleStore::personCount(const std::string& userId)
{
    return peopleOf(userId).insured.size();
}

// For callers that will edit the record: it is marked as changed even if they then leave it alone.
// insuredPerson finds it without marking.
json* PeopleStore::person(const std::string& userId, const std::string& personId)
{
    // The store's own record, held as a non-const one.
    const json* found = insuredPerson(userId, personId);
    return found ? changing(const_cast<json*>(found)) : nullptr;
}

const json* PeopleStore::insuredPerson(const std::string& userId, const std::string& personId)
{
    for (const auto& person : peopleOf(userId).insured)
        if (sandboxKeyIs(person, "id", personId))
            return &person;
    return nullptr;
}

bool PeopleStore::hasDocument(const std::string& userId, const std::string& docNo)
{
    const auto& own = peopleOf(userId).insured;
    return std::any_of(own.begin(), own.end(), [&](const json& person) { return sameNumber(person, docNo); });
}

json* PeopleStore::personWithDocument(const std::string& userId, const std::string& docNo)
{
    for (auto& person : peopleOf(userId).insured)
        if (sameNumber(person, docNo))
            return changing(&person);
    return nullptr;
}

json& PeopleStore::addPerson(const std::string& userId, json person)
{
    auto& own = peopleOf(userId).insured;
    person["userid"] = userId;
    // The id is stored as a number, while the index and row keys use its text. Any "id" the caller
    // passed is replaced.
    person["id"] = std::stoll(m_state.nextId());
    m_userOfPerson[sandboxText(person, "id")] = userId;
    own.push_back(std::move(person));
    return *changing(&own.back());
}

bool PeopleStore::removePerson(const std::string& userId, const std::string& personId)
{
    auto& own = peopleOf(userId).insured;
    const auto found =
        std::find_if(own.begin(), own.end(), [&](const json& person) { return sandboxKeyIs(person, "id", personId); });
    if (found == own.end())
        return false;
    m_state.changed(kStoreName, "insured", personId);
    // With the id out of the index, lookAtRow answers null for this key.
    m_userOfPerson.erase(personId);
    own.erase(found);
    return true;
}

std::optional<std::string> PeopleStore::personRefusal(const json& person, const std::string& today)
{
    if (auto refusal = SandboxValidation::personRefusal(
            sandboxText(person, "name"), SandboxValidation::insuredCertificate(sandboxText(person, "docType")),
            sandboxText(person, "docNo"), sandboxText(person, "birthDate"), today))
        return refusal;
    // The Latin name is optional: empty passes, and it is checked only after the main fields were
    // accepted.
    const std::string latinName = sandboxText(person, "passportcode");
    if (!latinName.empty() && !SandboxValidation::isKeptText(latinName, SandboxValidation::kMostNameCharacters))
        return "姓名格式不正确";
    return std::nullopt;
}

json* PeopleStore::changing(json* person)
{
    m_state.changed(kStoreName, "insured", sandboxText(*person, "id"));
    return person;
}

// Visits just the users held in memory; it reads no rows.
void PeopleStore::eachRow(const std::string& table, const SandboxRowVisitor& visit) const
{
    for (const auto& [userId, own] : m_people) {
        if (table == "holders" && own.holder)
            visit(userId, *own.holder);
        if (table == "insured")
            for (const auto& person : own.insured)
                visit(sandboxText(person, "id"), person);
    }
}

void PeopleStore::lookAtRow(const std::string& table, const std::string& key, const SandboxRowLook& look) const
{
    if (table == "holders") {
        const auto own = m_people.find(key);
        return look(own == m_people.end() || !own->second.holder ? nullptr : &*own->second.holder);
    }
    const auto user = m_userOfPerson.find(key);
    if (user == m_userOfPerson.end())
        return look(nullptr);
    // The index and the user's entry are filled and dropped together, so at() finds the user.
    for (const auto& person : m_people.at(user->second).insured)
        if (sandboxKeyIs(person, "id", key))
            return look(&person);
    look(nullptr);
}
