/*
 * Lists, shows, surrenders and deletes insurance orders, looks up the policy behind a scanned
 * code, and checks an order's premium against its plan. The handlers share the table
 * "insuranceOrders" and have the sample orders put there before they read it, which happens once
 * per state. Records from the order form pass through complete(), which myPolicy and
 * orderWithNumber call before they look at "state". The premium check uses no table: it works in
 * scaled integers on the plan and persons handed to it. The functions after it let other code
 * seed, complete and rebuild records by the same steps.
 */
#include "OrderRoutes.h"

#include "JSONParsing.h"
#include "PolicyDocuments.h"
#include "SandboxServer.h"
#include "SandboxText.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// Every order lives in the table "insuranceOrders" as the detail record that "/policy/policyDetial"
// answers ("policyNo", "state", "customer", "productplan", "users", ...) plus the owner "userId".
// Orders that the order form created hold its request parameters and "status"; they are completed
// into a detail record when first read.

namespace {

using nlohmann::json;

constexpr size_t kPageSize = 10;

std::string text(const json& record, const char* key)
{
    return sandboxText(record, key);
}

// Gives the day in the host's local time zone; a negative offset gives a past day.
std::string dateText(int daysFromToday)
{
    std::time_t when = std::time(nullptr) + static_cast<std::time_t>(daysFromToday) * 86400;
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return buffer;
}

// The states of each list tab: unpaid, paid (being issued, issued, in force, ended), surrendered.
bool inTab(const std::string& state, const std::string& tab)
{
    if (tab == "0")
        return state == "0";
    if (tab == "1")
        return state == "1" || state == "2" || state == "3" || state == "5" || state == "6";
    if (tab == "2")
        return state == "4" || state == "7";
    // An unknown tab matches no state, so myPolicy answers it with "no data" rather than with all
    // orders.
    return false;
}

// Copies a fixed choice of plan fields, so other fields of the catalogue do not reach the client.
// "timecosts" stays an array while the rest become texts.
json planRecord(const json& plan)
{
    json record = {{"id", text(plan, "id")},
                   {"productid", text(plan, "productid")},
                   {"sort", text(plan, "sort")},
                   {"declaration", text(plan, "declaration")},
                   {"rationtype", text(plan, "rationtype")},
                   {"productplan", text(plan, "productplan")},
                   {"srartdateisoptional", text(plan, "srartdateisoptional")},
                   {"purchasetype", text(plan, "purchasetype")},
                   {"agerange", text(plan, "agerange")},
                   {"timecosts", plan.value("timecosts", json::array())}};
    return record;
}

// Returns a pointer into the loaded catalogue data, not a copy, or null for an unknown id; callers
// read it at once and do not keep it.
const json* productWithId(SandboxState& state, const std::string& id)
{
    for (const auto& product : state.data("catalogue/products"))
        if (text(product, "id") == id)
            return &product;
    return nullptr;
}

// The product's part of a detail record.
void fillProduct(json& order, const json& product)
{
    // These keys have the same name on both sides; the three below are renamed, for example
    // "productname" to "productName". Values already in the order are overwritten.
    for (const char* key : {"productspecialty", "producttypeid", "productsubtypeid", "producttypename", "productimage",
                            "productclause", "notice", "reserved1", "reserved3"})
        order[key] = text(product, key);
    order["productId"] = text(product, "id");
    order["productName"] = text(product, "productname");
    order["sales"] = text(product, "productsales");
}

// Whether a person's policy exists yet (paid and issued states).
bool issued(const std::string& state)
{
    // The surrendered states "4" and "7" count as issued, so a surrendered policy keeps its number
    // and document link.
    return state != "0" && state != "1" && state != "6";
}

json insuredRecord(const json& person, const std::string& policyNo, size_t index, const std::string& state,
                   const std::string& price, const std::string& baseURL)
{
    // The number is built from the order number and the person's place, counted from 1: the first
    // person of order TRXS010000 gets "EPTRXS010000-1". Before issue it is empty, and the link
    // below is then empty too, so the two appear together.
    const std::string epolicyno = issued(state) ? "EP" + policyNo + "-" + std::to_string(index + 1) : "";
    return {{"id", text(person, "id")},
            {"name", text(person, "name")},
            {"docType", text(person, "docType")},
            {"docNo", text(person, "docNo")},
            {"birthDate", text(person, "birthDate")},
            {"phoneNo", text(person, "phoneNo")},
            {"passportcode", text(person, "passportcode")},
            {"price", price},
            {"epolicyno", epolicyno},
            {"epolicyurl", epolicyno.empty() ? "" : policyDocumentURL(baseURL, epolicyno)},
            {"policystatus", state},
            {"surrenderby", ""}};
}

json customerRecord(const json& holder)
{
    // Maps the stored holder's key names to those of the detail record; a holder without a
    // customer type counts as type "1". complete() fills the same main fields from an order's own
    // parameters.
    return {{"customerType", text(holder, "customtype").empty() ? "1" : text(holder, "customtype")},
            {"customerName", text(holder, "policyholder")},
            {"docType", text(holder, "credentialstype")},
            {"docNo", text(holder, "credentialsno")},
            {"email", text(holder, "email")},
            {"birthDate", text(holder, "birthdate")},
            {"phoneNo", text(holder, "policyholderphone")},
            {"customerFlag", ""},
            {"postCode", ""},
            {"sex", ""}};
}

// Writes exactly two decimals: 4.5 becomes "4.50".
std::string money(double yuan)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", yuan);
    return buffer;
}

