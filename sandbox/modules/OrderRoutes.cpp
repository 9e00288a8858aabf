// The orders module: the insurance orders of the older core. The signed-in user's orders by payment
// state page by page, one order's detail record, surrender, deletion, the policy check by scanned
// code, and the order form's creation and change (priced by the premium rules). Sample orders in every
// state are made for the sample users at start; the orders are the OrderStore's.
#include "CatalogueStore.h"
#include "JSONParsing.h"
#include "OrderPremium.h"
#include "OrderStore.h"
#include "PeopleStore.h"
#include "PolicyDocuments.h"
#include "SandboxLimits.h"
#include "SandboxMemoryLimits.h"
#include "SandboxPaging.h"
#include "SandboxPersonNames.h"
#include "SandboxPurchaseRules.h"
#include "SandboxServer.h"
#include "SandboxStoredTexts.h"
#include "SandboxText.h"
#include "SandboxValidation.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;

constexpr size_t kPageSize = 10;

OrderStore& orders(SandboxState& state)
{
    return state.store<OrderStore>();
}

// The order list's tabs, as its "type" asks for them.
enum class OrderTab { Unpaid, Paid, Surrendered };

std::optional<OrderTab> tabOf(const std::string& type)
{
    if (type == "0")
        return OrderTab::Unpaid;
    if (type == "1")
        return OrderTab::Paid;
    if (type == "2")
        return OrderTab::Surrendered;
    return std::nullopt;
}

// The states of each list tab: unpaid; paid (being issued, issued, in force, ended, cancelled);
// surrendered.
OrderTab tabOf(PolicyState state)
{
    if (state == PolicyState::Unpaid)
        return OrderTab::Unpaid;
    return OrderStates::isSurrendered(state) ? OrderTab::Surrendered : OrderTab::Paid;
}

// The states an order of a tab is kept in; the clock moves an order only within its tab.
std::vector<std::string> keptStatesOf(OrderTab tab)
{
    using S = PolicyState;
    std::vector<std::string> texts;
    for (const S state : {S::Unpaid, S::BeingIssued, S::Issued, S::InForce, S::Surrendered, S::Ended, S::Cancelled,
                          S::EndedAfterSurrender})
        if (tabOf(state) == tab)
            texts.push_back(OrderStates::text(state));
    return texts;
}

// A page of the user's orders of a tab, newest first: only the page's rows are read.
SandboxReply myPolicy(const SandboxRequest& request, const SandboxReadView& view)
{
    const std::string userId = request.param("userId");
    const auto tab = tabOf(request.param("type"));
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    const auto states = tab ? keptStatesOf(*tab) : std::vector<std::string>();
    // The tab's order numbers, newest first, then the page's orders alone.
    const auto keys =
        view.keysWhere(OrderStore::kStoreName, "orders", userId, "state", states, "an order keeps its state as a text");
    const auto page = sandboxPage(request.param("pageIndex", "1"), kPageSize, keys.size());
    if (!page)
        return SandboxReply::failure("1", "页码不正确");
    if (page->first == page->end)
        return SandboxReply::failure("600", "暂无数据");
    json list = json::array();
    const std::string today = view.clock().today();
    for (size_t at = page->first; at < page->end; ++at) {
        auto order =
            view.row(OrderStore::kStoreName, "orders", keys[at],
                     [&](const std::string& key, const json& body) { OrderStore::checkRow(key, body, userId); });
        if (!order)
            continue;
        OrderStore::moveOn(*order, today);
        list.push_back(std::move(*order));
    }
    return SandboxReply::ok(list);
}

// The caller's own order of that number; another user's order is as unknown as a missing one.
const json* ownOrder(const SandboxRequest& request, SandboxState& state, const std::string& policyNo)
{
    const json* order = orders(state).order(policyNo);
    return order && isSignedIn(request.userId) && sandboxText(*order, "userId") == request.userId ? order : nullptr;
}

