/*
 * Answers requests about insurance products and themes, a user's favourites, policy holder and
 * insured persons, and the creation and change of orders. registerCatalogueRoutes binds the
 * handlers; each takes the request and the shared SandboxState and returns a SandboxReply, with
 * refusals sent as failure replies carrying a code and a message. Handlers that use the seeded
 * tables call ensureSeeded before reading them, because the sample people enter the state only
 * there. Products are looked up through products(), so a count set by setCatalogueProductCount
 * also affects favourites and orders. Creating and changing an order share premiumProblem, which
 * runs before any order is stored or altered.
 */
#include "CatalogueRoutes.h"

#include "JSONParsing.h"
#include "OrderRoutes.h"
#include "SandboxServer.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

// Sample products, themes and seeded people come from data/catalogue; what a session changes
// (favourites, holders, insured persons, orders) lives in the state's tables:
//   "catalogue.favorites"  {collectionId, userId, productId}
//   "catalogue.holders"    {userid, policyholder, credentialstype, ...}
//   "catalogue.insured"    {userid, id, name, docType, ...}
//   "insuranceOrders"      every field of the created order, keyed by "policyNo"

namespace {

using nlohmann::json;

// Applies only when a product request carries pageIndex; without it the whole list is returned.
constexpr size_t kPageSize = 10;

// Gives ids and other values one string form, so that a record holding 7 and a request sending "7"
// compare equal. Null, booleans, arrays and objects become an empty string, which callers treat as
// a missing value.
std::string text(const json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_integer())
        return std::to_string(value.get<int64_t>());
    if (value.is_number())
        return value.dump();
    return {};
}

// Reads a numeric value whether the data holds it as a number or as text. strtod takes the leading
// number and ignores the rest, so "120.5 yuan" gives 120.5, while text without a leading number
// gives 0, as does a missing field.
double number(const json& value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return std::strtod(value.get_ref<const std::string&>().c_str(), nullptr);
    return 0.0;
}

// A key of a record, or null when the record lacks it.
const json& field(const json& record, const char* key)
{
    // Static, because the function returns a reference that has to outlive the call.
    static const json none;
    // find on a json value that is not an object returns end(), so calls can be nested on a
    // missing record and still yield null.
    auto it = record.find(key);
    return it == record.end() ? none : *it;
}

// Fills the tables from data/catalogue/people.json once per state (again after a reset).
void ensureSeeded(SandboxState& state)
{
    // The marker is itself a table of the state, so it disappears with the other tables on a reset
    // and seeding happens again.
    json& marker = state.table("catalogue.seeded");
    if (!marker.empty())
        return;
    // Set before the data is read, so missing or malformed people data is not tried again on each
    // request.
    marker.push_back(true);
    const json& people = state.data("catalogue/people");
    if (!people.is_object())
        return;
    const json holders = people.value("holders", json::object());
    const json insured = people.value("insured", json::object());
    const json favorites = people.value("favorites", json::object());
    for (const auto& [userId, holder] : holders.items()) {
        json record = holder;
        // The file groups records by user id; the tables are flat, so each record gets its owner's
        // id, which the handlers filter on.
        record["userid"] = userId;
        state.table("catalogue.holders").push_back(record);
    }
    for (const auto& [userId, persons] : insured.items()) {
        for (const auto& person : persons) {
            json record = person;
            record["userid"] = userId;
            state.table("catalogue.insured").push_back(record);
        }
    }
    for (const auto& [userId, productIds] : favorites.items()) {
        // The product id is stored as text because the handlers compare it with request
        // parameters, and a json number never equals a json string. Each seeded favourite also
        // draws a fresh collectionId from the state's counter.
        for (const auto& productId : productIds)
            state.table("catalogue.favorites")
                .push_back({{"collectionId", state.nextId()}, {"userId", userId}, {"productId", text(productId)}});
    }
}

