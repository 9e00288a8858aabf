// The payments module: "doWeChatRequest" and "doalipayRequest" of the newer core sign a payment
// request for unpaid orders ("701" for an expired order, "702" with a text for one that cannot be
// paid), and "queryPayResult" tells whether orders are paid. Payments wait in the PaymentStore until
// the payment provider's signed notification settles them (PaymentProvider's paths); insurance
// orders are the OrderStore's, trip orders (paid one at a time, by their id) the FlightOrderStore's.
#include "CatalogueStore.h"
#include "Digest.h"
#include "FlightOrderStore.h"
#include "FlightSchedule.h"
#include "JSONParsing.h"
#include "OrderStore.h"
#include "PaymentProvider.h"
#include "PaymentSigning.h"
#include "PaymentStore.h"
#include "SandboxJSONText.h"
#include "SandboxPurchaseRules.h"
#include "SandboxServer.h"
#include "SandboxText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using nlohmann::json;

// The order numbers of a payment request: one number (type "0") or a JSON array of them (type "1").
std::optional<std::vector<std::string>> numbersOf(const std::string& policyNo, const std::string& payType)
{
    std::vector<std::string> numbers;
    if (payType == "0") {
        if (policyNo.empty())
            return std::nullopt;
        numbers.push_back(policyNo);
        return numbers;
    }
    if (payType != "1")
        return std::nullopt;
    const json list = JSONParsing::parse(policyNo);
    if (!list.is_array() || list.empty())
        return std::nullopt;
    for (const auto& number : list) {
        if (!number.is_string() || number.get<std::string>().empty())
            return std::nullopt;
        if (std::find(numbers.begin(), numbers.end(), number.get<std::string>()) != numbers.end())
            return std::nullopt; // an order paid twice in one trade
        numbers.push_back(number.get<std::string>());
    }
    return numbers;
}

// The caller's own insurance order of that number, or null: another user's order is as unknown as
// one that does not exist, so that a stranger learns nothing from the answer.
const json* orderNumbered(SandboxState& state, const SandboxRequest& request, const std::string& number)
{
    const json* order = state.store<OrderStore>().order(number);
    return order && isSignedIn(request.userId) && sandboxText(*order, "userId") == request.userId ? order : nullptr;
}

// The caller's own trip order of that id, or null (another user's order is as unknown as none).
json* tripOrderOf(SandboxState& state, const SandboxRequest& request, const std::string& id)
{
    json* order = state.store<FlightOrderStore>().find(id);
    return order && isSignedIn(request.userId) && sandboxText(*order, "userid") == request.userId ? order : nullptr;
}

bool tripOrderUnpaid(const json& order)
{
    return OrderStates::tripOrderState(order) == TripOrderState::Unpaid;
}

// Why a trip order cannot be paid for `cents`, as a refusal; nothing when it can. An unpaid order
// expires when its hold on its seats has lapsed or its flight's day has passed; on the flight's own
// day it cannot be paid once the flight has left.
std::optional<SandboxReply> tripOrderRefusal(SandboxState& state, const json* order, int64_t cents)
{
    if (!order)
        return SandboxReply::failure("702", "订单不存在");
    if (!tripOrderUnpaid(*order))
        return SandboxReply::failure("702", "订单已支付或已退票,无法支付");
    if (sandboxText(*order, "date") < state.clock().today() || state.store<FlightOrderStore>().lapsed(*order))
        return SandboxReply::failure("701", "订单已失效");
    if (FlightSchedule::departed(state.clock(), sandboxText(*order, "date"), sandboxText(*order, "dettime")))
        return SandboxReply::failure("702", "航班已起飞,无法支付");
    if (sandboxCents(sandboxText(*order, "totalprice")) != cents)
        return SandboxReply::failure("702", "支付金额与订单金额不符");
    return std::nullopt;
}

std::optional<PolicyState> stateOf(const json& order)
{
    return OrderStates::policyState(order, "state");
}

// What a trade was signed for: any change to the order after signing shows as another digest. An
// insurance order's is kept by its store until the order is next handed out for change.
std::string orderDigest(SandboxState& state, bool trip, const json& order)
{
    return trip ? sandboxJSONDigest(order) : state.store<OrderStore>().digestOf(order);
}

std::string merchant(SandboxState& state, const char* key)
{
    return sandboxText(state.data("payment/merchant"), key);
}

json wechatPayload(SandboxState& state, const std::string& tradeNo)
{
    json fields = {{"appid", "sandbox"},      {"noncestr", md5Hex(tradeNo + "nonce").substr(0, 16)},
                   {"package", "Sign=WXPay"}, {"partnerid", merchant(state, "wechatPartnerId")},
                   {"prepayid", tradeNo},     {"timestamp", static_cast<int64_t>(state.clock().now())}};
    const std::string sign = PaymentSigning::weChatSign(fields, merchant(state, "wechatKey"));
    fields.erase("appid");
    fields["sign"] = sign;
    return fields;
}