SandboxReply policyDetail(const SandboxRequest& request, const SandboxReadView& view)
{
    auto order = view.row(OrderStore::kStoreName, "orders", request.param("policyNo"),
                          [](const std::string& key, const json& body) { OrderStore::checkRow(key, body); });
    if (!order || !isSignedIn(request.userId) || sandboxText(*order, "userId") != request.userId)
        return SandboxReply::failure("1", "订单不存在");
    OrderStore::moveOn(*order, view.clock().today());
    order->erase("userId");
    return SandboxReply::ok(*order);
}

SandboxReply surrender(const SandboxRequest& request, SandboxState& state)
{
    const std::string type = request.param("type");
    if (type == "2") {
        const json numbers = JSONParsing::parse(request.param("policyNo"));
        if (!numbers.is_array() || numbers.empty())
            return SandboxReply::failure("1", "请选择要退保的被保险人");
        std::vector<std::string> epolicynos;
        for (const auto& number : numbers)
            epolicynos.push_back(number.is_string() ? number.get<std::string>() : number.dump());
        switch (orders(state).surrenderPolicies(request.userId, epolicynos)) {
        case OrderStore::PolicySurrender::Surrendered:
            return SandboxReply::ok(nullptr, "退保成功");
        case OrderStore::PolicySurrender::AlreadySurrendered:
            return SandboxReply::failure("1", "该保单已退保");
        case OrderStore::PolicySurrender::InForce:
            return SandboxReply::failure("1", *OrderStates::surrenderRefusal(PolicyState::InForce));
        case OrderStore::PolicySurrender::Ended:
            return SandboxReply::failure("1", *OrderStates::surrenderRefusal(PolicyState::Ended));
        case OrderStore::PolicySurrender::NotFound:
            break;
        }
        return SandboxReply::failure("1", "未找到可退保的保单");
    }
    const json* order = ownOrder(request, state, request.param("policyNo"));
    if (!order)
        return SandboxReply::failure("1", "订单不存在");
    // Only an order whose cover has not started; nothing is booked for another.
    const auto current = OrderStates::policyState(*order, "state");
    const auto refusal =
        current ? OrderStates::surrenderRefusal(*current) : std::optional<std::string>("该订单当前状态不可退保");
    if (refusal)
        return SandboxReply::failure("1", *refusal);
    orders(state).surrender(*orders(state).find(request.param("policyNo")));
    return SandboxReply::ok(nullptr, "退保成功");
}

SandboxReply deletePolicy(const SandboxRequest& request, SandboxState& state)
{
    const json numbers = JSONParsing::parse(request.param("policyNosJson"));
    if (!numbers.is_array() || numbers.empty())
        return SandboxReply::failure("1", "请选择要删除的订单");
    // Only the caller's own orders, and none that is paid and not yet ended or surrendered.
    std::vector<std::string> removable;
    for (const auto& number : numbers) {
        const json* order = number.is_string() ? ownOrder(request, state, number.get<std::string>()) : nullptr;
        if (!order)
            return SandboxReply::failure("1", "订单不存在");
        const auto current = OrderStates::policyState(*order, "state");
        if (current == PolicyState::BeingIssued || current == PolicyState::Issued || current == PolicyState::InForce)
            return SandboxReply::failure("1", "保障中的订单不可删除");
        removable.push_back(number.get<std::string>());
    }
    for (const auto& number : removable)
        orders(state).remove(number);
    return SandboxReply::ok(nullptr, "删除成功");
}

// The sample policy a code printed on the sample policy pictures stands for (data/orders/
// printedPolicies.json), or null: each code answers a sample policy of its own, never a person's order.
const json* printedPolicy(const SandboxReadView& view, const std::string& content)
{
    for (const auto& policy : sandboxField(view.data("orders/printedPolicies"), "policies"))
        if (!content.empty() && sandboxText(policy, "code") == content)
            return &policy;
    return nullptr;
}

