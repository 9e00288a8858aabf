// The rewards module: the points shop (goods, exchange, rules, each account's available points), the
// wallet and points records by month, and on the older core the tour guides' gold, referral team
// and recruiting link. Sample data comes from data/rewards/*.json; available points are the
// accounts' own ("availableintegral" of the AccountStore), which an exchange lowers.
#include "AccountStore.h"
#include "SandboxServer.h"
#include "SandboxText.h"

#include <string>

namespace {

using nlohmann::json;

// The module's tables: goods (stock lowered by exchanges), rules, wallet and points records by user
// and month, and the guides' gold, members and recruiting links.
class RewardStore {
public:
    // The store keeps no link to the state; exchange takes ids and the clock from its own state
    // argument.
    explicit RewardStore(SandboxState&) {}

    // Each argument must be a JSON object, since value() throws on anything else; a missing key
    // just gives an empty table. The tables are copies, so later exchanges do not alter the sample
    // data.
    void seed(const json& shop, const json& records, const json& team)
    {
        goods = shop.value("goods", json::array());
        rules = shop.value("rules", json::array());
        wallet = records.value("wallet", json::object());
        points = records.value("points", json::object());
        guides = team.value("guides", json::object());
    }

    // Points into the goods table, so that exchange can lower the stock in place; null when no
    // item has the id.
    json* goodsWithId(const std::string& id)
    {
        for (auto& item : goods)
            if (sandboxText(item, "id") == id)
                return &item;
        return nullptr;
    }
    // Guides are keyed by user id. Null means the user is not a guide, and each handler decides
    // for itself how to answer that.
    const json* guide(const std::string& userId) const
    {
        auto it = guides.find(userId);
        return it == guides.end() ? nullptr : &*it;
    }