// The products served: the sample list, or the long list that setCatalogueProductCount asked for
// (made once per count).
const json& products(SandboxState& state)
{
    static const json none = json::array();
    // An empty list has to be turned away here, as the modulo by list.size() below would otherwise
    // divide by zero.
    const json& list = state.data("catalogue/products");
    if (!list.is_array() || list.empty())
        return none;
    const json& setting = state.table("catalogue.productCount");
    // The setting is a one-element array; an untouched table or a count of 0 means the sample list
    // as it is.
    const size_t count = setting.empty() ? 0 : setting.front().get<size_t>();
    if (count == 0)
        return list;
    json& generated = state.table("catalogue.generatedProducts");
    // A size that differs from the wanted count is what triggers the rebuild; otherwise the list
    // made earlier is reused and pointers into it stay valid between calls.
    if (generated.size() != count) {
        generated = json::array();
        for (size_t i = 0; i < count; ++i) {
            // Samples are repeated in turn. With 3 samples and a count of 5, indexes 0 to 2 are
            // the samples unchanged, index 3 is a copy of the first with id "4" and " 4" added to
            // its name, and index 4 a copy of the second with id "5". A count below the sample
            // size just cuts the list short.
            json product = list[i % list.size()];
            if (i >= list.size()) {
                product["id"] = std::to_string(i + 1);
                product["productname"] = product.value("productname", "") + " " + std::to_string(i + 1);
            }
            generated.push_back(std::move(product));
        }
    }
    return generated;
}

// Searches the served list in order and returns a pointer into it, or null. The pointer must not
// be kept across a rebuild of the generated list.
const json* productWithId(SandboxState& state, const std::string& productId)
{
    for (const auto& product : products(state))
        if (text(field(product, "id")) == productId)
            return &product;
    return nullptr;
}

// "0" counts as no user, just like an empty id; productDetail uses it as the default when the
// caller sends no userId.
bool signedIn(const std::string& userId)
{
    return !userId.empty() && userId != "0";
}

// The common refusal for handlers that need a user, so that they all answer with the same code and
// message.
SandboxReply notSignedIn()
{
    return SandboxReply::failure("1", "请先登录");
}

// ---------------------------------------------------------------- products

json summary(const json& product)
{
    // Copies only the listed keys into a list entry, which keeps bulky parts such as productplans
    // for productDetail. A key the product lacks is left out rather than sent as null.
    static const char* keys[] = {"id",          "icompanyid",   "icompanyname",     "productname",     "virtualsales",
                                 "price",       "productimage", "productspecialty", "producttypename", "producttypeid",
                                 "description", "ispurchasable"};
    json item = json::object();
    for (const char* key : keys)
        if (product.contains(key))
            item[key] = product[key];
    return item;
}

// Category codes: 0 all, 1 group products, 2 individual products, 3 rescue services. Orders: 0 sales
// first, 1 price from high to low, 2 price from low to high, 3 (and anything else) overall order.
SandboxReply productList(const SandboxRequest& request, SandboxState& state)
{
    // An unknown category falls through to the last branch and lists everything, as "0" does.
    const std::string type = request.param("type", "0");
    const std::string orderBy = request.param("orderBy", "3");
    std::vector<const json*> matches;
    for (const auto& product : products(state)) {
        const bool listed = type == "1"   ? product.value("producttypeid", "") == "1"
                            : type == "2" ? product.value("producttypeid", "") == "2"
                            : type == "3" ? product.value("categoryname", "") == "救援服务"
                                          : true;
        if (listed)
            matches.push_back(&product);
    }
    // Sorting is always ascending on this key, so descending orders negate the value: sales of 50
    // and 20 become -50 and -20, which puts 50 first. A missing value counts as 0.
    auto key = [&orderBy](const json* product) {
        if (orderBy == "0")
            return -number(field(*product, "virtualsales"));
        if (orderBy == "1")
            return -number(field(*product, "price"));
        if (orderBy == "2")
            return number(field(*product, "price"));
        return -number(field(*product, "orderBY"));
    };
    // The stable sort keeps products with equal keys in list order, so that successive pages, each
    // sorted anew, neither repeat nor skip a product.
    std::stable_sort(matches.begin(), matches.end(), [&key](const json* a, const json* b) { return key(a) < key(b); });

    size_t first = 0;
    size_t count = matches.size();
    if (request.hasParam("pageIndex")) {
        // Pages count from 1. Zero, negative numbers and text that is not a number all become page
        // 1, which also keeps the subtraction below from going under zero before the unsigned
        // cast.
        const long page = std::max(1L, std::strtol(request.param("pageIndex").c_str(), nullptr, 10));
        // A page past the end (however large the number) is past the end, never a wrapped-around page.
        const size_t pagesBefore = static_cast<size_t>(page - 1);
        // With 25 matches, page 3 has 2 pages before it and starts at 20, giving the last 5
        // products; page 4 has 3, more than 25 / 10 = 2, and starts at 25, giving none. Comparing
        // before multiplying avoids the overflow.
        first = pagesBefore > matches.size() / kPageSize ? matches.size() : pagesBefore * kPageSize;
        count = kPageSize;
    }
    json list = json::array();
    for (size_t i = first; i < matches.size() && i < first + count; ++i)
        list.push_back(summary(*matches[i]));
    // An empty result is a failure reply, and the message tells a page past the end from a
    // category with no products at all.
    if (list.empty())
        return SandboxReply::failure("600", first ? "没有更多产品了" : "暂无产品");
    return SandboxReply::ok(list);
}