// What anyone who checks a policy learns: the holder's name and number masked, the same for a printed
// sample and a policy bought; the start of cover; the state.
json policyCheckAnswer(const std::string& name, const std::string& docNo, const std::string& startDate,
                       std::optional<PolicyState> state)
{
    return {{"resultCode", "0"},
            {"resultMsg", "保单真实有效"},
            {"Name", SandboxPersonNames::maskedName(name)},
            {"DocNo", SandboxPersonNames::maskedNumber(docNo)},
            {"StartDate", startDate},
            {"PolicyStatus", state ? OrderStates::number(*state) : 0}};
}

// The answer for a printed sample: issued for cover from its "startDay" (days from today) for its
// "days", in the state those dates give it today.
json printedPolicyAnswer(const SandboxReadView& view, const json& sample)
{
    const auto& clock = view.clock();
    const int startDay = static_cast<int>(sandboxWholeNumber(sandboxField(sample, "startDay")));
    const int days = static_cast<int>(sandboxWholeNumber(sandboxField(sample, "days")));
    const std::string start = clock.date(startDay);
    return policyCheckAnswer(
        sandboxText(sample, "name"), sandboxText(sample, "docNo"), start,
        OrderStates::onDay(PolicyState::Issued, start, clock.date(startDay + days - 1), clock.today()));
}

constexpr size_t kPolicyChecksAMinute = 10;
constexpr size_t kPolicyChecksAnHour = 60;

// The order (moved on by today) and insured person of an electronic policy number, as committed.
std::optional<std::pair<json, json>> committedPolicy(const SandboxReadView& view, const std::string& epolicyno)
{
    if (epolicyno.empty())
        return std::nullopt;
    const auto policy = view.row(OrderStore::kStoreName, "policies", epolicyno);
    auto order = policy ? view.row(OrderStore::kStoreName, "orders", sandboxText(*policy, "policyNo"),
                                   [](const std::string& key, const json& body) { OrderStore::checkRow(key, body); })
                        : std::nullopt;
    if (!order)
        return std::nullopt;
    OrderStore::moveOn(*order, view.clock().today());
    for (const auto& person : sandboxField(*order, "users"))
        if (sandboxText(person, "epolicyno") == epolicyno)
            return std::make_pair(*order, person);
    return std::nullopt;
}

SandboxReply checkByQRcode(SandboxMemoryLimits& checks, const SandboxRequest& request, const SandboxReadView& view)
{
    // Anyone may check a policy, but not fast enough to guess numbers.
    if (!checks.take(
            {{"policy-check:" + request.remoteAddress, {{60, kPolicyChecksAMinute}, {3600, kPolicyChecksAnHour}}}},
            view.clock().now()))
        return SandboxReply::failure("1", "查询过于频繁，请稍后再试");
    if (const json* sample = printedPolicy(view, request.param("content")))
        return SandboxReply::ok(printedPolicyAnswer(view, *sample));
    // The insured person whose policy the scanned code names by its own electronic policy number.
    const auto found = committedPolicy(view, request.param("content"));
    if (!found)
        return SandboxReply::ok({{"resultCode", "3"}, {"resultMsg", "未查询到该保单信息"}});
    const auto& [order, person] = *found;
    return SandboxReply::ok(
        policyCheckAnswer(sandboxText(person, "name"),
                          sandboxText(person, "passportcode").empty() ? sandboxText(person, "docNo")
                                                                      : sandboxText(person, "passportcode"),
                          sandboxText(order, "startDate"), OrderStates::policyState(person, "policystatus")));
}

// ---------------------------------------------------------------- creation and change