// Sample orders for the sample users who may buy: every state, both product types, three pages a tab.
void ensureSeeded(SandboxState& state, const std::string& baseURL)
{
    // The marker has a table of its own, so deleting every order does not bring the samples back.
    // It is set before the sample data is checked, so seeding is not tried again when that data is
    // missing.
    json& marker = state.table("orders.seeded");
    if (!marker.empty())
        return;
    marker.push_back(true);
    const json& products = state.data("catalogue/products");
    const json& people = state.data("catalogue/people");
    if (!products.is_array() || products.empty() || !people.is_object())
        return;
    // The counts are chosen by tab, at ten orders a page: 26 unpaid, 4 + 6 + 8 + 5 + 3 = 26 paid
    // and 12 + 12 = 24 surrendered, which makes three pages each.
    const std::vector<std::pair<std::string, int>> perState = {{"0", 26}, {"1", 4}, {"2", 6}, {"3", 8},
                                                               {"4", 12}, {"5", 5}, {"6", 3}, {"7", 12}};
    // Runs on across users and states and also advances past skipped orders, so no two samples
    // share a number. One user takes 76 steps, so the second user's numbers begin at TRXS020076.
    int serial = 0;
    // The traveller, the tour guide and the approved company; a user without people of its own buys
    // for the traveller's.
    for (const std::string userId : {"1", "2", "3"}) {
        // Indexing a const object cannot add a missing key, so the people data must hold both
        // "holders" and "insured".
        const json holder = people["holders"].value(userId, people["holders"].value("1", json::object()));
        const json insured = people["insured"].value(userId, people["insured"].value("1", json::array()));
        for (const auto& [orderState, count] : perState) {
            for (int i = 0; i < count; ++i, ++serial) {
                // Steps through the catalogue by sevens so that neighbouring orders differ: ten
                // products would come up as 0, 7, 4, 1 and so on.
                const json& product = products[static_cast<size_t>(serial * 7) % products.size()];
                const json plans = product.value("productplans", json::array());
                // Also protects the lines below: plans[0] needs a plan, and the person count takes
                // a remainder by the number of insured persons, which must not be zero.
                if (plans.empty() || insured.empty())
                    continue;
                char number[32];
                std::snprintf(number, sizeof number, "TRXS%02d%04d", std::stoi(userId), serial);
                // Cycles through 1, 2 and 3 persons, or fewer when the user has fewer insured
                // persons, so the index p below stays in range.
                const size_t persons = 1 + static_cast<size_t>(serial) % std::min<size_t>(3, insured.size());
                // Gives five prices per person in turn, from 9.00 to 27.00 yuan in steps of 4.50.
                const double unit = 9.0 + (serial % 5) * 4.5;
                json order;
                order["policyNo"] = number;
                order["userId"] = userId;
                fillProduct(order, product);
                order["productplan"] = planRecord(plans[0]);
                order["count"] = "1";
                order["state"] = orderState;
                // Unpaid orders start 3, 4, 5 and more days from today; the others started 30, 60,
                // 90 and more days ago. Adding 6 for the end date gives seven days, as both end
                // days count.
                const int start = orderState == "0" ? 3 + i : -30 * (i + 1);
                order["startDate"] = dateText(start);
                order["endDate"] = dateText(start + 6);
                // Two days before the start, or two days before today if the start lies ahead, so
                // no sample is bought in the future: a start 30 days ago gives 32 days ago.
                order["buyDate"] = dateText(std::min(start, 0) - 2);
                order["customer"] = customerRecord(holder);
                order["noticePhone"] = text(holder, "policyholderphone");
                order["email"] = text(holder, "email");
                order["users"] = json::array();
                for (size_t p = 0; p < persons; ++p)
                    order["users"].push_back(insuredRecord(insured[p], number, p, orderState, money(unit), baseURL));
                order["usersCount"] = std::to_string(persons);
                order["price"] = money(unit * static_cast<double>(persons));
                // The order itself carries the number and link of its first insured person.
                order["epolicyno"] = issued(orderState) ? text(order["users"][0], "epolicyno") : "";
                order["epolicyurl"] = issued(orderState) ? text(order["users"][0], "epolicyurl") : "";
                order["reserved4"] = "退保后保障即时终止，保费将在3个工作日内原路退回。";
                order["trivalline"] = "";
                order["trivalno"] = "";
                order["random"] = "";
                state.table("insuranceOrders").push_back(std::move(order));
            }
        }
    }
}

