#include "OrderStore.h"

#include "AccountStore.h"
#include "CatalogueStore.h"
#include "JSONParsing.h"
#include "OrderPremium.h"
#include "PeopleStore.h"
#include "PolicyLinks.h"
#include "RecordStore.h"
#include "SandboxClock.h"
#include "SandboxJSONText.h"
#include "SandboxPurchaseRules.h"
#include "SandboxState.h"
#include "SandboxText.h"
#include "SandboxValidation.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

namespace {

using nlohmann::json;

// A record of texts read from `source`: each key of `keys` as the source's text of the same key.
// Built in place: nlohmann's braced lists copy every value they hold.
json textsOf(const json& source, std::initializer_list<const char*> keys)
{
    json record = json::object();
    for (const char* key : keys)
        record[key] = sandboxText(source, key);
    return record;
}

json planRecord(const json& plan)
{
    json record = textsOf(plan, {"id", "productid", "sort", "declaration", "rationtype", "productplan",
                                 "srartdateisoptional", "purchasetype", "agerange"});
    const json& timecosts = sandboxField(plan, "timecosts");
    record["timecosts"] = timecosts.is_null() ? json::array() : timecosts;
    return record;
}

// The product's part of a detail record.
void fillProduct(json& order, const json& product)
{
    for (const char* key : {"productspecialty", "producttypeid", "productsubtypeid", "producttypename", "productimage",
                            "productclause", "notice", "reserved1", "reserved3"})
        order[key] = sandboxText(product, key);
    order["productId"] = sandboxText(product, "id");
    order["productName"] = sandboxText(product, "productname");
    order["sales"] = sandboxText(product, "productsales");
}

// An electronic policy number: its prefix, then digits a stranger cannot guess (the anonymous policy
// check answers a holder's name and document number for it).
std::string electronicPolicyNumber()
{
    return "EP" + SandboxState::randomDigits(16);
}

json insuredRecord(SandboxState& sandbox, const json& person, PolicyState state, const std::string& price,
                   const std::string& baseURL)
{
    std::string epolicyno = OrderStates::isIssued(state) ? electronicPolicyNumber() : "";
    json record = textsOf(person, {"id", "name", "docType", "docNo", "birthDate", "phoneNo", "passportcode"});
    record["price"] = price;
    record["epolicyurl"] = epolicyno.empty() ? "" : policyDocumentURL(sandbox, baseURL, epolicyno);
    record["epolicyno"] = std::move(epolicyno);
    OrderStates::set(record, "policystatus", state);
    // "0": the person's policy was surrendered (not one that failed to issue).
    record["surrenderby"] = OrderStates::isSurrendered(state) ? "0" : "";
    return record;
}

json customerRecord(const json& holder)
{
    json record = json::object();
    const std::string type = sandboxText(holder, "customtype");
    record["customerType"] = type.empty() ? "1" : type;
    record["customerName"] = sandboxText(holder, "policyholder");
    record["docType"] = sandboxText(holder, "credentialstype");
    record["docNo"] = sandboxText(holder, "credentialsno");
    record["email"] = sandboxText(holder, "email");
    record["birthDate"] = sandboxText(holder, "birthdate");
    record["phoneNo"] = sandboxText(holder, "policyholderphone");
    for (const char* key : {"customerFlag", "postCode", "sex"})
        record[key] = "";
    return record;
}

// A user's own sample entry of a table by user id, or the traveller's ("1").
const json& sampleOf(const json& byUser, const std::string& userId)
{
    const json& own = sandboxField(byUser, userId.c_str());
    return own.is_null() ? sandboxField(byUser, "1") : own;
}

// Each person's premium of one copy of `plan` for these persons and days, in cents, by the server's
// own pricing; nothing when the plan does not admit them.
std::optional<std::vector<int64_t>> samplePremiums(const json& plan, const std::vector<json>& persons,
                                                   const std::string& start, const std::string& end)
{
    auto premiums = personPremiums(plan, persons, "1", start, end);
    if (auto* cents = std::get_if<std::vector<int64_t>>(&premiums))
        return std::move(*cents);
    return std::nullopt;
}

// What a sample order is made of: a plan of a product on sale, a period one of the plan's fee tiers
// admits, and persons its age rules admit, priced by the server's own rules.
struct SampleChoice {
    const json* product = nullptr;
    const json* plan = nullptr;
    int days = 0;
    std::vector<const json*> persons;
    std::vector<int64_t> premiums; // each person's, in cents
};

// The first choice from `first` on of a period of at most `mostDays` days from day `start`.
std::optional<SampleChoice> chooseSample(const json& products, size_t first, const json& insured, size_t wanted,
                                         const SandboxClock& clock, int start, int mostDays, const std::string& role)
{
    for (size_t k = 0; k < products.size(); ++k) {
        const json& product = products[(first + k) % products.size()];
        const json& plans = sandboxField(product, "productplans");
        if (sandboxText(product, "ispurchasable") == "0" || !plans.is_array() ||
            SandboxPurchaseRules::refusal(role, true, sandboxText(product, "producttypeid")))
            continue;
        for (const auto& plan : plans) {
            // A week where a tier admits one, else each tier's shortest period.
            std::vector<int> periods = {7};
            for (const auto& tier : sandboxField(plan, "timecosts"))
                periods.push_back(static_cast<int>(sandboxWholeNumber(sandboxField(tier, "insurancemindays"))));
            for (const int days : periods) {
                if (days < 1 || days > mostDays)
                    continue;
                const std::string from = clock.date(start), to = clock.date(start + days - 1);
                // The first persons wanted, or, when the rules refuse one of them, those they admit.
                SampleChoice choice{&product, &plan, days, {}, {}};
                std::vector<json> persons;
                for (const auto& person : insured)
                    if (persons.size() < wanted) {
                        persons.push_back(person);
                        choice.persons.push_back(&person);
                    }
                auto premiums = samplePremiums(plan, persons, from, to);
                if (!premiums) {
                    persons.clear();
                    choice.persons.clear();
                    for (const auto& person : insured)
                        if (persons.size() < wanted && samplePremiums(plan, {person}, from, to)) {
                            persons.push_back(person);
                            choice.persons.push_back(&person);
                        }
                    premiums = persons.empty() ? std::nullopt : samplePremiums(plan, persons, from, to);
                }
                if (premiums) {
                    choice.premiums = std::move(*premiums);
                    return choice;
                }
            }
        }
    }
    return std::nullopt;
}

// Each insured person's own premium of an order, in cents, by the premium rules with the order's plan,
// copies and period. An order the rules do not price at its premium (one of no known plan) is shared
// evenly, the first person taking what does not divide.
std::vector<int64_t> ownPremiums(SandboxState& state, const json& order, const std::vector<json>& persons)
{
    const int64_t total = sandboxCents(sandboxText(order, "price")).value_or(0);
    if (const json* plan = state.store<CatalogueStore>().plan(sandboxText(order, "productPlanId"))) {
        const auto priced = personPremiums(*plan, persons, sandboxText(order, "count"), sandboxText(order, "startDate"),
                                           sandboxText(order, "endDate"));
        if (const auto* cents = std::get_if<std::vector<int64_t>>(&priced);
            cents && std::accumulate(cents->begin(), cents->end(), int64_t{0}) == total)
            return *cents;
    }
    const auto count = static_cast<int64_t>(persons.size());
    std::vector<int64_t> shares;
    for (int64_t p = 0; p < count; ++p)
        shares.push_back(total / count + (p == 0 ? total % count : 0));
    return shares;
}

// The days of a sample order, from the day it was seeded, that agree with its state. Unpaid ones were
// made two days ago for cover from next week. Paid ones were bought a month apart, the i-th
// 30 * (i + 1) + 2 days ago, as the wallet's rows of them read: those being issued or issued start
// later; one in force started today; one surrendered went the day before its cover would have begun;
// one ended is over, its period no longer than the days since it started.
struct SampleDays {
    int start;    // the first day of cover
    int bought;   // the day it was made and, when paid, paid
    int mostDays; // the longest period that agrees with its state
};

SampleDays sampleDays(PolicyState state, int i)
{
    constexpr int kAnyPeriod = 366;
    const int monthsAgo = -30 * (i + 1);
    switch (state) {
    case PolicyState::Unpaid:
        return {3 + i, -2, kAnyPeriod};
    case PolicyState::BeingIssued:
    case PolicyState::Issued:
        return {3 + i, monthsAgo - 2, kAnyPeriod};
    case PolicyState::InForce:
        return {0, monthsAgo - 2, kAnyPeriod};
    case PolicyState::Surrendered:
    case PolicyState::EndedAfterSurrender:
        return {monthsAgo + 2, monthsAgo - 2, kAnyPeriod};
    case PolicyState::Ended:
        return {monthsAgo, monthsAgo - 2, -monthsAgo};
    default:
        return {monthsAgo, monthsAgo - 2, kAnyPeriod};
    }
}

// Throws for an order row of the wrong shape.
} // namespace