// The holder of a new order, as the order keeps it, becomes the user's stored policy holder.
void rememberHolder(const json& order, SandboxState& state, const std::string& userId)
{
    if (!order.contains("name"))
        return;
    json holder = {{"policyholder", sandboxText(order, "name")},
                   {"credentialstype", sandboxText(order, "docType")},
                   {"credentialsno", sandboxText(order, "docNo")},
                   {"birthdate", sandboxText(order, "birthDate")},
                   {"policyholderphone", sandboxText(order, "phoneNo")},
                   {"customtype", sandboxText(order, "customType")},
                   {"email", sandboxText(order, "email")}};
    state.store<PeopleStore>().rememberHolder(userId, holder);
}

std::string policyNumber(SandboxState& state)
{
    return "TRX" + state.clock().date(0, "%Y%m%d") + SandboxState::randomDigits(10);
}

// The saved insured persons of a user named by a JSON list of ids, in the list's order; a person the
// user does not keep is left out.
std::vector<json> orderPersons(SandboxState& state, const std::string& userId, const json& ids)
{
    std::vector<json> persons;
    if (!ids.is_array())
        return persons;
    for (const auto& id : ids)
        if (const json* person = state.store<PeopleStore>().insuredPerson(userId, sandboxText(id)))
            persons.push_back(*person);
    return persons;
}

// Why the order's premium does not match what its plan, period, persons and copies cost.
std::string premiumProblem(SandboxState& state, const std::string& planId, const std::string& userId, const json& ids,
                           const std::string& copies, const std::string& startDate, const std::string& endDate,
                           const std::string& premium)
{
    const json* plan = state.store<CatalogueStore>().plan(planId);
    if (!plan)
        return "保险计划不存在";
    const auto persons = orderPersons(state, userId, ids);
    if (persons.size() != ids.size())
        return "被保险人不存在";
    // 301 and "301" name one person; so do two records of one certificate, whatever their names.
    for (size_t i = 0; i < ids.size(); ++i)
        for (size_t j = i + 1; j < ids.size(); ++j)
            if (sandboxText(ids[i]) == sandboxText(ids[j]) ||
                SandboxPersonNames::sameDocument(sandboxText(persons[i], "docType"), sandboxText(persons[i], "docNo"),
                                                 sandboxText(persons[j], "docType"), sandboxText(persons[j], "docNo")))
                return "同一被保险人不能重复投保";
    // A period set now starts today at the earliest.
    if (isOrderDateText(startDate) && startDate.substr(0, 10) < state.clock().today())
        return "保险起期不能早于今天";
    return orderPremiumProblem(*plan, persons, copies, startDate, endDate, premium);
}

// The keys of an order's policy holder.
constexpr const char* kHolderKeys[] = {"customType", "name", "docType", "docNo", "birthDate"};

// Why the holder an order is created or changed with cannot be kept: when the request names any of the
// holder's fields, the holder they make with the order's own (`order`, a change's) passes the holder's
// checks; nothing otherwise.
std::optional<std::string> holderProblem(const SandboxRequest& request, SandboxState& state, const json& order)
{
    const bool named = std::any_of(std::begin(kHolderKeys), std::end(kHolderKeys),
                                   [&](const char* key) { return request.hasParam(key); });
    if (!named)
        return std::nullopt;
    const auto value = [&](const char* key) {
        return request.hasParam(key) ? request.param(key) : sandboxText(order, key);
    };
    return SandboxValidation::holderRefusal(value("customType"), value("name"), value("docType"), value("docNo"),
                                            value("birthDate"), state.clock().today());
}

// The fields an order change may set; the owner, number, status and product stay as they are.
constexpr const char* kChangeableOrderKeys[] = {
    "startDate",         "endDate",      "premium",       "saleType",
    "docType",           "docNo",        "email",         "name",
    "birthDate",         "customType",   "noticePhone",   "count",
    "trivalline",        "trivalno",     "random",        "itemProvinceCode",
    "itemProvinceCname", "itemCityCode", "itemCityCname", "itemDistrictCode",
    "itemDistrictCname", "situation"};