std::string alipayOrder(SandboxState& state, const std::string& tradeNo, int64_t cents, const std::string& baseURL)
{
    const std::string text =
        "partner=\"" + merchant(state, "alipayPartner") + "\"&seller_id=\"" + merchant(state, "alipaySeller") +
        "\"&out_trade_no=\"" + tradeNo + "\"&subject=\"Travonix\"&body=\"Travonix\"&total_fee=\"" + sandboxYuan(cents) +
        "\"&notify_url=\"" + baseURL + "/travonix" + PaymentProvider::kAlipayNotifyPath +
        "\"&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\"" + "&it_b_pay=\"30m\"";
    return text + "&sign=\"" + PaymentSigning::alipaySign(text, merchant(state, "alipayKey")) + "\"&sign_type=\"MD5\"";
}

SandboxReply signPayment(const SandboxRequest& request, SandboxState& state, const char* channel)
{
    if (!isSignedIn(request.userId))
        return SandboxReply::notSignedIn();
    const auto numbers = numbersOf(request.param("policyNo"), request.param("payType"));
    if (!numbers)
        return SandboxReply::failure("1", "支付参数不正确");
    const auto price = sandboxCents(request.param("price"));
    if (!price)
        return SandboxReply::failure("1", "支付金额不正确");
    int64_t total = 0;
    json digests = json::object();
    // One trip order, named by its id.
    const bool trip = numbers->size() == 1 && !orderNumbered(state, request, numbers->front()) &&
                      tripOrderOf(state, request, numbers->front());
    if (trip) {
        const json* order = tripOrderOf(state, request, numbers->front());
        if (auto refusal = tripOrderRefusal(state, order, *price))
            return *refusal;
        if (auto refusal = SandboxPurchaseRules::refusalFor(state, request.userId, ""))
            return SandboxReply::failure("702", *refusal);
        total = *price;
        digests[numbers->front()] = orderDigest(state, true, *order);
    }
    for (const auto& number : trip ? std::vector<std::string>() : *numbers) {
        const json* order = orderNumbered(state, request, number);
        if (!order)
            return SandboxReply::failure("702", "订单不存在"); // the same for another user's order
        if (stateOf(*order) != PolicyState::Unpaid)
            return SandboxReply::failure("702", "订单" + number + "已支付或已失效,无法支付");
        const json* product = state.store<CatalogueStore>().product(sandboxText(*order, "productId"));
        if (product && !CatalogueStore::isPurchasable(*product))
            return SandboxReply::failure("702", "该产品暂不可购买");
        if (auto refusal = SandboxPurchaseRules::refusalFor(state, request.userId,
                                                            product ? sandboxText(*product, "producttypeid") : ""))
            return SandboxReply::failure("702", *refusal);
        const std::string start = sandboxText(*order, "startDate");
        if (!start.empty() && start < state.clock().today())
            return SandboxReply::failure("701", "订单已失效");
        const auto cents = sandboxCents(sandboxText(*order, "price"));
        if (!cents)
            return SandboxReply::failure("702", "订单" + number + "金额异常");
        total += *cents;
        digests[number] = orderDigest(state, false, *order);
    }
    if (total != *price)
        return SandboxReply::failure("702", "支付金额与订单金额不符");
    const std::string tradeNo = std::string(channel == std::string("wechat") ? "wx" : "ali") + state.nextId();
    state.store<PaymentStore>().add(request.userId, {{"tradeNo", tradeNo},
                                                     {"channel", channel},
                                                     {"policyNos", *numbers},
                                                     {"cents", total},
                                                     {"paid", false},
                                                     {"orders", digests},
                                                     {"trip", trip},
                                                     {"baseURL", request.baseURL}});
    if (channel == std::string("wechat"))
        return SandboxReply::ok(wechatPayload(state, tradeNo));
    return SandboxReply::ok(alipayOrder(state, tradeNo, total, request.baseURL));
}

SandboxReply doWeChatRequest(const SandboxRequest& request, SandboxState& state)
{
    return signPayment(request, state, "wechat");
}

SandboxReply doalipayRequest(const SandboxRequest& request, SandboxState& state)
{
    return signPayment(request, state, "alipay");
}

// Whether the caller's orders are paid, from what is committed: a trip order once it is no longer
// unpaid (paid, or its refund asked for); another user's order is as unknown as none, and unpaid.
SandboxReply queryPayResult(const SandboxRequest& request, const SandboxReadView& view)
{
    if (!isSignedIn(request.userId))
        return SandboxReply::notSignedIn();
    const auto numbers = numbersOf(request.param("policyNo"), request.param("payType"));
    if (!numbers)
        return SandboxReply::failure("1", "支付参数不正确");
    bool paid = true;
    for (const auto& number : *numbers) {
        auto order = view.row(OrderStore::kStoreName, "orders", number,
                              [](const std::string& key, const json& body) { OrderStore::checkRow(key, body); });
        if (order && sandboxText(*order, "userId") == request.userId) {
            OrderStore::moveOn(*order, view.clock().today());
            const auto current = stateOf(*order);
            paid = paid && current != PolicyState::Unpaid && !(current && OrderStates::isSurrendered(*current));
            continue;
        }
        const auto trip = FlightOrderStore::committedOrder(view, number);
        paid = paid && trip && sandboxText(*trip, "userid") == request.userId && !tripOrderUnpaid(*trip);
    }
    return SandboxReply::ok({{"paid", paid}});
}