// Completes an order that the order form created (its request parameters) into a detail record.
void complete(json& order, SandboxState& state)
{
    // "state" marks a finished record. A second call therefore changes nothing, which keeps a
    // later state such as a surrender from being reset.
    if (order.contains("state"))
        return;
    order["state"] = text(order, "status").empty() ? "0" : text(order, "status");
    // If the product is no longer in the catalogue, the product fields and the plan are left as
    // the order has them.
    if (const json* product = productWithId(state, text(order, "productId"))) {
        fillProduct(order, *product);
        for (const auto& plan : product->value("productplans", json::array()))
            if (text(plan, "id") == text(order, "productPlanId"))
                order["productplan"] = planRecord(plan);
    }
    order["customer"] = {{"customerType", text(order, "customType").empty() ? "1" : text(order, "customType")},
                         {"customerName", text(order, "name")},
                         {"docType", text(order, "docType")},
                         {"docNo", text(order, "docNo")},
                         {"email", text(order, "email")},
                         {"birthDate", text(order, "birthDate")},
                         {"phoneNo", text(order, "phoneNo")}};
    order["users"] = json::array();
    // "policyUserIdJson" holds a JSON array of insured-person ids; anything else leaves the order
    // without users.
    const json ids = JSONParsing::parse(text(order, "policyUserIdJson"));
    const json& people = state.table("catalogue.insured");
    // The outer loop runs over the ids, so the users keep the order of the request, and an id
    // without a record is left out. An id may be a text or a number: 12 is compared as "12". The
    // price is left empty here and filled in below.
    if (ids.is_array())
        for (const auto& id : ids)
            for (const auto& person : people)
                if (text(person, "id") == (id.is_string() ? id.get<std::string>() : id.dump()))
                    order["users"].push_back(
                        insuredRecord(person, text(order, "policyNo"), order["users"].size(), "0", "", ""));
    order["usersCount"] = std::to_string(order["users"].size());
    // Each person's share of the premium, in cents; the first takes what does not divide evenly.
    const long long total = std::llround(std::atof(text(order, "price").c_str()) * 100);
    const long long persons = static_cast<long long>(order["users"].size());
    // With no users the loop does not run, so there is no division by zero.
    for (long long p = 0; p < persons; ++p) {
        const long long share = total / persons + (p == 0 ? total % persons : 0);
        order["users"][static_cast<size_t>(p)]["price"] = money(static_cast<double>(share) / 100);
    }
    // The purchase date is the day on which the record is completed.
    order["buyDate"] = dateText(0);
    order["epolicyno"] = "";
    order["epolicyurl"] = "";
}