// The fields of a new order besides those a change may set.
constexpr const char* kCreatedOrderKeys[] = {"userId",    "productPlanId", "policyUserIdJson",
                                             "reserved1", "trainNo",       "phoneNo"};

size_t ownOrderCount(SandboxState& state, const std::string& userId)
{
    return orders(state).ofUser(userId).size();
}

SandboxReply createOrder(const SandboxRequest& request, SandboxState& state)
{
    const std::string userId = request.param("userId");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    for (const char* key : {"productPlanId", "startDate", "endDate", "premium", "policyUserIdJson"})
        if (request.param(key).empty())
            return SandboxReply::failure("1", std::string("订单信息不完整：") + key);
    const std::string planId = request.param("productPlanId");
    const json* product = state.store<CatalogueStore>().productOfPlan(planId);
    if (!product)
        return SandboxReply::failure("1", "保险计划不存在");
    if (!CatalogueStore::isPurchasable(*product))
        return SandboxReply::failure("1", "该产品暂不可购买");
    if (auto refusal = SandboxPurchaseRules::refusalFor(state, userId, sandboxText(*product, "producttypeid")))
        return SandboxReply::failure("1", *refusal);
    const json insured = JSONParsing::parse(request.param("policyUserIdJson"));
    if (!insured.is_array() || insured.empty())
        return SandboxReply::failure("1", "请选择被保险人");
    if (const auto refusal = holderProblem(request, state, json::object()))
        return SandboxReply::failure("1", *refusal);
    const std::string problem =
        premiumProblem(state, planId, userId, insured, request.param("count", "1"), request.param("startDate"),
                       request.param("endDate"), request.param("premium"));
    if (!problem.empty())
        return SandboxReply::failure("1", problem);

    if (ownOrderCount(state, userId) >= SandboxLimits::kMostRecordsPerUser)
        return SandboxReply::failure("1", SandboxLimits::kTooManyRecordsText);

    // Only the fields an order has are kept; a new order is unpaid, whatever the client says.
    json order = json::object();
    for (const char* key : kCreatedOrderKeys)
        if (request.hasParam(key))
            order[key] = request.param(key);
    for (const char* key : kChangeableOrderKeys)
        if (request.hasParam(key))
            order[key] = request.param(key);
    order["policyNo"] = policyNumber(state);
    order["price"] = request.param("premium");
    order["productId"] = sandboxText(*product, "id");
    order["productName"] = sandboxField(*product, "productname");
    order["status"] = OrderStates::text(PolicyState::Unpaid);
    const json& created = orders(state).add(std::move(order));
    rememberHolder(created, state, userId);
    // The store keeps the order; the reply takes its text, written now: a copy of the record costs
    // more, while the state is held, than its text.
    SandboxReply reply = SandboxReply::ok(SandboxReply::payloadText(created));
    reply.resultMsg = "下单成功";
    return reply;
}

// A change is priced as a creation, from the changed values or, where the change leaves one out,
// the order's own; an order without a plan is not priced.
std::string changedPremiumProblem(const SandboxRequest& request, SandboxState& state, const json& order,
                                  const std::string& userId)
{
    const auto value = [&](const char* key, const char* orderKey) {
        return request.hasParam(key) ? request.param(key) : sandboxText(order, orderKey);
    };
    std::string planId = sandboxText(order, "productPlanId");
    if (planId.empty() && order.contains("productplan"))
        planId = sandboxText(order["productplan"], "id");
    if (planId.empty())
        return {}; // an order of no known plan cannot be priced
    json ids = JSONParsing::parse(value("policyUserIdsJson", "policyUserIdJson"));
    if (!ids.is_array()) {
        ids = json::array();
        for (const auto& person : sandboxField(order, "users"))
            ids.push_back(sandboxText(person, "id"));
    }
    return premiumProblem(state, planId, userId, ids, value("count", "count"), value("startDate", "startDate"),
                          value("endDate", "endDate"), value("premium", "price"));
}