    json goods = json::array();
    json rules = json::array();
    json wallet = json::object();
    json points = json::object();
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

// An unmatched type gives a successful reply with an empty list, not a failure.
SandboxReply goodsList(const SandboxRequest& request, SandboxState& state)
{
    json list = json::array();
    for (const auto& item : rewards(state).goods)
        if (sandboxText(item, "type") == request.param("type")) {
            // The type is dropped from a copy; the stored item needs it for the next request's
            // filter.
            json goods = item;
            goods.erase("type");
            list.push_back(std::move(goods));
        }
    return SandboxReply::ok(list);
}

// One exchange: refused with a text when the goods, the user, the stock or the points fall short;
// else both are lowered and a points record of the month is added.
SandboxReply exchange(const SandboxRequest& request, SandboxState& state)
{
    const std::string userId = request.param("userId");
    json* goods = rewards(state).goodsWithId(request.param("goodsId"));
    json* user = state.store<AccountStore>().userWithId(userId);
    // The parameter is wrapped as a JSON string so that the helper used for the stored fields can
    // read it too.
    const long long count = sandboxWholeNumber(json(request.param("exchangeCount")));
    // Every refusal returns before the first write, so a refused exchange changes neither stock
    // nor points. The order of the checks decides which text is given when several would fail.
    if (!goods)
        return SandboxReply::failure("1", "该商品不存在");
    if (!user)
        return SandboxReply::failure("1", "用户不存在");
    if (count <= 0 || request.param("exchangeUser").empty() || request.param("address").empty())
        return SandboxReply::failure("1", "参数错误");
    const long long stock = sandboxWholeNumber(sandboxField(*goods, "stock"));
    if (stock < count)
        return SandboxReply::failure("1", "库存不足，兑换失败");
    // The stock check above already holds count to at most the stock before it is multiplied. For
    // example, 2 items at 300 points cost 600: a stock of 5 becomes 3, and a balance of 1000 is
    // stored as the text "400".
    const long long price = sandboxWholeNumber(sandboxField(*goods, "consumptionintegral")) * count;
    const long long available = sandboxWholeNumber(sandboxField(*user, "availableintegral"));
    if (available < price)
        return SandboxReply::failure("1", "积分不足，兑换失败");
    (*goods)["stock"] = stock - count;
    (*user)["availableintegral"] = std::to_string(available - price);

    // The [] operator creates a null entry for a user without records, which the next check turns
    // into an empty array.
    json& months = rewards(state).points[userId];
    if (!months.is_array())
        months = json::array();
    // The month text is also the grouping key. It is compared with the first entry only, as months
    // are kept newest first, so seeded months need the same order and spelling to be continued; in
    // strftime terms %-m drops the leading zero, making March "3月".
    const std::string month = state.clock().date(0, "%Y年%-m月");
    if (months.empty() || sandboxText(months[0], "month") != month)
        months.insert(months.begin(), json{{"month", month}, {"list", json::array()}});
    // New records go to the front, so each month's list is newest first as well.
    json& list = months[0]["list"];
    list.insert(list.begin(), json{{"id", state.nextId()},
                                   {"userid", userId},
                                   {"idate", static_cast<long long>(state.clock().now() * 1000)},
                                   {"integralcount", price},
                                   {"type", 1}});
    return SandboxReply::ok(nullptr, "兑换成功");
}

// The balance is answered as text, the form in which exchange writes it back.
SandboxReply availablePoints(const SandboxRequest& request, SandboxState& state)
{
    const json* user = state.store<AccountStore>().userWithId(request.param("userId"));
    if (!user)
        return SandboxReply::failure("1", "用户不存在");
    return SandboxReply::ok(sandboxText(*user, "availableintegral"));
}

// Records are nested by user and then by transaction type. An unknown user, a type without an
// entry and an empty entry all get the same "no records" reply. The parameter here is "userid",
// while the points endpoints read "userId".
SandboxReply walletRecords(const SandboxRequest& request, SandboxState& state)
{
    const json& byUser = rewards(state).wallet;
    auto user = byUser.find(request.param("userid"));
    if (user == byUser.end())
        return noRecords();
    auto months = user->find(request.param("type"));
    if (months == user->end() || months->empty())
        return noRecords();
    return SandboxReply::ok(*months);
}

// Reads the table that exchange adds to, so a successful exchange shows up in the next reply.
SandboxReply pointsRecords(const SandboxRequest& request, SandboxState& state)
{
    const json& byUser = rewards(state).points;
    auto months = byUser.find(request.param("userId"));
    if (months == byUser.end() || months->empty())
        return noRecords();
    return SandboxReply::ok(*months);
}

SandboxReply gold(const SandboxRequest& request, SandboxState& state)
{
    const json* guide = rewards(state).guide(request.param("userid"));
    // The null test must stay first, since the last condition reads through the pointer. Only type
    // "1" has data here.
    if (!guide || request.param("type") != "1" || !guide->contains("gold"))
        return SandboxReply::failure("600", "暂时没有数据");
    return SandboxReply::ok((*guide)["gold"]);
}

// A user who is not a guide gets a successful reply with an empty list, unlike in gold and
// recruitingLink.
SandboxReply teamMembers(const SandboxRequest& request, SandboxState& state)
{
    const json* guide = rewards(state).guide(request.param("userid"));
    return SandboxReply::ok(json{{"list", guide ? guide->value("members", json::array()) : json::array()}});
}

SandboxReply recruitingLink(const SandboxRequest& request, SandboxState& state)
{
    const json* guide = rewards(state).guide(request.param("userid"));
    if (!guide)
        return SandboxReply::failure("1", "暂时没有数据");
    // The picture is stored relative to the web folder and made absolute with the request's own
    // base URL: "a.png" becomes the base followed by "/travonixweb/a.png".
    return SandboxReply::ok(json{{"regUrl", sandboxText(*guide, "regUrl")},
                                 {"imageUrl", request.baseURL + "/travonixweb/" + sandboxText(*guide, "qrPicture")}});
}

void addRoutes(SandboxServer& server)
{
    server.addSignedEndpointForKey("getIntegraProduct", goodsList);
    server.addSignedEndpointForKey("exchangeIntegralToGoods", exchange);
    server.addSignedEndpointForKey("getIntegralRule", [](const SandboxRequest&, SandboxState& state) {
        return SandboxReply::ok(rewards(state).rules);
    });
    server.addSignedEndpointForKey("getIntegralsByUserId", availablePoints);
    server.addSignedEndpointForKey("selectByTransactionType", walletRecords);
    server.addSignedEndpointForKey("getIntegralDetailed", pointsRecords);
    // The guides' endpoints are registered by full path, the shop and record endpoints above by
    // key.
    server.addSignedEndpoint("/money/queryMoney.do", gold);
    server.addSignedEndpoint("/money/queryUserDownList.do", teamMembers);
    server.addSignedEndpoint("/money/insertQRcode.do", recruitingLink);
}

} // namespace

SandboxModule rewardModule()
{
    return {"rewards",
            [](SandboxState& state, const std::string&) {
                // Fills the store from three sample documents, in the order seed expects: shop,
                // records, team. Swapping them would raise no error and leave the tables empty,
                // since missing keys fall back to defaults.
                rewards(state).seed(state.data("rewards/shop"), state.data("rewards/records"),
                                    state.data("rewards/team"));
            },
            addRoutes};
}