void OrderStore::checkRow(const std::string& key, const json& body, const std::string& userId)
{
    if (!body.is_object() || sandboxText(body, "policyNo") != key ||
        (body.contains("users") && !body.at("users").is_array()))
        throw std::runtime_error("an order is an object with its number and a list of persons");
    if (!userId.empty() && sandboxText(body, "userId") != userId)
        throw std::runtime_error("an order is kept under its own user");
}

void OrderStore::seed(const std::string& baseURL)
{
    // Built now, so that a reader of the committed rows finds them from the first request.
    buildSamples(Samples{baseURL, m_state.clock().now()});
}

json* OrderStore::changing(json* order)
{
    if (!order)
        return order;
    const std::string number = sandboxText(*order, "policyNo");
    m_digests.erase(number);
    m_state.changed(kStoreName, "orders", number);
    if (const auto users = order->find("users"); users != order->end() && users->is_array())
        for (const auto& person : *users)
            if (const std::string epolicyno = sandboxText(person, "epolicyno"); !epolicyno.empty())
                m_state.changed(kStoreName, "policies", epolicyno);
    return order;
}

void OrderStore::index(const json& order, const std::string& userId)
{
    const std::string number = sandboxText(order, "policyNo");
    m_ownerOf[number] = userId;
    if (const auto users = order.find("users"); users != order.end() && users->is_array())
        for (const auto& person : *users)
            if (const std::string epolicyno = sandboxText(person, "epolicyno"); !epolicyno.empty())
                m_policyOf[epolicyno] = number;
}