// Returns a pointer into the table, with the record completed first. Adding or erasing orders may
// invalidate it, so it must be used before the table changes.
json* orderWithNumber(SandboxState& state, const std::string& policyNo, const std::string& baseURL)
{
    ensureSeeded(state, baseURL);
    for (auto& order : state.table("insuranceOrders"))
        if (text(order, "policyNo") == policyNo) {
            complete(order, state);
            return &order;
        }
    return nullptr;
}

SandboxReply myPolicy(const SandboxRequest& request, SandboxState& state)
{
    ensureSeeded(state, request.baseURL);
    const std::string userId = request.param("userId");
    const std::string tab = request.param("type");
    // A text without a leading number becomes 0 and is refused by the range check below.
    const long page = std::strtol(request.param("pageIndex", "1").c_str(), nullptr, 10);
    if (userId.empty() || userId == "0")
        return SandboxReply::failure("1", "请先登录");
    // The upper limit keeps the index arithmetic small: page 100000 starts at index 999990.
    if (page < 1 || page > 100000)
        return SandboxReply::failure("1", "页码不正确");
    std::vector<json> mine;
    for (auto& order : state.table("insuranceOrders")) {
        if (text(order, "userId") != userId)
            continue;
        // Has to come before the tab test, because a record fresh from the order form has no
        // "state" yet.
        complete(order, state);
        if (inTab(text(order, "state"), tab))
            mine.push_back(order);
    }
    const size_t first = static_cast<size_t>(page - 1) * kPageSize;
    // Covers a page past the end as well as an empty tab, where 0 >= 0 holds on page 1.
    if (first >= mine.size())
        return SandboxReply::failure("600", "暂无数据");
    json list = json::array();
    // The last page may be short: of 26 orders, page 3 takes the indexes 20 to 25.
    for (size_t i = first; i < std::min(mine.size(), first + kPageSize); ++i)
        list.push_back(mine[i]);
    return SandboxReply::ok(list);
}

SandboxReply policyDetail(const SandboxRequest& request, SandboxState& state)
{
    json* order = orderWithNumber(state, request.param("policyNo"), request.baseURL);
    if (!order)
        return SandboxReply::failure("1", "订单不存在");
    // Works on a copy, because the owner is removed for the reply but must stay in the table,
    // where myPolicy filters by it.
    json record = *order;
    record.erase("userId");
    return SandboxReply::ok(record);
}

SandboxReply surrender(const SandboxRequest& request, SandboxState& state)
{
    const std::string type = request.param("type");
    // For type "2", "policyNo" is a JSON array of electronic policy numbers and single persons are
    // surrendered. For any other type it is one order number and the whole order is surrendered.
    if (type == "2") {
        const json numbers = JSONParsing::parse(request.param("policyNo"));
        if (!numbers.is_array() || numbers.empty())
            return SandboxReply::failure("1", "请选择要退保的被保险人");
        size_t surrendered = 0;
        ensureSeeded(state, request.baseURL);
        for (auto& order : state.table("insuranceOrders")) {
            // An order not yet completed has no users and so no policy numbers to match.
            if (!order.contains("users") || !order["users"].is_array())
                continue;
            // Persons without a policy number are passed over, so an empty text in the request
            // matches nobody.
            for (auto& person : order["users"])
                for (const auto& number : numbers)
                    if (number.is_string() && !text(person, "epolicyno").empty() &&
                        text(person, "epolicyno") == number.get<std::string>()) {
                        person["policystatus"] = "4";
                        ++surrendered;
                    }
        }
        return surrendered ? SandboxReply::ok(nullptr, "退保成功") : SandboxReply::failure("1", "未找到可退保的保单");
    }
    json* order = orderWithNumber(state, request.param("policyNo"), request.baseURL);
    if (!order)
        return SandboxReply::failure("1", "订单不存在");
    const std::string current = text(*order, "state");
    // A whole order can be surrendered from states "2" and "3" alone, so a repeated request finds
    // state "4" and is refused.
    if (current != "2" && current != "3")
        return SandboxReply::failure("1", "该订单当前状态不可退保");
    (*order)["state"] = "4";
    // The persons' own states must follow the order's, because the lookup by scanned code reads
    // "policystatus" and not the order's "state".
    for (auto& person : (*order)["users"])
        person["policystatus"] = "4";
    return SandboxReply::ok(nullptr, "退保成功");
}