SandboxReply updateOrder(const SandboxRequest& request, SandboxState& state)
{
    const std::string policyNo = request.param("policyNo");
    if (policyNo.empty())
        return SandboxReply::failure("1", "缺少保单号");
    const std::string userId = request.param("userid");
    if (!isSignedIn(userId))
        return SandboxReply::notSignedIn();
    const json* order = orders(state).order(policyNo);
    // Another user's order is as unknown as a missing one.
    if (!order || sandboxText(*order, "userId") != userId)
        return SandboxReply::failure("1", "订单不存在");
    if (OrderStates::policyState(*order, "state") != PolicyState::Unpaid)
        return SandboxReply::failure("1", "已支付的订单不可修改");
    if (const auto refusal = holderProblem(request, state, *order))
        return SandboxReply::failure("1", *refusal);
    if (const std::string problem = changedPremiumProblem(request, state, *order, userId); !problem.empty())
        return SandboxReply::failure("1", problem);
    json fields = json::object();
    for (const char* key : kChangeableOrderKeys)
        if (request.hasParam(key))
            fields[key] = request.param(key);
    if (request.hasParam("premium"))
        fields["price"] = request.param("premium");
    if (request.hasParam("policyUserIdsJson"))
        fields["policyUserIdJson"] = request.param("policyUserIdsJson");
    // A change sends the holder's telephone as the notice number only.
    if (request.hasParam("noticePhone"))
        fields["phoneNo"] = request.param("noticePhone");
    orders(state).change(*orders(state).find(policyNo), fields);
    return SandboxReply::ok(nullptr, "修改成功");
}

// The texts an order keeps of its form: the holder, the notices, the trip and the insured property.
std::vector<SandboxStoredTexts::Field> orderTexts()
{
    using SandboxStoredTexts::Kind;
    return {{"name", Kind::Holder},           {"docType", Kind::Line},
            {"docNo", Kind::Certificate},     {"email", Kind::Email},
            {"birthDate", Kind::Line},        {"customType", Kind::Line},
            {"noticePhone", Kind::Mobile},    {"phoneNo", Kind::Mobile},
            {"saleType", Kind::Line},         {"reserved1", Kind::Line},
            {"trainNo", Kind::Line},          {"trivalline", Kind::Line},
            {"trivalno", Kind::Line},         {"random", Kind::Line},
            {"itemProvinceCode", Kind::Line}, {"itemProvinceCname", Kind::Place},
            {"itemCityCode", Kind::Line},     {"itemCityCname", Kind::Place},
            {"itemDistrictCode", Kind::Line}, {"itemDistrictCname", Kind::Place},
            {"situation", Kind::Address}};
}

void addRoutes(SandboxServer& server)
{
    server.addReaderEndpoint("/policy/myPolicy", myPolicy);
    server.addReaderEndpoint("/policy/policyDetial", policyDetail);
    server.addSignedEndpoint("/policy/surrender", surrender);
    server.addSignedEndpoint("/policy/deletePolicy", deletePolicy);
    // Its counts are kept in memory: a check writes nothing.
    server.addReaderEndpoint(
        "/policyCheck/checkByQRcode",
        [checks = std::make_shared<SandboxMemoryLimits>()](const SandboxRequest& request, const SandboxReadView& view) {
            return checkByQRcode(*checks, request, view);
        });
    server.addSignedEndpointForKey("createLocalOrder", SandboxStoredTexts::checked(orderTexts(), createOrder));
    server.addSignedEndpoint("/policy/updateOrder", SandboxStoredTexts::checked(orderTexts(), updateOrder));
    registerPolicyDocuments(server);
}

} // namespace

SandboxModule orderModule()
{
    return {"orders", [](SandboxState& state, const std::string& baseURL) { orders(state).seed(baseURL); }, addRoutes};
}