void OrderStore::forgetRowsOf(const std::string&, const std::string& userId)
{
    const auto own = m_byUser.find(userId);
    if (own == m_byUser.end())
        return;
    for (const auto& order : own->second.list)
        unindex(order);
    m_byUser.erase(own);
}

void OrderStore::unindex(const json& order)
{
    m_digests.erase(sandboxText(order, "policyNo"));
    m_ownerOf.erase(sandboxText(order, "policyNo"));
    if (const auto users = order.find("users"); users != order.end() && users->is_array())
        for (const auto& person : *users)
            m_policyOf.erase(sandboxText(person, "epolicyno"));
}

void OrderStore::buildWaitingSamples()
{
    if (!m_samples)
        return;
    const Samples samples = std::move(*m_samples);
    m_samples.reset();
    m_state.changed(kStoreName, "samples", "samples");
    buildSamples(samples);
}

OrderStore::UserOrders& OrderStore::userOrders(const std::string& userId)
{
    buildWaitingSamples();
    auto found = m_byUser.find(userId);
    if (found == m_byUser.end()) {
        // Oldest first in the file; the list keeps them newest first.
        json list = json::array();
        m_state.readRowsOf(kStoreName, "orders", userId, [&](const std::string& key, json&& body) {
            checkRow(key, body, userId);
            list.push_back(std::move(body));
        });
        // Its electronic policies' rows too: a change of them is then compared with what the file
        // holds in memory, not read from the file while the state is held.
        m_state.readRowsOf(kStoreName, "policies", userId, [](const std::string&, const json&) {});
        auto& rows = list.get_ref<json::array_t&>();
        std::reverse(rows.begin(), rows.end());
        for (const auto& order : rows)
            index(order, userId);
        found = m_byUser.emplace(userId, UserOrders{std::move(list), {}}).first;
    }
    followToday(found->second);
    return found->second;
}