SandboxReply deletePolicy(const SandboxRequest& request, SandboxState& state)
{
    const json numbers = JSONParsing::parse(request.param("policyNosJson"));
    if (!numbers.is_array() || numbers.empty())
        return SandboxReply::failure("1", "请选择要删除的订单");
    // Seeding first lets a sample order be deleted even when this is the first request, and the
    // marker keeps it from coming back.
    ensureSeeded(state, request.baseURL);
    json& orders = state.table("insuranceOrders");
    const size_t before = orders.size();
    for (const auto& number : numbers) {
        if (!number.is_string())
            continue;
        // Erasing invalidates the iterator, so the loop must end right after it. One order is
        // removed for each number given.
        for (auto it = orders.begin(); it != orders.end(); ++it)
            if (text(*it, "policyNo") == number.get<std::string>()) {
                orders.erase(it);
                break;
            }
    }
    // Succeeds if at least one order was removed; numbers that match nothing are passed over.
    if (orders.size() == before)
        return SandboxReply::failure("1", "订单不存在");
    return SandboxReply::ok(nullptr, "删除成功");
}

// The codes printed on the sample policies (scripts/make-policy-codes.sh) and the state of the
// policy each stands for: the first (or second) insured person whose policy is in that state.
struct PrintedCode {
    // Compared with the whole scanned text, so a part of a code does not match.
    const char* code;
    const char* state;
    // How many persons in that state to pass over before one is taken.
    int skip;
};
// Two codes point to state "3", and their different skip values make them name different persons.
constexpr PrintedCode kPrintedCodes[] = {{"6901234567892", "3", 0},
                                         {"96385074", "5", 0},
                                         {"TRXPOLICY-0128", "2", 0},
                                         {"https://travonix.test/policy/verify?no=TRXPOLICY-QR", "3", 1}};

// The insured person whose policy a scanned code names: its own electronic policy number, or a
// printed sample code.
std::optional<std::pair<const json*, const json*>> policyOfCode(SandboxState& state, const std::string& content)
{
    // Persons without an issued policy have an empty number, which an empty code would equal.
    if (content.empty())
        return std::nullopt;
    const PrintedCode* printed = nullptr;
    for (const auto& code : kPrintedCodes)
        if (content == code.code)
            printed = &code;
    int skip = printed ? printed->skip : 0;
    for (const auto& order : state.table("insuranceOrders")) {
        if (!order.contains("users") || !order.at("users").is_array())
            continue;
        for (const auto& person : order.at("users")) {
            // For a printed code, skip-- runs just for persons in the wanted state, so the order
            // of the two tests matters. With skip 1, the first such person sees 1 and is passed
            // over, and the second sees 0 and is taken.
            const bool named = printed ? text(person, "policystatus") == printed->state && skip-- == 0
                                       : text(person, "epolicyno") == content;
            if (named && !text(person, "epolicyno").empty())
                return std::make_pair(&order, &person);
        }
    }
    return std::nullopt;
}

