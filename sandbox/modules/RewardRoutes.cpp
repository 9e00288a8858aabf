// The rewards module: the points shop (goods, exchange, rules, each account's available points), the
// wallet and points records by month (the RecordStore's), and on the older core the tour guides'
// gold, referral team and recruiting link. Sample data comes from data/rewards/*.json; available
// points are the accounts' own ("availableintegral" of the AccountStore), which an exchange lowers.
#include "AccountStore.h"
#include "RecordStore.h"
#include "SandboxServer.h"
#include "SandboxText.h"
#include "SandboxWholeNumber.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using nlohmann::json;

// The module's tables: goods (stock lowered by exchanges), rules, and the guides' gold, members and
// recruiting links: rows of the tables "goods" (by id), "rules" (the list, one row) and "guides" (by
// user id, read one user at a time when that guide's row is first needed).
class RewardStore {
public:
    explicit RewardStore(SandboxState& state) : m_state(state) {}

    static constexpr const char* kStoreName = "rewards";
    static std::vector<SandboxTable> tables()
    {
        return {{"goods", "", {}}, {"rules", "", {}}, {"guides", "", {}, true, true}};
    }
    void eachRow(const std::string& table, const SandboxRowVisitor& visit) const
    {
        if (table == "goods")
            for (const auto& item : goods)
                visit(sandboxText(item, "id"), item);
        if (table == "rules")
            visit("rules", {{"rules", rules}});
        if (table == "guides")
            for (const auto& [userId, guide] : guides.items())
                visit(userId, guide);
    }
    std::optional<json> row(const std::string& table, const std::string& key) const
    {
        return sandboxRowAmong(*this, table, key);
    }
    static void checkRow(const std::string& table, const std::string& key, const json& body)
    {
        if ((table == "goods" || table == "guides") &&
            (!body.is_object() || (table == "goods" && sandboxText(body, "id") != key)))
            throw std::runtime_error("a record of the shop or a guide is an object, a good's with its id");
    }
    void loadRow(const std::string& table, const std::string& key, const json& body)
    {
        checkRow(table, key, body);
        if (table == "goods")
            goods.push_back(body);
        if (table == "rules")
            rules = body.at("rules");
        if (table == "guides")
            guides[key] = body;
    }
    void forgetRowsOf(const std::string& table, const std::string& userId)
    {
        if (table == "guides")
            guides.erase(userId);
    }

    void seed(const json& shop, const json& team)
    {
        goods = shop.value("goods", json::array());
        rules = shop.value("rules", json::array());
        guides = team.value("guides", json::object());
    }

    json* goodsWithId(const std::string& id)
    {
        for (auto& item : goods)
            if (sandboxText(item, "id") == id) {
                m_state.changed(kStoreName, "goods", id);
                return &item;
            }
        return nullptr;
    }
    SandboxState& m_state;
    json goods = json::array();
    json rules = json::array();
    json guides = json::object();
};

RewardStore& rewards(SandboxState& state)
{
    return state.store<RewardStore>();
}

SandboxReply noRecords()
{
    return SandboxReply::failure("600", "暂无记录");
}

SandboxReply goodsList(const SandboxRequest& request, const SandboxReadView& view)
{
    json list = json::array();
    view.sharedRows(RewardStore::kStoreName, "goods", [&](const std::string& key, const json& item) {
        RewardStore::checkRow("goods", key, item);
        if (sandboxText(item, "type") == request.param("type")) {
            json goods = item;
            goods.erase("type");
            list.push_back(std::move(goods));
        }
    });
    return SandboxReply::ok(list);
}

SandboxReply pointsRules(const SandboxRequest&, const SandboxReadView& view)
{
    const auto row = view.row(RewardStore::kStoreName, "rules", "rules",
                              [](const std::string&, const json& body) { (void)body.at("rules"); });
    return SandboxReply::ok(row ? row->at("rules") : json::array());
}

// Records and exchanges are the session's own user's only.
bool isCaller(const SandboxRequest& request, const std::string& userId)
{
    return isSignedIn(userId) && request.userId == userId;
}