const json& OrderStore::ofUser(const std::string& userId)
{
    return userOrders(userId).list;
}

json OrderStore::all()
{
    buildWaitingSamples();
    for (const auto& userId : m_state.usersOf(kStoreName, "orders"))
        userOrders(userId);
    json every = json::array();
    for (auto& [userId, orders] : m_byUser)
        for (const auto& order : userOrders(userId).list)
            every.push_back(order);
    return every;
}

void OrderStore::followToday(UserOrders& orders)
{
    // States change only when the day does: a new order is moved as it is issued.
    const std::string today = m_state.clock().today();
    if (today == orders.followedDay)
        return;
    orders.followedDay = today;
    for (auto& order : orders.list)
        followToday(order);
}

void OrderStore::followToday(json& order)
{
    if (moveOn(order, m_state.clock().today()))
        changing(&order);
}

bool OrderStore::moveOn(json& order, const std::string& today)
{
    const std::string start = sandboxText(order, "startDate");
    const std::string end = sandboxText(order, "endDate");
    bool moved = false;
    const auto follow = [&](json& record, const char* key) {
        const auto current = OrderStates::policyState(record, key);
        if (current && OrderStates::onDay(*current, start, end, today) != *current) {
            OrderStates::set(record, key, OrderStates::onDay(*current, start, end, today));
            moved = true;
        }
    };
    follow(order, "state");
    if (auto users = order.find("users"); users != order.end() && users->is_array())
        for (auto& person : *users)
            follow(person, "policystatus");
    return moved;
}