// Returns the full product record, plans included, together with whether this user has collected
// it. No sign-in is needed: a guest gets the same record, marked as not collected.
SandboxReply productDetail(const SandboxRequest& request, SandboxState& state)
{
    ensureSeeded(state);
    const json* product = productWithId(state, request.param("productId"));
    if (!product)
        return SandboxReply::failure("600", "产品不存在");
    // Works on a copy, since the product belongs to the shared list. The defaults set below
    // describe an uncollected product and are replaced only when a favourite matches.
    json detail = *product;
    detail.erase("categoryname");
    detail["iscollect"] = "0";
    detail["collectionId"] = "";
    const std::string userId = request.param("userId", "0");
    for (const auto& favorite : state.table("catalogue.favorites")) {
        if (signedIn(userId) && favorite["userId"] == userId && favorite["productId"] == text(field(*product, "id"))) {
            detail["iscollect"] = "1";
            detail["collectionId"] = favorite["collectionId"];
        }
    }
    return SandboxReply::ok(detail);
}

// Theme pages are served by the web mount; their address names the host the caller reached.
SandboxReply specialThemes(const SandboxRequest& request, SandboxState& state)
{
    const std::string title = request.param("title");
    const std::string host = request.header("Host").value_or("127.0.0.1");
    json list = json::array();
    const json& themes = state.data("catalogue/themes");
    // Theme data that is not an array is replaced by an empty one, so the reply is an empty list
    // rather than an error.
    for (const auto& theme : themes.is_array() ? themes : json::array()) {
        // The title filter is a case-sensitive substring match; an empty title lets every theme
        // through.
        if (!title.empty() && theme.value("title", "").find(title) == std::string::npos)
            continue;
        json item = theme;
        // The page name is turned into a full address, after which page and productIds are removed
        // from the reply.
        item["url"] = "http://" + host + "/travonixweb/" + theme.value("page", "");
        item.erase("page");
        item.erase("productIds");
        list.push_back(item);
    }
    return SandboxReply::ok(list);
}

// ---------------------------------------------------------------- favourites

SandboxReply favoriteList(const SandboxRequest& request, SandboxState& state)
{
    ensureSeeded(state);
    const std::string userId = request.param("userId");
    if (!signedIn(userId))
        return notSignedIn();
    json list = json::array();
    for (const auto& favorite : state.table("catalogue.favorites")) {
        if (favorite["userId"] != userId)
            continue;
        const json* product = productWithId(state, favorite["productId"].get<std::string>());
        // A favourite whose product is not in the served list, for instance after the list was cut
        // short, is hidden from the reply but stays in the table.
        if (!product)
            continue;
        json item = {{"collectionId", favorite["collectionId"]}, {"productId", favorite["productId"]}};
        // Unlike summary, a key the product lacks is sent here as null, so every entry has the
        // same keys.
        for (const char* key : {"description", "price", "productimage", "productname", "productspecialty",
                                "producttypename", "virtualsales"})
            item[key] = field(*product, key);
        list.push_back(item);
    }
    return SandboxReply::ok(list);
}

// Adding is idempotent: a product already collected yields a success reply with the existing
// collectionId, so a user holds at most one favourite added this way per product.
SandboxReply addFavorite(const SandboxRequest& request, SandboxState& state)
{
    ensureSeeded(state);
    const std::string userId = request.param("userId");
    const std::string productId = request.param("productId");
    if (!signedIn(userId))
        return notSignedIn();
    if (!productWithId(state, productId))
        return SandboxReply::failure("1", "产品不存在");
    json& favorites = state.table("catalogue.favorites");
    for (const auto& favorite : favorites)
        if (favorite["userId"] == userId && favorite["productId"] == productId)
            return SandboxReply::ok(favorite["collectionId"], "已收藏");
    const std::string collectionId = state.nextId();
    favorites.push_back({{"collectionId", collectionId}, {"userId", userId}, {"productId", productId}});
    return SandboxReply::ok(collectionId, "收藏成功");
}