SandboxReply checkByQRcode(const SandboxRequest& request, SandboxState& state)
{
    ensureSeeded(state, request.baseURL);
    const auto found = policyOfCode(state, request.param("content"));
    // An unknown code is still an ok reply; the miss is told by "resultCode" "3" inside it.
    if (!found)
        return SandboxReply::ok({{"resultCode", "3"}, {"resultMsg", "未查询到该保单信息"}});
    const json& order = *found->first;
    const json& person = *found->second;
    const std::string policyState = text(person, "policystatus");
    // The passport code is shown when there is one and the document number otherwise.
    // "PolicyStatus" is sent as a number, although the record holds it as a text.
    return SandboxReply::ok(
        {{"resultCode", "0"},
         {"resultMsg", "保单真实有效"},
         {"Name", text(person, "name")},
         {"DocNo", text(person, "passportcode").empty() ? text(person, "docNo") : text(person, "passportcode")},
         {"StartDate", text(order, "startDate")},
         {"PolicyStatus", std::strtol(policyState.c_str(), nullptr, 10)}});
}

// ---------------------------------------------------------------- premium check

// The server prices an order as the application does: the fee of the tier admitting the day count,
// times each person's ratio under the first age rule admitting them (to the cent), times the copies,
// and times the days when the plan's first rule has a non-zero period type.

std::optional<std::chrono::sys_days> civilDay(const std::string& text)
{
    int y = 0;
    unsigned m = 0, d = 0;
    // All three numbers must be read, and ok() then rejects days that do not exist, such as
    // "2023-02-29".
    if (std::sscanf(text.c_str(), "%d-%u-%u", &y, &m, &d) != 3)
        return std::nullopt;
    const std::chrono::year_month_day day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    if (!day.ok())
        return std::nullopt;
    return std::chrono::sys_days{day};
}

// Reads a number or a numeric text; decimals are cut off, so 7.9 and "7.9" both give 7.
long long wholeNumber(const json& value)
{
    return value.is_number() ? static_cast<long long>(value.get<double>())
                             : std::strtoll(sandboxText(value).c_str(), nullptr, 10);
}

// Age in the rule's unit: whole years (a birthday counts on its day) or days counting the birth day.
std::optional<long long> ageAt(const std::string& unit, std::chrono::sys_days birth, std::chrono::sys_days start)
{
    if (unit != "y")
        return (start - birth).count() + 1;
    const std::chrono::year_month_day b{birth}, s{start};
    long long years = static_cast<int>(s.year()) - static_cast<int>(b.year());
    // Month and day are compared as a pair, so someone born on 29 February turns a year older on 1
    // March in a common year.
    if (std::chrono::month_day{s.month(), s.day()} < std::chrono::month_day{b.month(), b.day()})
        --years;
    return years;
}

bool admits(const json& rule, std::chrono::sys_days birth, std::chrono::sys_days start)
{
    const std::string minimum = sandboxText(rule, "minAge");
    // Without a minimum age the rule is treated as unusable, not as open to everyone.
    if (minimum.empty())
        return false;
    const std::string maximum = sandboxText(rule, "maxAge").empty() ? "9999999" : sandboxText(rule, "maxAge");
    // The bounds may use different units, so the age is worked out once for each.
    const long long low = *ageAt(sandboxText(rule, "minAgeUnitd"), birth, start);
    const long long high = *ageAt(sandboxText(rule, "maxAgeUnit"), birth, start);
    // Just "0" excludes the bound itself: with a maximum of 60, age 60 is admitted unless
    // "maxAgeIncluded" is "0".
    const bool lowOk = sandboxText(rule, "minAgeIncluded") == "0" ? low > std::atoll(minimum.c_str())
                                                                  : low >= std::atoll(minimum.c_str());
    const bool highOk = sandboxText(rule, "maxAgeIncluded") == "0" ? high < std::atoll(maximum.c_str())
                                                                   : high <= std::atoll(maximum.c_str());
    return lowOk && highOk;
}

using PremiumUnits = __int128; // 10^-9 of a yuan, or of a ratio