void OrderStore::buildSamples(const Samples& samples)
{
    // Dated from the day they were seeded, whatever the day is now.
    SandboxClock clock;
    clock.setNow(samples.day);
    const std::string& baseURL = samples.baseURL;
    const json& products = m_state.data("catalogue/products");
    const json& people = m_state.data("catalogue/people");
    if (!products.is_array() || products.empty() || !people.is_object())
        return;
    using S = PolicyState;
    const std::vector<std::pair<S, int>> perState = {{S::Unpaid, 26},   {S::BeingIssued, 4},         {S::Issued, 6},
                                                     {S::InForce, 8},   {S::Surrendered, 12},        {S::Ended, 5},
                                                     {S::Cancelled, 3}, {S::EndedAfterSurrender, 12}};
    std::vector<json> built;
    int serial = 0;
    // The traveller, the tour guide and the approved company; a user without people of its own buys
    // for the traveller's. The samples are read in place: only the order records are built.
    for (const std::string userId : {"1", "2", "3"}) {
        const json* account = m_state.store<AccountStore>().account(userId);
        if (!account)
            continue;
        const json& holder = sampleOf(sandboxField(people, "holders"), userId);
        const json& insured = sampleOf(sandboxField(people, "insured"), userId);
        for (const auto& [orderState, count] : perState) {
            for (int i = 0; i < count; ++i, ++serial) {
                if (!insured.is_array() || insured.empty())
                    continue;
                const auto [start, bought, mostDays] = sampleDays(orderState, i);
                const size_t wanted = 1 + static_cast<size_t>(serial) % std::min<size_t>(3, insured.size());
                // An unpaid sample is one its user may pay under the purchase rules; paid ones are the
                // history the sample accounts came with.
                const std::string buyer = orderState == S::Unpaid ? sandboxText(*account, "role") : std::string();
                const auto choice = chooseSample(products, static_cast<size_t>(serial * 7), insured, wanted, clock,
                                                 start, mostDays, buyer);
                if (!choice)
                    continue;
                char number[32];
                std::snprintf(number, sizeof number, "TRXS%02d%04d", std::stoi(userId), serial);
                json order = json::object();
                order["policyNo"] = number;
                order["userId"] = userId;
                fillProduct(order, *choice->product);
                order["productplan"] = planRecord(*choice->plan);
                order["productPlanId"] = sandboxText(*choice->plan, "id");
                order["count"] = "1";
                OrderStates::set(order, "state", orderState);
                order["startDate"] = clock.date(start);
                order["endDate"] = clock.date(start + choice->days - 1);
                order["buyDate"] = clock.date(bought);
                order["customer"] = customerRecord(holder);
                order["noticePhone"] = sandboxText(holder, "policyholderphone");
                order["email"] = sandboxText(holder, "email");
                // The fields an order the form created keeps, so that a change rebuilds the same record.
                order["customType"] = sandboxText(order["customer"], "customerType");
                for (const auto& [key, holderKey] : {std::pair{"name", "customerName"},
                                                     {"docType", "docType"},
                                                     {"docNo", "docNo"},
                                                     {"birthDate", "birthDate"},
                                                     {"phoneNo", "phoneNo"}})
                    order[key] = sandboxText(order["customer"], holderKey);
                json ids = json::array();
                for (const json* person : choice->persons)
                    ids.push_back(sandboxText(*person, "id"));
                order["policyUserIdJson"] = ids.dump();
                // Each person with their own premium.
                json& users = order["users"] = json::array();
                int64_t cents = 0;
                for (size_t p = 0; p < choice->persons.size(); ++p) {
                    users.push_back(insuredRecord(m_state, *choice->persons[p], orderState,
                                                  sandboxYuan(choice->premiums[p]), baseURL));
                    cents += choice->premiums[p];
                }
                order["usersCount"] = std::to_string(choice->persons.size());
                order["price"] = sandboxYuan(cents);
                const bool issued = OrderStates::isIssued(orderState);
                order["epolicyno"] = issued ? users[0]["epolicyno"] : json("");
                order["epolicyurl"] = issued ? users[0]["epolicyurl"] : json("");
                order["reserved4"] = "退保后保障即时终止，保费将在3个工作日内原路退回。";
                order["trivalline"] = "";
                order["trivalno"] = "";
                order["random"] = "";
                recordSample(order, clock, bought, start);
                built.push_back(std::move(order));
            }
        }
    }
    // Newest first, as the lists show them.
    std::stable_sort(built.begin(), built.end(), [](const json& a, const json& b) {
        return sandboxText(a, "buyDate") > sandboxText(b, "buyDate");
    });
    for (auto& order : built) {
        const std::string userId = sandboxText(order, "userId");
        json& list = userOrders(userId).list;
        list.push_back(std::move(order));
        index(list.back(), userId);
        followToday(list.back());
    }
    // Written in the order of the lists, oldest first, so that they are read back in it.
    m_state.changedTable(kStoreName, "orders");
    m_state.changedTable(kStoreName, "policies");
}

// The wallet rows of a sample order, as paying and surrendering it would have left them: paid the day
// it was bought, refunded the day before its cover would have started.
void OrderStore::recordSample(const json& order, const SandboxClock& clock, int bought, int start)
{
    const auto state = OrderStates::policyState(order, "state");
    if (!state || !OrderStates::isIssued(*state))
        return;
    const std::string userId = sandboxText(order, "userId");
    const std::string number = sandboxText(order, "policyNo");
    const int64_t cents = sandboxCents(sandboxText(order, "price")).value_or(0);
    const auto millisOf = [&](int days) { return SandboxClock::noonOf(clock.date(days)).value_or(0) * 1000.0; };
    auto& records = m_state.store<RecordStore>();
    records.paid(userId, number, cents, millisOf(bought));
    if (OrderStates::isSurrendered(*state))
        records.refunded(userId, number, cents, millisOf(start - 1));
}

