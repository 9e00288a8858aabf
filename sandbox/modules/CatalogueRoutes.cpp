// The catalogue module: product lists and details, special themes, favourites, the stored policy
// holder and insured persons, answered from data/catalogue. Its tables are the CatalogueStore's
// (products, favourites) and the PeopleStore's (holders, insured persons).
#include "CatalogueRoutes.h"

#include "CatalogueStore.h"
#include "PeopleStore.h"
#include "SandboxLimits.h"
#include "SandboxPaging.h"
#include "SandboxServer.h"
#include "SandboxStoredTexts.h"
#include "SandboxText.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Only the page index comes from the caller; the size is fixed here and reaches sandboxPage from
// productList. A product list asked for without "pageIndex" is not cut at all.
constexpr size_t kPageSize = 10;

// For the handlers that change something. Read handlers get a SandboxReadView instead and reach
// the same tables through static functions of CatalogueStore, which take that view.
CatalogueStore& catalogue(SandboxState& state)
{
    return state.store<CatalogueStore>();
}

PeopleStore& people(SandboxState& state)
{
    return state.store<PeopleStore>();
}

// ---------------------------------------------------------------- products

json summary(const json& product)
{
    // The list is a whitelist: a field added to the products reaches the product list only once it
    // is named here. "categoryname" and "orderBY" steer the filter and the sorting below but are
    // not sent. A field the product lacks is left out rather than sent as null.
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
SandboxReply productList(const SandboxRequest& request, const SandboxReadView& view)
{
    const std::string type = request.param("type", "0");
    const std::string orderBy = request.param("orderBy", "3");
    // `matches` holds addresses, not copies, so `made`, which is handed to the store call, has to
    // stay in scope until the summaries are copied out at the end.
    std::deque<json> made;
    std::vector<const json*> matches;
    for (const json* served : CatalogueStore::committedProducts(view, made)) {
        const json& product = *served;
        // Types "1" and "2" compare the product type id, "3" compares the category name, and any
        // other value, "0" included, lists everything. A product without the field reads as "" and
        // so appears only in the unfiltered list.
        const bool listed = type == "1"   ? product.value("producttypeid", "") == "1"
                            : type == "2" ? product.value("producttypeid", "") == "2"
                            : type == "3" ? product.value("categoryname", "") == "救援服务"
                                          : true;
        if (listed)
            matches.push_back(&product);
    }
    // One ascending sort serves all orders, because the descending ones negate their value. With
    // prices 50 and 80, order "1" gives the keys -50 and -80 and puts 80 first; order "2" gives 50
    // and 80 and puts 50 first.
    auto key = [&orderBy](const json* product) {
        if (orderBy == "0")
            return -sandboxNumber(sandboxField(*product, "virtualsales"));
        if (orderBy == "1")
            return -sandboxNumber(sandboxField(*product, "price"));
        if (orderBy == "2")
            return sandboxNumber(sandboxField(*product, "price"));
        return -sandboxNumber(sandboxField(*product, "orderBY"));
    };
    // Each request sorts again, so the sort must be stable: products with equal keys keep the
    // order the store gave them, and a product does not slip from one page to another between two
    // requests on the same data.
    std::stable_sort(matches.begin(), matches.end(), [&key](const json* a, const json* b) { return key(a) < key(b); });

    size_t first = 0;
    size_t count = matches.size();
    // Paging comes after the filter and the sort, so the index counts pages of the chosen category
    // in the chosen order.
    if (request.hasParam("pageIndex")) {
        const auto page = sandboxPage(request.param("pageIndex"), kPageSize, matches.size());
        if (!page)
            return SandboxReply::failure("1", "页码不正确");
        first = page->first;
        // A short last page gives a short count: with 23 matches, a page from 20 to 23 makes the
        // count 3, and the loop copies the entries 20, 21 and 22.
        count = page->end - page->first;
    }
    json list = json::array();
    for (size_t i = first; i < matches.size() && i < first + count; ++i)
        list.push_back(summary(*matches[i]));
    // An empty list at a start above 0 means the caller has paged past the end; at 0 there was
    // nothing to list, and the message differs accordingly.
    if (list.empty())
        return SandboxReply::failure("600", first ? "没有更多产品了" : "暂无产品");
    return SandboxReply::ok(list);
}

// The user's favourites as committed, in the order they were added.
json favoritesOf(const SandboxReadView& view, const std::string& userId)
{
    // Both callers read "collectionId" from these rows through a const reference, where operator[]
    // requires the key to exist, so a stored favourite must not lack it.
    json favorites = json::array();
    view.rowsOf(CatalogueStore::kStoreName, "favorites", userId, [&](const std::string& key, const json& body) {
        CatalogueStore::checkFavorite(key, body);
        favorites.push_back(body);
    });
    return favorites;
}

SandboxReply productDetail(const SandboxRequest& request, const SandboxReadView& view)
{
    auto product = CatalogueStore::committedProduct(view, request.param("productId"));
    if (!product)
        return SandboxReply::failure("600", "产品不存在");
    json& detail = *product;
    // The category name serves the rescue filter of productList; the summaries leave it out as
    // well.
    detail.erase("categoryname");
    // Both favourite fields are set before the user is looked at, so the reply has them in any
    // case: "0" and an empty id unless a favourite of this product is found.
    detail["iscollect"] = "0";
    detail["collectionId"] = "";
    const std::string userId = request.param("userId", "0");
    // Being signed in is optional here: a caller without a user still gets the product, whereas
    // favoriteList refuses one.
    if (isSignedIn(userId))
        for (const auto& favorite : favoritesOf(view, userId))
            if (sandboxText(favorite, "productId") == sandboxText(detail, "id")) {
                detail["iscollect"] = "1";
                detail["collectionId"] = favorite["collectionId"];
            }
    return SandboxReply::ok(detail);
}

// Theme pages are served by the web mount; their address names the host the caller reached.
SandboxReply specialThemes(const SandboxRequest& request, const SandboxReadView& view)
{
    const std::string title = request.param("title");
    const std::string host = request.header("Host").value_or("127.0.0.1");
    json list = json::array();
    const json& themes = view.data("catalogue/themes");
    // Sample data that is not an array counts as an empty list, so the reply is an empty success.
    // The conditional makes a temporary array, which the range-for keeps alive for the whole loop.
    for (const auto& theme : themes.is_array() ? themes : json::array()) {
        // The title matches as a case-sensitive part of the theme's title, and an empty title
        // matches every theme.
        if (!title.empty() && theme.value("title", "").find(title) == std::string::npos)
            continue;
        json item = theme;
        // The Host header includes a port when the caller used an uncommon one, so the port
        // carries over into the address. A "url" already in the sample is overwritten.
        item["url"] = "http://" + host + "/travonixweb/" + theme.value("page", "");
        item.erase("page");
        item.erase("productIds");
        list.push_back(item);
    }
    return SandboxReply::ok(list);
}

// ---------------------------------------------------------------- favourites

// The caller's favourites as committed, each with its product's summary.
SandboxReply favoriteList(const SandboxRequest& request, const SandboxReadView& view)
{
    const std::string userId = request.param("userId");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    json list = json::array();
    for (const auto& favorite : favoritesOf(view, userId)) {
        const auto product = CatalogueStore::committedProduct(view, sandboxText(favorite, "productId"));
        // A favourite whose product can no longer be found is passed over, not deleted, so the
        // list may be shorter than the number of stored favourites.
        if (!product)
            continue;
        // The loop below writes every key for each item, unlike summary(), which skips the fields
        // a product lacks.
        json item = {{"collectionId", favorite["collectionId"]}, {"productId", favorite["productId"]}};
        for (const char* key : {"description", "price", "productimage", "productname", "productspecialty",
                                "producttypename", "virtualsales"})
            item[key] = sandboxField(*product, key);
        list.push_back(item);
    }
    return SandboxReply::ok(list);
}

SandboxReply addFavorite(const SandboxRequest& request, SandboxState& state)
{
    const std::string userId = request.param("userId");
    const std::string productId = request.param("productId");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    // The product is looked up before anything is stored, so an unknown id leaves no favourite
    // behind.
    if (!catalogue(state).product(productId))
        return SandboxReply::failure("1", "产品不存在");
    // Adding the same product twice is no error: both calls succeed with a collection id, and only
    // the message, chosen by this flag, tells them apart.
    bool added = false;
    const std::string collectionId = catalogue(state).addFavorite(userId, productId, &added);
    return SandboxReply::ok(collectionId, added ? "收藏成功" : "已收藏");
}

SandboxReply deleteFavorite(const SandboxRequest& request, SandboxState& state)
{
    const std::string userId = request.param("userId");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    // The favourite is named by its product here, not by its collection id; when nothing was
    // removed the call fails.
    if (!catalogue(state).removeFavorite(userId, request.param("productId")))
        return SandboxReply::failure("1", "该产品未收藏");
    return SandboxReply::ok(nullptr, "已取消收藏");
}

SandboxReply deleteFavorites(const SandboxRequest& request, SandboxState& state)
{
    // Empty pieces are dropped, so "a,,b," gives a and b, while "," gives nothing and is answered
    // like a request that chose no favourite.
    std::vector<std::string> ids;
    std::stringstream list(request.param("ids"));
    for (std::string id; std::getline(list, id, ',');)
        if (!id.empty())
            ids.push_back(id);
    // This call reads no user parameter; the owner is the user the request itself carries, and the
    // removal below is bound to the same id.
    if (!isSignedIn(request.userId))
        return SandboxReply::notSignedIn();
    if (ids.empty())
        return SandboxReply::failure("1", "请选择要删除的收藏");
    // Another user's favorite is as unknown as one that does not exist.
    if (!catalogue(state).removeFavorites(request.userId, ids))
        return SandboxReply::failure("1", "收藏不存在");
    return SandboxReply::ok(nullptr, "删除成功");
}

// ---------------------------------------------------------------- holder and insured persons

SandboxReply policyHolder(const SandboxRequest& request, const SandboxReadView& view)
{
    const std::string userId = request.param("userid");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    // No stored holder means an empty list and a success, not the "600" that an empty product list
    // gets. Only "userid" is removed, so an "appliRelation" stays, although personReply() drops
    // it.
    json list = json::array();
    PeopleStore::eachCommitted(view, "holders", userId, [&](const std::string&, const json& body) {
        json holder = body;
        holder.erase("userid");
        list.push_back(std::move(holder));
    });
    return SandboxReply::ok(list);
}

// The relation is accepted and stored by copyPersonFields() but never returned by the calls for
// insured persons. A client that therefore leaves it out of an edit does not lose it, since absent
// fields keep their value.
json personReply(const json& record)
{
    json item = record;
    item.erase("userid");
    item.erase("appliRelation");
    return item;
}

// A parameter that is absent leaves the stored value alone, while one sent empty replaces it with
// "". Because only these keys are copied, a request cannot change the record's owner or other
// fields through it.
void copyPersonFields(const SandboxRequest& request, json& person)
{
    for (const char* key : {"name", "docType", "docNo", "birthDate", "appliRelation", "phoneNo", "passportcode"})
        if (request.hasParam(key))
            person[key] = request.param(key);
}

// A kept person changed by the request's fields, when the person they make can be kept.
SandboxReply savePerson(const SandboxRequest& request, SandboxState& state, json& person)
{
    // `person` is the store's own record, so the changes are tried on a copy and a refusal leaves
    // the record as it was. The check sees the merged person: a new document number is judged
    // together with the document type already kept.
    json changed = person;
    copyPersonFields(request, changed);
    if (auto refusal = PeopleStore::personRefusal(changed, state.clock().today()))
        return SandboxReply::failure("1", *refusal);
    person = std::move(changed);
    return SandboxReply::ok(personReply(person), "修改成功");
}

SandboxReply insuredList(const SandboxRequest& request, const SandboxReadView& view)
{
    const std::string userId = request.param("userid");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    json list = json::array();
    PeopleStore::eachCommitted(view, "insured", userId,
                               [&](const std::string&, const json& person) { list.push_back(personReply(person)); });
    return SandboxReply::ok(list);
}

SandboxReply addInsured(const SandboxRequest& request, SandboxState& state)
{
    const std::string userId = request.param("userid");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    // The document number has to be there before the lookup below, which uses it to decide between
    // a new person and a known one.
    if (request.param("name").empty() || request.param("docNo").empty())
        return SandboxReply::failure("1", "请填写被保险人姓名和证件号码");
    if (json* known = people(state).personWithDocument(userId, request.param("docNo"))) {
        // Only the policy holder form sends a phone number: the user's own holder confirmed again is
        // updated; an insured person added twice is refused.
        if (request.param("phoneNo").empty())
            return SandboxReply::failure("1", "该证件号码的被保险人已存在");
        // This path leaves before the count is checked, so a user who already has the most records
        // allowed can still confirm their holder.
        return savePerson(request, state, *known);
    }
    // Reaching the limit is enough to refuse: with one record fewer than the limit the person is
    // added and fills it, and the next one is turned away.
    if (people(state).personCount(userId) >= SandboxLimits::kMostRecordsPerUser)
        return SandboxReply::failure("1", SandboxLimits::kTooManyRecordsText);
    json person = json::object();
    copyPersonFields(request, person);
    if (auto refusal = PeopleStore::personRefusal(person, state.clock().today()))
        return SandboxReply::failure("1", *refusal);
    // The reply is built from the record that addPerson returns, not from the local `person`, so
    // it shows what the store keeps.
    return SandboxReply::ok(personReply(people(state).addPerson(userId, person)), "添加成功");
}

SandboxReply editInsured(const SandboxRequest& request, SandboxState& state)
{
    const std::string userId = request.param("userid");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    // The lookup takes the user id along with the record id, so an id that is not among this
    // user's persons ends in the same refusal as one that does not exist.
    json* person = people(state).person(userId, request.param("policyUserId"));
    if (!person)
        return SandboxReply::failure("1", "被保险人不存在");
    // One person is one record: a number another of the user's persons holds is theirs.
    if (request.hasParam("docNo")) {
        // The comparison is by address: sending the person's own unchanged number finds the same
        // record and passes, and only a different record with that number blocks the edit. Both
        // pointers must therefore refer to the store's records, not to copies.
        const json* other = people(state).personWithDocument(userId, request.param("docNo"));
        if (other && other != person)
            return SandboxReply::failure("1", "该证件号码的被保险人已存在");
    }
    return savePerson(request, state, *person);
}

SandboxReply deleteInsured(const SandboxRequest& request, SandboxState& state)
{
    const std::string userId = request.param("userid");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    // The record id arrives as "acciInsuredid" here, while editInsured reads it from
    // "policyUserId".
    if (!people(state).removePerson(userId, request.param("acciInsuredid")))
        return SandboxReply::failure("1", "被保险人不存在");
    return SandboxReply::ok(nullptr, "删除成功");
}

// Registers a handler at a URL key's path and at a fixed path, once when both are the same.
void addAtKeyAndPath(SandboxServer& server, const std::string& key, const std::string& path,
                     const SandboxServer::ReaderHandler& handler)
{
    // The fixed path is registered in any case. The key's path follows only when the key has one
    // and it differs, so the handler is not registered twice at one path.
    server.addReaderEndpoint(path, handler);
    if (!server.pathForKey(key).empty() && server.pathForKey(key) != path)
        server.addReaderEndpointForKey(key, handler);
}

void addRoutes(SandboxServer& server)
{
    addAtKeyAndPath(server, "getProductList", "/guaranteeProduct/getProductList", productList);
    server.addReaderEndpointForKey("getProductDetial", productDetail);
    server.addReaderEndpointForKey("specialthemeList", specialThemes);

    // Reader endpoints get a view of the committed data and signed ones the state itself, so a
    // handler that begins to write has to move to a signed registration.
    server.addReaderEndpointForKey("selectAllCollection", favoriteList);
    server.addSignedEndpointForKey("addCollection", addFavorite);
    server.addSignedEndpointForKey("deleteCollection", deleteFavorite);
    server.addSignedEndpoint("/userCenter/deleteAllCollections.do", deleteFavorites);

    server.addReaderEndpoint("/policy/getPolicyone", policyHolder);
    server.addReaderEndpointForKey("getAcciInsuredList", insuredList);
    using SandboxStoredTexts::Kind;
    // Adding and editing share this list, so both hold the texts to the same kinds. The names must
    // match the parameters that copyPersonFields() reads; a text field added there needs an entry
    // here to be checked as well.
    const std::vector<SandboxStoredTexts::Field> personTexts = {{"name", Kind::Name},
                                                                {"docNo", Kind::Certificate},
                                                                {"passportcode", Kind::Name},
                                                                {"phoneNo", Kind::Mobile},
                                                                {"appliRelation", Kind::Line}};
    server.addSignedEndpointForKey("addPolicyUserTegether", SandboxStoredTexts::checked(personTexts, addInsured));
    server.addSignedEndpointForKey("updatePolicyUser", SandboxStoredTexts::checked(personTexts, editInsured));
    server.addSignedEndpointForKey("deleteAcciInsured", deleteInsured);
}

} // namespace

SandboxModule catalogueModule()
{
    return {"catalogue",
            [](SandboxState& state, const std::string&) {
                // Both stores are seeded from this one document, so a change to its layout
                // concerns PeopleStore and CatalogueStore alike.
                const json& sample = state.data("catalogue/people");
                people(state).seed(sample);
                catalogue(state).seed(sample);
            },
            addRoutes};
}

void setCatalogueProductCount(SandboxServer& server, size_t count)
{
    // Callers of this function hold only the server, so the change goes through withState, which
    // hands the state to the lambda; the count is captured by value.
    server.withState([count](SandboxState& state) { catalogue(state).setProductCount(count); });
}