// Removes by user and product, where deleteFavorites goes by collectionId. Comparing the table
// size before and after tells whether anything matched, and a product that was not collected is a
// failure.
SandboxReply deleteFavorite(const SandboxRequest& request, SandboxState& state)
{
    ensureSeeded(state);
    const std::string userId = request.param("userId");
    if (!signedIn(userId))
        return notSignedIn();
    json& favorites = state.table("catalogue.favorites");
    const std::string productId = request.param("productId");
    const auto before = favorites.size();
    favorites.erase(std::remove_if(favorites.begin(), favorites.end(),
                                   [&](const json& favorite) {
                                       return favorite["userId"] == userId && favorite["productId"] == productId;
                                   }),
                    favorites.end());
    if (favorites.size() == before)
        return SandboxReply::failure("1", "该产品未收藏");
    return SandboxReply::ok(nullptr, "已取消收藏");
}

SandboxReply deleteFavorites(const SandboxRequest& request, SandboxState& state)
{
    ensureSeeded(state);
    std::vector<std::string> ids;
    std::stringstream list(request.param("ids"));
    // Empty pieces are dropped, so "3,,7" gives the ids 3 and 7, and a list made only of commas is
    // refused like an empty one.
    for (std::string id; std::getline(list, id, ',');)
        if (!id.empty())
            ids.push_back(id);
    if (ids.empty())
        return SandboxReply::failure("1", "请选择要删除的收藏");
    json& favorites = state.table("catalogue.favorites");
    favorites.erase(std::remove_if(favorites.begin(), favorites.end(),
                                   [&ids](const json& favorite) {
                                       return std::find(ids.begin(), ids.end(), favorite["collectionId"]) != ids.end();
                                   }),
                    favorites.end());
    return SandboxReply::ok(nullptr, "删除成功");
}

// ---------------------------------------------------------------- holder and insured persons

SandboxReply policyHolder(const SandboxRequest& request, SandboxState& state)
{
    ensureSeeded(state);
    const std::string userId = request.param("userid");
    if (!signedIn(userId))
        return notSignedIn();
    json list = json::array();
    for (const auto& holder : state.table("catalogue.holders")) {
        if (holder["userid"] == userId) {
            json item = holder;
            item.erase("userid");
            list.push_back(item);
        }
    }
    return SandboxReply::ok(list);
}

// Strips the owner's id and the relation to the holder from a copy; both stay in the stored
// record.
json personReply(const json& record)
{
    json item = record;
    item.erase("userid");
    item.erase("appliRelation");
    return item;
}

// Finds a person only under the given owner, so another user's id for a person gives null. Ids are
// compared as text because addInsured stores them as integers. The pointer leads into the table
// and must not be used after a person is added or removed.
json* insuredPerson(SandboxState& state, const std::string& userId, const std::string& personId)
{
    for (auto& person : state.table("catalogue.insured"))
        if (person["userid"] == userId && text(person["id"]) == personId)
            return &person;
    return nullptr;
}

// Overwrites only the fields the request carries, so an edit can send just what changed; a field
// sent empty does overwrite. The owner and the id are not in the list and cannot be changed this
// way.
void copyPersonFields(const SandboxRequest& request, json& person)
{
    for (const char* key : {"name", "docType", "docNo", "birthDate", "appliRelation", "phoneNo", "passportcode"})
        if (request.hasParam(key))
            person[key] = request.param(key);
}

SandboxReply insuredList(const SandboxRequest& request, SandboxState& state)
{
    ensureSeeded(state);
    const std::string userId = request.param("userid");
    if (!signedIn(userId))
        return notSignedIn();
    json list = json::array();
    for (const auto& person : state.table("catalogue.insured"))
        if (person["userid"] == userId)
            list.push_back(personReply(person));
    return SandboxReply::ok(list);
}