// Completes an order that the order form created (its request parameters) into a detail record.
void OrderStore::complete(json& order)
{
    if (order.contains("state"))
        return;
    // A new order is unpaid unless its request names another state.
    const std::string status = sandboxText(order, "status");
    OrderStates::set(order, "state",
                     status.empty() ? PolicyState::Unpaid
                                    : OrderStates::policyState(status).value_or(PolicyState::Unpaid));
    // The period in the server's one shape, the days alone ("yyyy-MM-dd"), as the samples have it.
    for (const char* key : {"startDate", "endDate"})
        order[key] = sandboxText(order, key).substr(0, 10);
    if (const json* product = m_state.store<CatalogueStore>().product(sandboxText(order, "productId"))) {
        fillProduct(order, *product);
        for (const auto& plan : sandboxField(*product, "productplans"))
            if (sandboxText(plan, "id") == sandboxText(order, "productPlanId"))
                order["productplan"] = planRecord(plan);
    }
    // The holder's telephone is its notice number when the form sent none (a company's order); a
    // company has no birth date.
    if (sandboxText(order, "phoneNo").empty() && !sandboxText(order, "noticePhone").empty())
        order["phoneNo"] = sandboxText(order, "noticePhone");
    if (SandboxValidation::isCompanyHolder(sandboxText(order, "customType")))
        order.erase("birthDate");
    order["customer"] = {
        {"customerType", sandboxText(order, "customType").empty() ? "1" : sandboxText(order, "customType")},
        {"customerName", sandboxText(order, "name")},
        {"docType", sandboxText(order, "docType")},
        {"docNo", sandboxText(order, "docNo")},
        {"email", sandboxText(order, "email")},
        {"birthDate", sandboxText(order, "birthDate")},
        {"phoneNo", sandboxText(order, "phoneNo")}};
    order["users"] = json::array();
    std::vector<json> persons;
    const json ids = JSONParsing::parse(sandboxText(order, "policyUserIdJson"));
    if (ids.is_array())
        for (const auto& id : ids)
            if (const json* person = m_state.store<PeopleStore>().insuredPerson(
                    sandboxText(order, "userId"), id.is_string() ? id.get<std::string>() : id.dump())) {
                order["users"].push_back(insuredRecord(m_state, *person, PolicyState::Unpaid, "", ""));
                persons.push_back(*person);
            }
    order["usersCount"] = std::to_string(order["users"].size());
    const auto premiums = ownPremiums(m_state, order, persons);
    for (size_t p = 0; p < persons.size(); ++p)
        order["users"][p]["price"] = sandboxYuan(premiums[p]);
    order["buyDate"] = m_state.clock().today();
    order["epolicyno"] = "";
    order["epolicyurl"] = "";
}

json* OrderStore::located(const std::string& policyNo)
{
    buildWaitingSamples();
    std::string owner;
    if (const auto known = m_ownerOf.find(policyNo); known != m_ownerOf.end())
        owner = known->second;
    else if (const auto user = m_state.userOfRow(kStoreName, "orders", policyNo); user && !m_byUser.count(*user))
        owner = *user; // kept, and its user's rows not read yet
    else
        return nullptr;
    for (auto& order : userOrders(owner).list)
        if (sandboxKeyIs(order, "policyNo", policyNo))
            return &order;
    return nullptr;
}

std::string OrderStore::digestOf(const json& order)
{
    const std::string number = sandboxText(order, "policyNo");
    if (const auto kept = m_digests.find(number); kept != m_digests.end())
        return kept->second;
    std::string digest = sandboxJSONDigest(order);
    m_digests.emplace(number, digest);
    return digest;
}

json* OrderStore::find(const std::string& policyNo)
{
    return changing(located(policyNo));
}

const json* OrderStore::order(const std::string& policyNo)
{
    return located(policyNo);
}

std::optional<std::pair<const json*, const json*>> OrderStore::findPolicy(const std::string& epolicyno)
{
    buildWaitingSamples();
    if (epolicyno.empty())
        return std::nullopt;
    if (!m_policyOf.count(epolicyno))
        if (const auto user = m_state.userOfRow(kStoreName, "policies", epolicyno); user && !m_byUser.count(*user))
            userOrders(*user);
    const auto number = m_policyOf.find(epolicyno);
    if (number == m_policyOf.end())
        return std::nullopt;
    const auto owner = m_ownerOf.find(number->second);
    if (owner == m_ownerOf.end())
        return std::nullopt;
    for (const auto& order : userOrders(owner->second).list) {
        if (!sandboxKeyIs(order, "policyNo", number->second) || !order.contains("users") ||
            !order.at("users").is_array())
            continue;
        for (const auto& person : order.at("users"))
            if (sandboxText(person, "epolicyno") == epolicyno)
                return std::make_pair(&order, &person);
    }
    return std::nullopt;
}