// One whole unit on this scale. Multiplying a fee by a ratio multiplies the scales too, which is
// why sums of products are in 10^-18 yuan.
constexpr PremiumUnits kPremiumBillion = 1'000'000'000;

// A plain decimal text ("1.88", "0.8", "12") in billionths: digits, at most nine places, at most
// `most` whole units. Nothing for any other text.
std::optional<PremiumUnits> premiumBillionths(const std::string& text, PremiumUnits most)
{
    size_t i = 0;
    PremiumUnits value = 0;
    // The limit is tested after each digit, so a long run of digits is refused long before the
    // value could overflow.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if ((value = value * 10 + (text[i] - '0')) > most)
            return std::nullopt;
    // At least one digit must come before the point: ".5" is refused.
    if (i == 0)
        return std::nullopt;
    value *= kPremiumBillion;
    PremiumUnits place = kPremiumBillion;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // The tenth decimal place brings `place` to 0, so a longer fraction is refused rather
            // than cut. For "1.88" the places add 800,000,000 and 80,000,000 to 1,000,000,000.
            if ((place /= 10) == 0)
                return std::nullopt;
            value += (text[i] - '0') * place;
        }
    // Anything left over, such as a sign, a space, an exponent or a second point, makes the whole
    // text invalid; "12." passes as 12.
    return i == text.size() ? std::optional(value) : std::nullopt;
}

// A fee or ratio as the catalogue holds it: a decimal text, or a number read back as the shortest
// decimal that gives it (the decimal the data was written with).
std::optional<PremiumUnits> premiumValue(const json& value, PremiumUnits most)
{
    if (!value.is_number())
        return premiumBillionths(sandboxText(value), most);
    const double number = value.get<double>();
    // The digit parser takes no sign, and infinity or NaN has no decimal form, so these end here.
    if (!std::isfinite(number) || number < 0)
        return std::nullopt;
    // Fixed notation of a double can run to more than 300 characters, hence the large buffer.
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    if (written.ec != std::errc())
        return std::nullopt;
    return premiumBillionths(std::string(buffer, written.ptr), most);
}

json ageRules(const json& plan)
{
    const json& range = plan.contains("agerange") ? plan["agerange"] : json();
    // The rules may come as a JSON text or as JSON itself, and as one object or an array; callers
    // get an array in each case, empty if there is nothing usable.
    json rules = range.is_string() ? JSONParsing::parse(range.get<std::string>()) : range;
    if (rules.is_object())
        return json::array({rules});
    return rules.is_array() ? rules : json::array();
}

} // namespace