// Within one user, the document number identifies a person: adding the same number again is
// refused unless appliRelation is "99", in which case the existing record is updated and keeps its
// id.
SandboxReply addInsured(const SandboxRequest& request, SandboxState& state)
{
    ensureSeeded(state);
    const std::string userId = request.param("userid");
    if (!signedIn(userId))
        return notSignedIn();
    if (request.param("name").empty() || request.param("docNo").empty())
        return SandboxReply::failure("1", "请填写被保险人姓名和证件号码");
    for (auto& person : state.table("catalogue.insured"))
        if (person["userid"] == userId && person["docNo"] == request.param("docNo")) {
            // The user's own policy holder confirmed again is updated, not refused.
            if (request.param("appliRelation") != "99")
                return SandboxReply::failure("1", "该证件号码的被保险人已存在");
            copyPersonFields(request, person);
            return SandboxReply::ok(personReply(person), "修改成功");
        }
    // The id is kept as a number, so nextId has to return decimal text; stoll throws on anything
    // else.
    json person = {{"userid", userId}, {"id", std::stoll(state.nextId())}};
    copyPersonFields(request, person);
    state.table("catalogue.insured").push_back(person);
    return SandboxReply::ok(personReply(person), "添加成功");
}

// Changes the stored record in place through the pointer from insuredPerson, so the reply already
// shows the new values.
SandboxReply editInsured(const SandboxRequest& request, SandboxState& state)
{
    ensureSeeded(state);
    const std::string userId = request.param("userid");
    if (!signedIn(userId))
        return notSignedIn();
    json* person = insuredPerson(state, userId, request.param("policyUserId"));
    if (!person)
        return SandboxReply::failure("1", "被保险人不存在");
    copyPersonFields(request, *person);
    return SandboxReply::ok(personReply(*person), "修改成功");
}

// The owner is part of the match, so a person kept by another user is reported as not existing.
SandboxReply deleteInsured(const SandboxRequest& request, SandboxState& state)
{
    ensureSeeded(state);
    const std::string userId = request.param("userid");
    if (!signedIn(userId))
        return notSignedIn();
    json& people = state.table("catalogue.insured");
    const std::string personId = request.param("acciInsuredid");
    const auto before = people.size();
    people.erase(std::remove_if(
                     people.begin(), people.end(),
                     [&](const json& person) { return person["userid"] == userId && text(person["id"]) == personId; }),
                 people.end());
    if (people.size() == before)
        return SandboxReply::failure("1", "被保险人不存在");
    return SandboxReply::ok(nullptr, "删除成功");
}

// ---------------------------------------------------------------- orders

// The holder a user last ordered with becomes the stored policy holder.
void rememberHolder(const SandboxRequest& request, SandboxState& state, const std::string& userId)
{
    // An order request without a holder name leaves the stored holder as it was.
    if (!request.hasParam("name"))
        return;
    json holder = {{"userid", userId},
                   {"policyholder", request.param("name")},
                   {"credentialstype", request.param("docType")},
                   {"credentialsno", request.param("docNo")},
                   {"birthdate", request.param("birthDate")},
                   {"policyholderphone", request.param("phoneNo", request.param("noticePhone"))},
                   {"customtype", request.param("customType")},
                   {"email", request.param("email")}};
    json& holders = state.table("catalogue.holders");
    // Removing the old record before adding the new one keeps a single holder per user. Nothing is
    // merged: fields absent from this request end up empty.
    holders.erase(std::remove_if(holders.begin(), holders.end(),
                                 [&userId](const json& record) { return record["userid"] == userId; }),
                  holders.end());
    holders.push_back(holder);
}

// Joins "TRX", the local date as eight digits and the next id. The id comes from the state's
// counter, which is what tells apart numbers made on the same day.
std::string policyNumber(SandboxState& state)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Room for the eight digits and the terminating null.
    char date[16];
    std::strftime(date, sizeof date, "%Y%m%d", &local);
    return std::string("TRX") + date + state.nextId();
}

// The saved insured persons of a user named by a JSON list of ids, in the list's order; a person the
// user does not keep is left out.
std::vector<json> orderPersons(SandboxState& state, const std::string& userId, const json& ids)
{
    std::vector<json> persons;
    if (!ids.is_array())
        return persons;
    for (const auto& id : ids)
        if (const json* person = insuredPerson(state, userId, text(id)))
            persons.push_back(*person);
    return persons;
}

// The plan record of a plan id among the sample products, or null.
const json* planWithId(SandboxState& state, const std::string& planId)
{
    // A product without productplans yields null from field, and looping over null does nothing.
    // Generated copies repeat their sample's plans, so the first match has the same terms as the
    // copies.
    for (const auto& product : products(state))
        for (const auto& plan : field(product, "productplans"))
            if (text(field(plan, "id")) == planId)
                return &plan;
    return nullptr;
}