const json& OrderStore::add(json order)
{
    complete(order);
    const std::string userId = sandboxText(order, "userId");
    // Newest first, as the lists show them.
    json& list = userOrders(userId).list;
    // Moved into place: the JSON array's own insert copies the record whole.
    auto& orders = list.get_ref<json::array_t&>();
    orders.insert(orders.begin(), std::move(order));
    index(list.front(), userId);
    return *changing(&list.front());
}

void OrderStore::change(json& order, const json& fields)
{
    changing(&order);
    for (const auto& [key, value] : fields.items())
        order[key] = value;
    const json current = order.value("state", json());
    order.erase("state");
    complete(order);
    if (!current.is_null())
        order["state"] = current;
}

bool OrderStore::remove(const std::string& policyNo)
{
    if (!located(policyNo))
        return false;
    json& list = userOrders(m_ownerOf.at(policyNo)).list;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (sandboxKeyIs(*it, "policyNo", policyNo)) {
            changing(&*it);
            unindex(*it);
            list.erase(it);
            return true;
        }
    return false;
}

void OrderStore::issue(json& order, const std::string& baseURL)
{
    const std::string number = sandboxText(order, "policyNo");
    changing(&order);
    OrderStates::set(order, "state", PolicyState::Issued);
    for (auto& person : order["users"]) {
        OrderStates::set(person, "policystatus", PolicyState::Issued);
        person["epolicyno"] = electronicPolicyNumber();
        person["epolicyurl"] = policyDocumentURL(m_state, baseURL, sandboxText(person, "epolicyno"));
    }
    if (!order["users"].empty()) {
        order["epolicyno"] = order["users"][0]["epolicyno"];
        order["epolicyurl"] = order["users"][0]["epolicyurl"];
    }
    followToday(order);
    const std::string userId = sandboxText(order, "userId");
    index(order, userId);
    changing(&order); // its electronic policies' rows too
    const int64_t cents = sandboxCents(sandboxText(order, "price")).value_or(0);
    auto& records = m_state.store<RecordStore>();
    records.paid(userId, number, cents);
    records.earn(userId, number, cents, sandboxText(order, "startDate"));
}

void OrderStore::surrender(json& order)
{
    changing(&order);
    OrderStates::set(order, "state", PolicyState::Surrendered);
    // What is refunded: the premium less the shares of persons surrendered before.
    int64_t cents = sandboxCents(sandboxText(order, "price")).value_or(0);
    for (auto& person : order["users"]) {
        if (OrderStates::policyState(person, "policystatus") == PolicyState::Surrendered)
            cents -= sandboxCents(sandboxText(person, "price")).value_or(0);
        surrenderPerson(person);
    }
    const std::string number = sandboxText(order, "policyNo");
    m_state.store<RecordStore>().refunded(sandboxText(order, "userId"), number, cents);
    m_state.store<RecordStore>().takeBack(number, cents, true);
}

void OrderStore::surrenderPerson(json& person)
{
    OrderStates::set(person, "policystatus", PolicyState::Surrendered);
    person["surrenderby"] = "0"; // surrendered, not a policy that failed to issue
}