std::string orderPremiumProblem(const json& plan, const std::vector<json>& persons, const std::string& copies,
                                const std::string& startDate, const std::string& endDate, const std::string& premium)
{
    // The first ten characters are the day in both accepted date forms, so a time of day plays no
    // part.
    const auto start = civilDay(startDate.substr(0, 10));
    const auto end = civilDay(endDate.substr(0, 10));
    if (!start || !end || *end < *start)
        return "保险起止日期不正确";
    // Counts the first and the last day, so equal dates give 1.
    const long long days = (*end - *start).count() + 1;
    const json tiers = plan.value("timecosts", json::array());
    const json rules = ageRules(plan);
    const json* tier = nullptr;
    // The loop runs to the end, so the last tier that admits the day count is the one used.
    for (const auto& candidate : tiers)
        if (wholeNumber(candidate.value("insurancemindays", json())) <= days &&
            days <= wholeNumber(candidate.value("insurancemaxdays", json())))
            tier = &candidate;
    if (!tier || rules.empty())
        return "所选保险期间不在该方案的可投保天数内";
    const long long count = std::atoll(copies.empty() ? "1" : copies.c_str());
    // The limit on copies is taken from the first age rule, as is the period type below; 0 means
    // no limit.
    const long long most = std::atoll(sandboxText(rules[0], "purchaseAmount").c_str());
    if (count < 1 || (most > 0 && count > most))
        return "购买份数超出该方案的上限";
    // The sum of fee times ratio over the persons, times copies and days, in 10^-18 yuan; rounded
    // once to the cent at the end, half away from zero.
    constexpr PremiumUnits kMostYuan = 100'000'000;
    const auto fee = premiumValue(tier->value("insurancefee", json()), kMostYuan);
    if (!fee)
        return "该保障方案暂无价格";
    // A cent is 10^-2 yuan, hence 10^16 units of 10^-18 yuan.
    constexpr PremiumUnits kUnitsPerCent = PremiumUnits{10'000'000'000'000'000};
    // Equals 10^26 units, far below the largest 128-bit value of about 1.7 * 10^38, so one more
    // product of fee and ratio, at about 10^29, still fits before the test that follows it.
    constexpr PremiumUnits limit = kMostYuan * 100 * kUnitsPerCent;
    PremiumUnits sum = 0;
    for (const auto& person : persons) {
        const auto birth = civilDay(sandboxText(person, "birthDate"));
        const json* rule = nullptr;
        for (const auto& candidate : rules)
            if (!rule && birth && admits(candidate, *birth, *start))
                rule = &candidate;
        if (!rule)
            return "被保险人与产品年龄限制不符";
        const auto ratio = premiumValue(rule->value("ratio", json()), 1000);
        if (!ratio)
            return "该保障方案暂无价格";
        sum += *fee * *ratio;
        if (sum > limit)
            return "该保障方案暂无价格";
    }
    for (const PremiumUnits factor :
         {PremiumUnits{count}, PremiumUnits{wholeNumber(rules[0].value("periodType", json())) != 0 ? days : 1}}) {
        // Divides the limit instead of multiplying first, so the test itself cannot overflow; a
        // zero sum is let through to avoid dividing by it.
        if (sum != 0 && factor > limit / sum)
            return "该保障方案暂无价格";
        sum *= factor;
    }
    // Adding half a cent rounds to the nearest one. A fee of 1.95 with ratio 0.9 and two copies is
    // 3.51 yuan, or 351 cents; rounding each person's 175.5 cents first would have given 352.
    const auto cents = static_cast<long long>((sum + kUnitsPerCent / 2) / kUnitsPerCent);
    const auto sent = premiumBillionths(premium, kMostYuan);
    // The premium sent must be a whole number of cents: "3.510" equals 351 cents, while "3.515"
    // leaves a remainder and is refused, not rounded.
    if (!sent || *sent % (kPremiumBillion / 100) != 0 ||
        static_cast<long long>(*sent / (kPremiumBillion / 100)) != cents)
        return "保费与所选方案、保险期间和份数不符，应为" + money(static_cast<double>(cents) / 100);
    return {};
}

namespace {

} // namespace

// The base URL goes into the document links of the sample records, so the URL of the first seeding
// call is the one they keep.
void ensureOrdersSeeded(SandboxState& state, const std::string& baseURL)
{
    ensureSeeded(state, baseURL);
}

void completeOrderRecord(nlohmann::json& order, SandboxState& state)
{
    complete(order, state);
}

// Rebuilds the derived parts after an order's parameters have changed. The order must still hold
// the form's parameters, because the customer and the users are made from them again; the purchase
// date is set anew as well.
void refreshOrderRecord(nlohmann::json& order, SandboxState& state)
{
    const json current = order.value("state", json());
    // complete() returns at once while "state" is present, so it has to be removed first; the
    // saved value is put back afterwards in place of the one taken from "status".
    order.erase("state");
    complete(order, state);
    if (!current.is_null())
        order["state"] = current;
}

// The spelling "policyDetial" is part of the path that callers use, so it must stay as it is.
void registerOrderRoutes(SandboxServer& server)
{
    server.addSignedEndpoint("/policy/myPolicy", myPolicy);
    server.addSignedEndpoint("/policy/policyDetial", policyDetail);
    server.addSignedEndpoint("/policy/surrender", surrender);
    server.addSignedEndpoint("/policy/deletePolicy", deletePolicy);
    server.addSignedEndpoint("/policyCheck/checkByQRcode", checkByQRcode);
    registerPolicyDocuments(server);
}