// Why the order's premium does not match what its plan, period, persons and copies cost.
std::string premiumProblem(SandboxState& state, const std::string& planId, const std::string& userId, const json& ids,
                           const std::string& copies, const std::string& startDate, const std::string& endDate,
                           const std::string& premium)
{
    const json* plan = planWithId(state, planId);
    if (!plan)
        return "保险计划不存在";
    const auto persons = orderPersons(state, userId, ids);
    // orderPersons leaves out unknown ids, so a shorter result reveals them: ids [5, 9] with only
    // 5 saved give one person against two ids.
    if (persons.size() != ids.size())
        return "被保险人不存在";
    return orderPremiumProblem(*plan, persons, copies, startDate, endDate, premium);
}

// Checks run from cheap to costly, and the order and the holder are stored only after the last one
// has passed, so a refused request leaves neither behind.
SandboxReply createOrder(const SandboxRequest& request, SandboxState& state)
{
    ensureSeeded(state);
    const std::string userId = request.param("userId");
    if (!signedIn(userId))
        return notSignedIn();
    // The missing parameter's name is added to the message, so the caller learns which one it was.
    for (const char* key : {"productPlanId", "startDate", "endDate", "premium", "policyUserIdJson"})
        if (request.param(key).empty())
            return SandboxReply::failure("1", std::string("订单信息不完整：") + key);
    const std::string planId = request.param("productPlanId");
    const json* product = nullptr;
    for (const auto& candidate : products(state))
        for (const auto& plan : field(candidate, "productplans"))
            if (text(field(plan, "id")) == planId)
                product = &candidate;
    if (!product)
        return SandboxReply::failure("1", "保险计划不存在");
    const json insured = JSONParsing::parse(request.param("policyUserIdJson"));
    // At least one person is required here, because premiumProblem by itself would accept an empty
    // list as fully resolved.
    if (!insured.is_array() || insured.empty())
        return SandboxReply::failure("1", "请选择被保险人");
    const std::string problem =
        premiumProblem(state, planId, userId, insured, request.param("count", "1"), request.param("startDate"),
                       request.param("endDate"), request.param("premium"));
    if (!problem.empty())
        return SandboxReply::failure("1", problem);

    // The record starts from everything the caller sent, and the assignments come afterwards so
    // that a policyNo, price or status sent in the request is replaced.
    json order = request.parameters;
    order["policyNo"] = policyNumber(state);
    order["price"] = request.param("premium");
    order["productId"] = text(field(*product, "id"));
    order["productName"] = field(*product, "productname");
    order["status"] = "0";
    // Runs before the order is stored, so the table and the reply hold the same completed record.
    completeOrderRecord(order, state);
    state.table("insuranceOrders").push_back(order);
    rememberHolder(request, state, userId);
    return SandboxReply::ok(order, "下单成功");
}

// The fields an order change may set; the owner, number, status and product stay as they are.
constexpr const char* kChangeableOrderKeys[] = {
    "startDate",         "endDate",      "premium",       "saleType",
    "docType",           "docNo",        "email",         "name",
    "birthDate",         "customType",   "noticePhone",   "count",
    "trivalline",        "trivalno",     "random",        "itemProvinceCode",
    "itemProvinceCname", "itemCityCode", "itemCityCname", "itemDistrictCode",
    "itemDistrictCname", "situation"};

// A change is priced as a creation, from the changed values or, where the change leaves one out,
// the order's own; an order without a plan is not priced.
std::string changedPremiumProblem(const SandboxRequest& request, SandboxState& state, const json& order,
                                  const std::string& userId)
{
    // Takes two names because some values are called differently in a change request and in the
    // stored order: a request sends premium and policyUserIdsJson, the order keeps price and
    // policyUserIdJson. A change that sends only endDate is thus checked with the new end date and
    // the order's own start date, persons and price.
    const auto value = [&](const char* key, const char* orderKey) {
        return request.hasParam(key) ? request.param(key) : text(field(order, orderKey));
    };
    std::string planId = text(field(order, "productPlanId"));
    // An order without productPlanId may still carry its plan as a nested record, whose id serves
    // instead.
    if (planId.empty() && order.contains("productplan"))
        planId = text(field(order["productplan"], "id"));
    if (planId.empty())
        return {}; // an order of no known plan cannot be priced
    json ids = JSONParsing::parse(value("policyUserIdsJson", "policyUserIdJson"));
    // When the parsed value is no array, the ids are collected from the persons recorded in the
    // order's users.
    if (!ids.is_array()) {
        ids = json::array();
        for (const auto& person : field(order, "users"))
            ids.push_back(text(field(person, "id")));
    }
    return premiumProblem(state, planId, userId, ids, value("count", "count"), value("startDate", "startDate"),
                          value("endDate", "endDate"), value("premium", "price"));
}