// A payment of the channel that is not settled yet, or null.
json* unsettledPayment(SandboxState& state, const std::string& tradeNo, const char* channel)
{
    json* payment = state.store<PaymentStore>().unsettled(tradeNo);
    return payment && sandboxText(*payment, "channel") == channel ? payment : nullptr;
}

// Settles a payment whose orders are all still unpaid and exactly as they were when it was signed
// (so at the premium it was signed for); a deleted, surrendered, paid or changed order settles none.
bool settle(SandboxState& state, json& payment)
{
    const bool trip = payment.value("trip", false);
    // Looked at without being marked as changed: only the orders paid are.
    for (const auto& [number, digest] : payment["orders"].items()) {
        const json* order =
            trip ? state.store<FlightOrderStore>().find(number) : state.store<OrderStore>().order(number);
        const bool unpaid = order && (trip ? tripOrderUnpaid(*order) : stateOf(*order) == PolicyState::Unpaid);
        if (!unpaid || orderDigest(state, trip, *order) != digest.get<std::string>())
            return false;
    }
    payment["paid"] = true;
    for (const auto& entry : payment["orders"].items()) {
        const std::string& number = entry.key();
        if (trip) // a ticket number per passenger
            state.store<FlightOrderStore>().markPaid(*state.store<FlightOrderStore>().find(number));
        else
            state.store<OrderStore>().issue(*state.store<OrderStore>().find(number), sandboxText(payment, "baseURL"));
    }
    return true;
}

// The notification's fields but the signature's own, in key order.
json signedFields(const httplib::Request& request, std::initializer_list<const char*> unsigned_)
{
    json fields = json::object();
    for (const auto& [key, value] : request.params) {
        bool skip = false;
        for (const char* name : unsigned_)
            skip = skip || key == name;
        if (!skip)
            fields[key] = value;
    }
    return fields;
}

// Alipay's notice: signed with the merchant key, for an unsettled Alipay payment of that amount.
bool alipayNoticeHolds(SandboxState& state, const httplib::Request& request)
{
    const json fields = signedFields(request, {"sign", "sign_type"});
    const std::string sign = PaymentSigning::alipaySign(PaymentSigning::pairText(fields), merchant(state, "alipayKey"));
    if (request.get_param_value("sign") != sign || request.get_param_value("trade_status") != "TRADE_SUCCESS")
        return false;
    json* payment = unsettledPayment(state, request.get_param_value("out_trade_no"), "alipay");
    if (!payment || request.get_param_value("total_fee") != sandboxYuan(payment->value("cents", int64_t{-1})))
        return false;
    return settle(state, *payment);
}

// WeChat Pay's notice: signed with the merchant key, for an unsettled WeChat payment.
bool weChatNoticeHolds(SandboxState& state, const httplib::Request& request)
{
    const json fields = signedFields(request, {"sign"});
    if (request.get_param_value("sign") != PaymentSigning::weChatSign(fields, merchant(state, "wechatKey")) ||
        request.get_param_value("result_code") != "SUCCESS")
        return false;
    json* payment = unsettledPayment(state, request.get_param_value("out_trade_no"), "wechat");
    if (!payment)
        return false;
    return settle(state, *payment);
}

// The providers' notices are signed with the merchant key, not by the application.
SandboxServer::PlainHandler noticeEndpoint(bool (*holds)(SandboxState&, const httplib::Request&))
{
    return [holds](const httplib::Request& request, httplib::Response& response, SandboxState& state) {
        const bool settled = holds(state, request);
        response.status = settled ? 200 : 400;
        response.set_content(settled ? "success" : "fail", "text/plain");
    };
}

void addRoutes(SandboxServer& server)
{
    server.addSignedEndpointForKey("doWeChatRequest", doWeChatRequest);
    server.addSignedEndpointForKey("doalipayRequest", doalipayRequest);
    server.addReaderEndpointForKey("queryPayResult", queryPayResult);
    server.addPlainEndpoint(PaymentProvider::kAlipayNotifyPath, noticeEndpoint(alipayNoticeHolds));
    server.addPlainEndpoint(PaymentProvider::kWeChatNotifyPath, noticeEndpoint(weChatNoticeHolds));
}

} // namespace

SandboxModule paymentModule()
{
    return {"payments", nullptr, addRoutes};
}
