// The rewards module: the points shop (goods, exchange, rules, each account's available points), the
// wallet and points records by month (the RecordStore's), and on the older core the tour guides'
// gold, referral team and recruiting link. Sample data comes from data/rewards/*.json; available
// points are the accounts' own ("availableintegral" of the AccountStore), which an exchange lowers.
#include "AccountStore.h"
#include "RecordStore.h"
#include "RewardStore.h"
#include "SandboxServer.h"
#include "SandboxText.h"
#include "SandboxWholeNumber.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using nlohmann::json;

RewardStore& rewards(SandboxState& state)
{
    return state.store<RewardStore>();
}

// Also given to a caller who asks for another user's records or an unknown wallet type, so those
// replies read the same as an empty history.
SandboxReply noRecords()
{
    return SandboxReply::failure("600", "暂无记录");
}

SandboxReply goodsList(const SandboxRequest& request, const SandboxReadView& view)
{
    json list = json::array();
    // Each row is checked before its fields are read. The row is shared and const, so the "type"
    // that picked it is erased from a copy.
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
    // The check's at() throws on a body without "rules", which the at() below relies on; with no
    // row at all the reply is an empty list.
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
    // Must come before the first *count below, since a count outside 1 to 999999 leaves the
    // optional empty.
    if (!count || request.param("exchangeUser").empty() || request.param("address").empty())
        return SandboxReply::failure("1", "参数错误");
    if (sandboxText(*goods, "isshelves") == "0")
        return SandboxReply::failure("1", "该商品已下架，兑换失败");
    const long long stock = sandboxWholeNumber(sandboxField(*goods, "stock"));
    if (stock < static_cast<long long>(*count))
        return SandboxReply::failure("1", "库存不足，兑换失败");
    // Runs before the balance is read, so that points it credits already count towards this
    // exchange.
    state.store<RecordStore>().creditDue(userId);
    // At 300 points a piece, 3 pieces cost 900: a balance of 899 is refused, one of 900 is enough.
    const long long price =
        sandboxWholeNumber(sandboxField(*goods, "consumptionintegral")) * static_cast<long long>(*count);
    const long long available = sandboxWholeNumber(sandboxField(*user, "availableintegral"));
    if (available < price)
        return SandboxReply::failure("1", "积分不足，兑换失败");
    (*goods)["stock"] = stock - static_cast<long long>(*count);
    // Stock and points are lowered only after the last refusal, so a refused exchange takes
    // neither.
    state.store<RecordStore>().spend(userId, price);
    return SandboxReply::ok(nullptr, "兑换成功");
}

SandboxReply availablePoints(const SandboxRequest& request, const SandboxReadView& view)
{
    const std::string userId = request.param("userId");
    const auto user = isSignedIn(userId) ? AccountStore::committedUser(view, userId) : std::nullopt;
    if (!user)
        return SandboxReply::failure("1", "用户不存在");
    // Nothing is written here: credits that are due are worked into the reply from the committed
    // user, while exchange has creditDue book them before it spends.
    return SandboxReply::ok(sandboxText(RecordStore::withDueCredits(view, *user), "availableintegral"));
}

// Answers an empty list with code 600 instead of an empty success, for wallet and points records
// alike.
SandboxReply months(const json& list)
{
    return list.empty() ? noRecords() : SandboxReply::ok(list);
}

SandboxReply walletRecords(const SandboxRequest& request, const SandboxReadView& view)
{
    // This parameter is spelled "userid", as in guideOf, while pointsRecords reads "userId".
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
    // RewardStore::checkRow needs the table's name as well, so the lambda supplies "guides" to fit
    // the key-and-body form that row() calls.
    return view.row(RewardStore::kStoreName, "guides", request.param("userid"),
                    [](const std::string& key, const json& body) { RewardStore::checkRow("guides", key, body); });
}

SandboxReply gold(const SandboxRequest& request, const SandboxReadView& view)
{
    const auto guide = guideOf(view, request);
    // contains() has to come before the [] below: on a const json, [] with a missing key is
    // undefined behaviour, not null.
    if (!guide || request.param("type") != "1" || !guide->contains("gold"))
        return SandboxReply::failure("600", "暂时没有数据");
    return SandboxReply::ok((*guide)["gold"]);
}

// A user who is no guide gets a successful reply with an empty list, where gold and recruitingLink
// fail.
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
    // The stored picture name is relative: "qr.png" becomes the request's baseURL followed by
    // "/travonixweb/qr.png".
    return SandboxReply::ok(json{{"regUrl", sandboxText(*guide, "regUrl")},
                                 {"imageUrl", request.baseURL + "/travonixweb/" + sandboxText(*guide, "qrPicture")}});
}

// The exchange is the one signed endpoint because it alone changes state; the rest answer from a
// const SandboxReadView. The guides' three are registered by path, the others by key.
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

// The seed fills two stores, the shop and team data going to RewardStore and the records to
// RecordStore; its second argument is not used.
SandboxModule rewardModule()
{
    return {"rewards",
            [](SandboxState& state, const std::string&) {
                rewards(state).seed(state.data("rewards/shop"), state.data("rewards/team"));
                state.store<RecordStore>().seed(state.data("rewards/records"));
            },
            addRoutes};
}
