/*
 * Keeps two flat lists of JSON records, policy holders and insured persons, and ties each record
 * to its user by a "userid" field stamped on the way in. Seeding flattens tables keyed by user
 * into these lists, and lookups then scan them linearly. The list getters hand out copies, while
 * the single-person lookups and addPerson give access to the stored record itself. Saving and
 * loading carry both lists whole, stamps included.
 */
#include "PeopleStore.h"

#include "SandboxPersonNames.h"
#include "SandboxState.h"
#include "SandboxText.h"
#include "SandboxValidation.h"

#include <algorithm>

using nlohmann::json;

namespace {

// Whether a person's certificate number is `docNo`, both in their kept forms.
bool sameNumber(const json& person, const std::string& docNo)
{
    return SandboxPersonNames::keptNumber(sandboxText(person, "docNo")) == SandboxPersonNames::keptNumber(docNo);
}

} // namespace

void PeopleStore::seed(const json& people)
{
    // Tested first because value() throws on JSON that is not an object; such data leaves both
    // lists as they were.
    if (!people.is_object())
        return;
    // Named locals keep the tables alive during the loops, since items() only refers to the object
    // it walks.
    const json holders = people.value("holders", json::object());
    const json insured = people.value("insured", json::object());
    for (const auto& [userId, holder] : holders.items()) {
        json record = holder;
        record["userid"] = userId;
        m_holders.push_back(record);
    }
    for (const auto& [userId, persons] : insured.items())
        for (const auto& person : persons) {
            json record = person;
            record["userid"] = userId;
            m_insured.push_back(record);
        }
}

std::vector<json> PeopleStore::holdersOf(const std::string& userId) const
{
    std::vector<json> found;
    for (const auto& holder : m_holders)
        if (holder["userid"] == userId)
            found.push_back(holder);
    return found;
}

void PeopleStore::rememberHolder(const std::string& userId, json holder)
{
    m_holders.erase(std::remove_if(m_holders.begin(), m_holders.end(),
                                   [&userId](const json& record) { return record["userid"] == userId; }),
                    m_holders.end());
    holder["userid"] = userId;
    m_holders.push_back(std::move(holder));
}

std::vector<json> PeopleStore::personsOf(const std::string& userId) const
{
    std::vector<json> found;
    for (const auto& person : m_insured)
        if (person["userid"] == userId)
            found.push_back(person);
    return found;
}

// The pointer leads into the list, so edits through it are kept. Use it before the next add or
// remove, which can move the records.
json* PeopleStore::person(const std::string& userId, const std::string& personId)
{
    for (auto& person : m_insured)
        if (person["userid"] == userId && sandboxText(person, "id") == personId)
            return &person;
    return nullptr;
}

const json* PeopleStore::personWithId(const std::string& personId) const
{
    for (const auto& person : m_insured)
        if (sandboxText(person, "id") == personId)
            return &person;
    return nullptr;
}

// Only this user's persons are compared, so two users may each have a person with the same number.
bool PeopleStore::hasDocument(const std::string& userId, const std::string& docNo) const
{
    return std::any_of(m_insured.begin(), m_insured.end(),
                       [&](const json& person) { return person["userid"] == userId && sameNumber(person, docNo); });
}

json* PeopleStore::personWithDocument(const std::string& userId, const std::string& docNo)
{
    for (auto& person : m_insured)
        if (person["userid"] == userId && sameNumber(person, docNo))
            return &person;
    return nullptr;
}

json& PeopleStore::addPerson(const std::string& userId, json person)
{
    // Both fields overwrite whatever the caller sent, so a request can choose neither the owner
    // nor the id. The id is stored as a number, while the lookups compare its text.
    person["userid"] = userId;
    person["id"] = std::stoll(m_state.nextId());
    m_insured.push_back(std::move(person));
    return m_insured.back();
}

bool PeopleStore::removePerson(const std::string& userId, const std::string& personId)
{
    const auto before = m_insured.size();
    m_insured.erase(std::remove_if(m_insured.begin(), m_insured.end(),
                                   [&](const json& person) {
                                       return person["userid"] == userId && sandboxText(person, "id") == personId;
                                   }),
                    m_insured.end());
    return m_insured.size() != before;
}

std::optional<std::string> PeopleStore::personRefusal(const json& person, const std::string& today)
{
    if (auto refusal = SandboxValidation::personRefusal(
            sandboxText(person, "name"), SandboxValidation::insuredCertificate(sandboxText(person, "docType")),
            sandboxText(person, "docNo"), sandboxText(person, "birthDate"), today))
        return refusal;
    // The Latin name is optional: an empty one passes, a filled one must pass the text check
    // within the name length limit.
    const std::string latinName = sandboxText(person, "passportcode");
    if (!latinName.empty() && !SandboxValidation::isKeptText(latinName, SandboxValidation::kMostNameCharacters))
        return "姓名格式不正确";
    return std::nullopt;
}

json PeopleStore::save() const
{
    return {{"holders", m_holders}, {"insured", m_insured}};
}

// Replaces both lists instead of adding to them as seed does. Both keys must be present, because
// at() throws on a missing one.
void PeopleStore::load(const json& document)
{
    m_holders = document.at("holders");
    m_insured = document.at("insured");
}