// Finds the order by number, checks its owner, then prices the change. All refusals come before
// the first write, so a rejected change leaves the order as it was.
SandboxReply updateOrder(const SandboxRequest& request, SandboxState& state)
{
    ensureSeeded(state);
    const std::string policyNo = request.param("policyNo");
    if (policyNo.empty())
        return SandboxReply::failure("1", "缺少保单号");
    const std::string userId = request.param("userid");
    if (!signedIn(userId))
        return notSignedIn();
    for (auto& order : state.table("insuranceOrders")) {
        if (order["policyNo"] != policyNo)
            continue;
        if (order.value("userId", "") != userId)
            return SandboxReply::failure("1", "无权修改该订单");
        if (const std::string problem = changedPremiumProblem(request, state, order, userId); !problem.empty())
            return SandboxReply::failure("1", problem);
        for (const char* key : kChangeableOrderKeys)
            if (request.hasParam(key))
                order[key] = request.param(key);
        // price has to follow premium, because the next change without a premium is checked
        // against price.
        if (request.hasParam("premium"))
            order["price"] = request.param("premium");
        // The request's plural name is stored under the singular one used at creation, which is
        // where changedPremiumProblem looks for it.
        if (request.hasParam("policyUserIdsJson"))
            order["policyUserIdJson"] = request.param("policyUserIdsJson");
        // Comes last, so that the refresh sees all the changed values.
        refreshOrderRecord(order, state);
        return SandboxReply::ok(nullptr, "修改成功");
    }
    return SandboxReply::failure("1", "订单不存在");
}

// Registers a handler at a URL key's path and at a fixed path, once when both are the same.
void addAtKeyAndPath(SandboxServer& server, const std::string& key, const std::string& path,
                     const SandboxServer::SignedHandler& handler)
{
    server.addSignedEndpoint(path, handler);
    // A key the server has no path for gives an empty string and is skipped, leaving just the
    // fixed path.
    if (!server.pathForKey(key).empty() && server.pathForKey(key) != path)
        server.addSignedEndpointForKey(key, handler);
}

} // namespace

// Binds handlers either to a URL key, which the server resolves to a path, or directly to a fixed
// path. The keys are lookup names, so their spelling, such as getProductDetial, has to match the
// server's keys exactly.
void registerCatalogueRoutes(SandboxServer& server)
{
    addAtKeyAndPath(server, "getProductList", "/guaranteeProduct/getProductList", productList);
    server.addSignedEndpointForKey("getProductDetial", productDetail);
    server.addSignedEndpointForKey("specialthemeList", specialThemes);

    server.addSignedEndpointForKey("selectAllCollection", favoriteList);
    server.addSignedEndpointForKey("addCollection", addFavorite);
    server.addSignedEndpointForKey("deleteCollection", deleteFavorite);
    server.addSignedEndpoint("/userCenter/deleteAllCollections.do", deleteFavorites);

    server.addSignedEndpoint("/policy/getPolicyone", policyHolder);
    server.addSignedEndpointForKey("getAcciInsuredList", insuredList);
    server.addSignedEndpointForKey("addPolicyUserTegether", addInsured);
    server.addSignedEndpointForKey("updatePolicyUser", editInsured);
    server.addSignedEndpointForKey("deleteAcciInsured", deleteInsured);
    server.addSignedEndpointForKey("createLocalOrder", createOrder);
    server.addSignedEndpoint("/policy/updateOrder", updateOrder);
}

// Makes the catalogue serve the given number of products; 0 brings back the sample list. The count
// is kept as a one-element array, the form products() reads, and the generated list is emptied so
// that the next request builds it afresh even when the count is unchanged.
void setCatalogueProductCount(SandboxServer& server, size_t count)
{
    server.withState([count](SandboxState& state) {
        state.table("catalogue.productCount") = json::array({count});
        state.table("catalogue.generatedProducts") = json::array();
    });
}