// One exchange: refused with a text when the goods (or their shelf), the user, the stock or the
// points fall short; else the stock and the points are lowered together and a points row says so.
SandboxReply exchange(const SandboxRequest& request, SandboxState& state)
{
    const std::string userId = request.param("userId");
    if (!isCaller(request, userId))
        return SandboxReply::notSignedIn();
    json* goods = rewards(state).goodsWithId(request.param("goodsId"));
    json* user = state.store<AccountStore>().userWithId(userId);
    // A count of pieces: 1 to 999999.
    const auto count = sandboxWholeNumberOf(request.param("exchangeCount"), 1, 999999);
    if (!goods)
        return SandboxReply::failure("1", "该商品不存在");
    if (!user)
        return SandboxReply::failure("1", "用户不存在");
    if (!count || request.param("exchangeUser").empty() || request.param("address").empty())
        return SandboxReply::failure("1", "参数错误");
    if (sandboxText(*goods, "isshelves") == "0")
        return SandboxReply::failure("1", "该商品已下架，兑换失败");
    const long long stock = sandboxWholeNumber(sandboxField(*goods, "stock"));
    if (stock < static_cast<long long>(*count))
        return SandboxReply::failure("1", "库存不足，兑换失败");
    state.store<RecordStore>().creditDue(userId);
    const long long price =
        sandboxWholeNumber(sandboxField(*goods, "consumptionintegral")) * static_cast<long long>(*count);
    const long long available = sandboxWholeNumber(sandboxField(*user, "availableintegral"));
    if (available < price)
        return SandboxReply::failure("1", "积分不足，兑换失败");
    (*goods)["stock"] = stock - static_cast<long long>(*count);
    state.store<RecordStore>().spend(userId, price);
    return SandboxReply::ok(nullptr, "兑换成功");
}

SandboxReply availablePoints(const SandboxRequest& request, const SandboxReadView& view)
{
    const std::string userId = request.param("userId");
    const auto user = isSignedIn(userId) ? AccountStore::committedUser(view, userId) : std::nullopt;
    if (!user)
        return SandboxReply::failure("1", "用户不存在");
    return SandboxReply::ok(sandboxText(RecordStore::withDueCredits(view, *user), "availableintegral"));
}

SandboxReply months(const json& list)
{
    return list.empty() ? noRecords() : SandboxReply::ok(list);
}

SandboxReply walletRecords(const SandboxRequest& request, const SandboxReadView& view)
{
    const std::string userId = request.param("userid");
    if (!isCaller(request, userId))
        return noRecords();
    const auto kind = OrderStates::walletKind(request.param("type"));
    return kind ? months(RecordStore::walletMonths(view, userId, *kind)) : noRecords();
}

SandboxReply pointsRecords(const SandboxRequest& request, const SandboxReadView& view)
{
    const std::string userId = request.param("userId");
    if (!isCaller(request, userId))
        return noRecords();
    return months(RecordStore::pointsMonths(view, userId));
}

// A tour guide's gold, team and recruiting link, as committed; none for a user who is no guide.
std::optional<json> guideOf(const SandboxReadView& view, const SandboxRequest& request)
{
    return view.row(RewardStore::kStoreName, "guides", request.param("userid"),
                    [](const std::string& key, const json& body) { RewardStore::checkRow("guides", key, body); });
}

SandboxReply gold(const SandboxRequest& request, const SandboxReadView& view)
{
    const auto guide = guideOf(view, request);
    if (!guide || request.param("type") != "1" || !guide->contains("gold"))
        return SandboxReply::failure("600", "暂时没有数据");
    return SandboxReply::ok((*guide)["gold"]);
}

SandboxReply teamMembers(const SandboxRequest& request, const SandboxReadView& view)
{
    const auto guide = guideOf(view, request);
    return SandboxReply::ok(json{{"list", guide ? guide->value("members", json::array()) : json::array()}});
}

SandboxReply recruitingLink(const SandboxRequest& request, const SandboxReadView& view)
{
    const auto guide = guideOf(view, request);
    if (!guide)
        return SandboxReply::failure("1", "暂时没有数据");
    return SandboxReply::ok(json{{"regUrl", sandboxText(*guide, "regUrl")},
                                 {"imageUrl", request.baseURL + "/travonixweb/" + sandboxText(*guide, "qrPicture")}});
}

void addRoutes(SandboxServer& server)
{
    server.addReaderEndpointForKey("getIntegraProduct", goodsList);
    server.addSignedEndpointForKey("exchangeIntegralToGoods", exchange);
    server.addReaderEndpointForKey("getIntegralRule", pointsRules);
    server.addReaderEndpointForKey("getIntegralsByUserId", availablePoints);
    server.addReaderEndpointForKey("selectByTransactionType", walletRecords);
    server.addReaderEndpointForKey("getIntegralDetailed", pointsRecords);
    server.addReaderEndpoint("/money/queryMoney.do", gold);
    server.addReaderEndpoint("/money/queryUserDownList.do", teamMembers);
    server.addReaderEndpoint("/money/insertQRcode.do", recruitingLink);
}

} // namespace

SandboxModule rewardModule()
{
    return {"rewards",
            [](SandboxState& state, const std::string&) {
                rewards(state).seed(state.data("rewards/shop"), state.data("rewards/team"));
                state.store<RecordStore>().seed(state.data("rewards/records"));
            },
            addRoutes};
}