OrderStore::PolicySurrender OrderStore::surrenderPolicies(const std::string& userId,
                                                          const std::vector<std::string>& epolicynos)
{
    // The user's own insured persons of these numbers, on orders that are issued or in force; all
    // of them or none are surrendered.
    std::vector<std::pair<json*, json*>> named;
    for (const auto& epolicyno : epolicynos) {
        std::optional<std::pair<json*, json*>> found;
        for (auto& order : userOrders(userId).list) {
            if (!order.contains("users") || !order["users"].is_array())
                continue;
            for (auto& person : order["users"])
                if (!epolicyno.empty() && sandboxText(person, "epolicyno") == epolicyno)
                    found = std::make_pair(&order, &person);
        }
        if (!found)
            return PolicySurrender::NotFound;
        const auto state = OrderStates::policyState(*found->first, "state");
        const auto own = OrderStates::policyState(*found->second, "policystatus");
        if (own == PolicyState::Surrendered || (state && OrderStates::isSurrendered(*state)))
            return PolicySurrender::AlreadySurrendered;
        // Only a policy whose cover has not started: one in force or ended is refused with its text.
        if (own == PolicyState::InForce || own == PolicyState::Ended)
            return *own == PolicyState::InForce ? PolicySurrender::InForce : PolicySurrender::Ended;
        if (state != PolicyState::Issued)
            return PolicySurrender::NotFound;
        if (std::find(named.begin(), named.end(), *found) == named.end())
            named.push_back(*found);
    }
    if (named.empty())
        return PolicySurrender::NotFound;
    // Each order's surrendered persons are refunded in one row; an order whose last person goes is
    // surrendered as a whole.
    for (auto& order : userOrders(userId).list) {
        int64_t cents = 0;
        for (const auto& [owner, person] : named)
            if (owner == &order) {
                surrenderPerson(*person);
                cents += sandboxCents(sandboxText(*person, "price")).value_or(0);
            }
        bool touched = false;
        for (const auto& entry : named)
            touched = touched || entry.first == &order;
        if (!touched)
            continue;
        changing(&order);
        bool every = true;
        for (const auto& person : order["users"])
            every = every && OrderStates::policyState(person, "policystatus") == PolicyState::Surrendered;
        if (every)
            OrderStates::set(order, "state", PolicyState::Surrendered);
        const std::string number = sandboxText(order, "policyNo");
        if (cents > 0)
            m_state.store<RecordStore>().refunded(userId, number, cents);
        m_state.store<RecordStore>().takeBack(number, cents, every);
    }
    return PolicySurrender::Surrendered;
}

void OrderStore::eachRow(const std::string& table, const SandboxRowVisitor& visit) const
{
    if (table == "samples" && m_samples)
        visit("samples", {{"baseURL", m_samples->baseURL}, {"day", m_samples->day}});
    // Oldest first, as they were made: the lists keep them newest first.
    for (const auto& [userId, orders] : m_byUser)
        for (auto it = orders.list.rbegin(); it != orders.list.rend(); ++it) {
            if (table == "orders")
                visit(sandboxText(*it, "policyNo"), *it);
            if (table == "policies" && it->contains("users") && it->at("users").is_array())
                for (const auto& person : it->at("users"))
                    if (const std::string epolicyno = sandboxText(person, "epolicyno"); !epolicyno.empty())
                        visit(epolicyno, {{"policyNo", sandboxText(*it, "policyNo")}, {"userId", userId}});
        }
}

void OrderStore::lookAtRow(const std::string& table, const std::string& key, const SandboxRowLook& look) const
{
    if (table == "samples") {
        if (!m_samples)
            return look(nullptr);
        const json samples{{"baseURL", m_samples->baseURL}, {"day", m_samples->day}};
        return look(&samples);
    }
    const auto number = table == "policies" ? m_policyOf.find(key) : m_policyOf.end();
    const std::string policyNo = table == "policies" ? (number == m_policyOf.end() ? "" : number->second) : key;
    const auto owner = m_ownerOf.find(policyNo);
    if (owner == m_ownerOf.end())
        return look(nullptr);
    for (const auto& order : m_byUser.at(owner->second).list) {
        if (!sandboxKeyIs(order, "policyNo", policyNo))
            continue;
        if (table == "orders")
            return look(&order);
        for (const auto& person : sandboxField(order, "users"))
            if (sandboxText(person, "epolicyno") == key) {
                const json policy{{"policyNo", policyNo}, {"userId", owner->second}};
                return look(&policy);
            }
    }
    look(nullptr);
}

void OrderStore::loadRow(const std::string&, const std::string&, const json& body)
{
    // The one table read at the start: the orders and policies are read one user at a time.
    m_samples = Samples{body.at("baseURL").get<std::string>(), body.at("day").get<double>()};
}
