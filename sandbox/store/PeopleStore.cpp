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
    if (!people.is_object())
        return;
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
            ++m_version;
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
    m_state.changed(kStoreName, "holders", userId);
}

const std::vector<size_t>& PeopleStore::insuredOf(const std::string& userId) const
{
    std::lock_guard lock(m_insuredIndexMutex);
    if (m_insuredCount != m_insured.size() || m_insuredVersion != m_version) {
        m_insuredByUser.clear();
        for (size_t at = 0; at < m_insured.size(); ++at)
            m_insuredByUser[sandboxText(m_insured[at], "userid")].push_back(at);
        m_insuredCount = m_insured.size();
        m_insuredVersion = m_version;
    }
    static const std::vector<size_t> none;
    const auto found = m_insuredByUser.find(userId);
    return found == m_insuredByUser.end() ? none : found->second;
}

std::vector<json> PeopleStore::personsOf(const std::string& userId) const
{
    std::vector<json> found;
    for (const size_t at : insuredOf(userId))
        found.push_back(m_insured[at]);
    return found;
}

json* PeopleStore::person(const std::string& userId, const std::string& personId)
{
    for (const size_t at : insuredOf(userId))
        if (sandboxText(m_insured[at], "id") == personId)
            return changing(&m_insured[at]);
    return nullptr;
}

const json* PeopleStore::personWithId(const std::string& personId) const
{
    for (const auto& person : m_insured)
        if (sandboxText(person, "id") == personId)
            return &person;
    return nullptr;
}

bool PeopleStore::hasDocument(const std::string& userId, const std::string& docNo) const
{
    const auto& own = insuredOf(userId);
    return std::any_of(own.begin(), own.end(), [&](size_t at) { return sameNumber(m_insured[at], docNo); });
}

json* PeopleStore::personWithDocument(const std::string& userId, const std::string& docNo)
{
    for (const size_t at : insuredOf(userId))
        if (sameNumber(m_insured[at], docNo))
            return changing(&m_insured[at]);
    return nullptr;
}

json& PeopleStore::addPerson(const std::string& userId, json person)
{
    person["userid"] = userId;
    person["id"] = std::stoll(m_state.nextId());
    m_insured.push_back(std::move(person));
    return *changing(&m_insured.back());
}

bool PeopleStore::removePerson(const std::string& userId, const std::string& personId)
{
    const auto before = m_insured.size();
    ++m_version;
    m_insured.erase(std::remove_if(m_insured.begin(), m_insured.end(),
                                   [&](const json& person) {
                                       if (person["userid"] != userId || sandboxText(person, "id") != personId)
                                           return false;
                                       m_state.changed(kStoreName, "insured", personId);
                                       return true;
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

void PeopleStore::eachRow(const std::string& table, const SandboxRowVisitor& visit) const
{
    if (table == "holders")
        for (const auto& holder : m_holders)
            visit(sandboxText(holder, "userid"), holder);
    if (table == "insured")
        for (const auto& person : m_insured)
            visit(sandboxText(person, "id"), person);
}

std::optional<json> PeopleStore::row(const std::string& table, const std::string& key) const
{
    const bool holders = table == "holders";
    for (const auto& record : holders ? m_holders : m_insured)
        if (sandboxKeyIs(record, holders ? "userid" : "id", key))
            return record;
    return std::nullopt;
}

void PeopleStore::loadRow(const std::string& table, const std::string& key, json body)
{
    if (!body.is_object() || sandboxText(body, table == "holders" ? "userid" : "id") != key)
        throw std::runtime_error("a person is an object with its key");
    (table == "holders" ? m_holders : m_insured).push_back(std::move(body));
}

void PeopleStore::load(const json& document)
{
    m_holders = document.at("holders");
    m_insured = document.at("insured");
    ++m_version;
}
