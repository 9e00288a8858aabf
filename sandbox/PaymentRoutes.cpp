/*
 * Turns payment requests for insurance orders into signed WeChat or Alipay payment data, and
 * issues the orders once a payment is settled. signPayment checks the orders, records an unpaid
 * entry in "payments" and answers with the channel's payload. settleSandboxPayment later finds
 * that entry by its trade number and moves its orders to state "2" in "insuranceOrders".
 * queryPayResult reads only the orders' states, so it reports a payment after settlement has
 * changed them. Amounts are compared as whole cents, never as floating point.
 */
#include "PaymentRoutes.h"

#include "Digest.h"
#include "JSONParsing.h"
#include "OrderRoutes.h"
#include "PolicyDocuments.h"
#include "SandboxServer.h"
#include "SandboxText.h"

#include <cctype>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

// Table "payments": {"tradeNo", "channel" ("wechat"/"alipay"), "policyNos" [..], "cents", "paid",
// "baseURL" (where the order's electronic policies will be served)}.

namespace {

using nlohmann::json;

// The local date as "yyyy-MM-dd"; with the parts in that order and zero-padded, comparing two such
// texts as strings also compares them in time.
std::string today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return buffer;
}

// An amount of yuan written with at most two decimals, in cents; nothing for any other text.
std::optional<int64_t> centsOf(const std::string& text)
{
    int64_t yuan = 0;
    int64_t cents = 0;
    size_t i = 0;
    // At most 15 characters keeps yuan * 100 far below the int64_t limit, so the sums below need
    // no overflow check.
    if (text.empty() || text.size() > 15)
        return std::nullopt;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        yuan = yuan * 10 + (text[i] - '0');
    // At least one digit must come before the point, so ".5" and "-1" give nothing.
    if (i == 0)
        return std::nullopt;
    if (i < text.size()) {
        // A point needs one or two digits after it; "12." and "12.345" give nothing.
        if (text[i] != '.' || text.size() - i - 1 > 2 || text.size() - i - 1 == 0)
            return std::nullopt;
        int digits = 0;
        for (++i; i < text.size(); ++i, ++digits) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            cents = cents * 10 + (text[i] - '0');
        }
        // A single decimal means tenths: "12.5" reads cents as 5, which becomes 50, and the result
        // is 1250.
        if (digits == 1)
            cents *= 10;
    }
    return yuan * 100 + cents;
}

// Pads the fraction to two digits, so 1205 gives "12.05" and not "12.5". It expects an amount that
// is not negative, which is all that centsOf yields.
std::string yuanText(int64_t cents)
{
    std::string fraction = std::to_string(cents % 100);
    return std::to_string(cents / 100) + "." + (fraction.size() == 1 ? "0" + fraction : fraction);
}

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
    // One entry that is empty or not a string rejects the whole list, so a caller never works on
    // part of a request.
    for (const auto& number : list) {
        if (!number.is_string() || number.get<std::string>().empty())
            return std::nullopt;
        numbers.push_back(number.get<std::string>());
    }
    return numbers;
}

// Points into the table itself so that callers can change the order in place; don't keep the
// pointer once orders are added or removed. Null when no order has the number.
json* orderNumbered(SandboxState& state, const std::string& number)
{
    for (auto& order : state.table("insuranceOrders"))
        if (sandboxText(order, "policyNo") == number)
            return &order;
    return nullptr;
}

// A "state" field wins over "status", even when it is empty. An order with neither counts as "0",
// the only state signPayment accepts.
std::string stateOf(const json& order)
{
    if (order.contains("state"))
        return sandboxText(order, "state");
    const std::string status = sandboxText(order, "status");
    return status.empty() ? "0" : status;
}

std::string merchant(SandboxState& state, const char* key)
{
    return sandboxText(state.data("payment/merchant"), key);
}

// The text a payment provider signs: key=value pairs in key order joined by "&".
std::string pairText(const json& fields)
{
    std::string text;
    // A json object keeps its keys sorted, so the order in which the fields were added doesn't
    // affect the signed text.
    for (const auto& [key, value] : fields.items()) {
        if (!text.empty())
            text += "&";
        text += key + "=" + sandboxText(value);
    }
    return text;
}

json wechatPayload(SandboxState& state, const std::string& tradeNo)
{
    json fields = {{"appid", "sandbox"},      {"noncestr", md5Hex(tradeNo + "nonce").substr(0, 16)},
                   {"package", "Sign=WXPay"}, {"partnerid", merchant(state, "wechatPartnerId")},
                   {"prepayid", tradeNo},     {"timestamp", static_cast<int64_t>(std::time(nullptr))}};
    // The key goes last as its own pair, outside the sorted fields, and the digest is then put in
    // upper case.
    std::string sign = md5Hex(pairText(fields) + "&key=" + merchant(state, "wechatKey"));
    for (auto& c : sign)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // "appid" is part of the signed text but not of the reply, so it may only be removed after
    // signing.
    fields.erase("appid");
    fields["sign"] = sign;
    return fields;
}

std::string alipayOrder(SandboxState& state, const std::string& tradeNo, int64_t cents, const std::string& baseURL)
{
    const std::string text =
        "partner=\"" + merchant(state, "alipayPartner") + "\"&seller_id=\"" + merchant(state, "alipaySeller") +
        "\"&out_trade_no=\"" + tradeNo + "\"&subject=\"Travonix\"&body=\"Travonix\"&total_fee=\"" + yuanText(cents) +
        "\"&notify_url=\"" + baseURL + "/travonix/pay/notify" +
        "\"&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\"" + "&it_b_pay=\"30m\"";
    // The digest covers the text exactly as sent, with the key appended directly; any change to
    // the text must come before this line.
    return text + "&sign=\"" + md5Hex(text + merchant(state, "alipayKey")) + "\"&sign_type=\"MD5\"";
}

SandboxReply signPayment(const SandboxRequest& request, SandboxState& state, const char* channel)
{
    ensureOrdersSeeded(state, request.baseURL);
    const auto numbers = numbersOf(request.param("policyNo"), request.param("payType"));
    if (!numbers)
        return SandboxReply::failure("1", "支付参数不正确");
    const auto price = centsOf(request.param("price"));
    if (!price)
        return SandboxReply::failure("1", "支付金额不正确");
    int64_t total = 0;
    // All orders are checked before a payment is recorded, so one bad order leaves no entry in
    // "payments".
    for (const auto& number : *numbers) {
        json* order = orderNumbered(state, number);
        if (!order)
            return SandboxReply::failure("702", "订单" + number + "不存在");
        if (stateOf(*order) != "0")
            return SandboxReply::failure("702", "订单" + number + "已支付或已失效,无法支付");
        // Completed first because the start date and price are read from the record below.
        completeOrderRecord(*order, state);
        const std::string start = sandboxText(*order, "startDate");
        // A start date with a time after it still sorts after the bare date, so an order starting
        // today can be paid.
        if (!start.empty() && start < today())
            return SandboxReply::failure("701", "订单已失效");
        const auto cents = centsOf(sandboxText(*order, "price"));
        if (!cents)
            return SandboxReply::failure("702", "订单" + number + "金额异常");
        total += *cents;
    }
    // Orders of "100.00" and "50.5" add up to 10000 + 5050 = 15050 cents, so a price of "150.5" or
    // "150.50" passes.
    if (total != *price)
        return SandboxReply::failure("702", "支付金额与订单金额不符");
    const std::string tradeNo = std::string(channel == std::string("wechat") ? "wx" : "ali") + state.nextId();
    // The base URL is stored because settlement has no request to take it from, yet needs it for
    // the policy links.
    state.table("payments")
        .push_back({{"tradeNo", tradeNo},
                    {"channel", channel},
                    {"policyNos", *numbers},
                    {"cents", total},
                    {"paid", false},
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

SandboxReply queryPayResult(const SandboxRequest& request, SandboxState& state)
{
    ensureOrdersSeeded(state, request.baseURL);
    const auto numbers = numbersOf(request.param("policyNo"), request.param("payType"));
    if (!numbers)
        return SandboxReply::failure("1", "支付参数不正确");
    bool paid = true;
    for (const auto& number : *numbers) {
        json* order = orderNumbered(state, number);
        const std::string current = order ? stateOf(*order) : "";
        // One unknown order, or one in state "0", "4" or "7", makes the answer unpaid for the
        // whole request.
        paid = paid && order && current != "0" && current != "4" && current != "7";
    }
    return SandboxReply::ok({{"paid", paid}});
}

// Text without the marker is taken whole as the trade number, as with a WeChat prepay id. An
// unclosed quote gives an empty text, which matches no payment since each recorded number starts
// with "wx" or "ali".
std::string tradeNumberOf(const std::string& trade)
{
    const std::string marker = "out_trade_no=\"";
    const auto at = trade.find(marker);
    if (at == std::string::npos)
        return trade;
    const auto end = trade.find('"', at + marker.size());
    return end == std::string::npos ? std::string() : trade.substr(at + marker.size(), end - at - marker.size());
}

} // namespace

bool settleSandboxPayment(SandboxState& state, const std::string& trade)
{
    const std::string tradeNo = tradeNumberOf(trade);
    for (auto& payment : state.table("payments")) {
        // Skipping paid entries makes a repeated notice return false and leaves the orders
        // untouched.
        if (sandboxText(payment, "tradeNo") != tradeNo || payment.value("paid", false))
            continue;
        payment["paid"] = true;
        for (const auto& number : payment["policyNos"]) {
            json* order = orderNumbered(state, number.get<std::string>());
            if (!order)
                continue;
            completeOrderRecord(*order, state);
            (*order)["state"] = "2";
            // Policies are numbered per person from 1: the second person of order "A1" gets
            // "EPA1-2". The order itself then takes over the first person's policy.
            size_t index = 0;
            for (auto& person : (*order)["users"]) {
                person["policystatus"] = "2";
                person["epolicyno"] = "EP" + number.get<std::string>() + "-" + std::to_string(++index);
                person["epolicyurl"] =
                    policyDocumentURL(sandboxText(payment, "baseURL"), sandboxText(person, "epolicyno"));
            }
            if (!(*order)["users"].empty()) {
                (*order)["epolicyno"] = (*order)["users"][0]["epolicyno"];
                (*order)["epolicyurl"] = (*order)["users"][0]["epolicyurl"];
            }
        }
        return true;
    }
    return false;
}

void registerPaymentRoutes(SandboxServer& server)
{
    server.addSignedEndpointForKey("doWeChatRequest", doWeChatRequest);
    server.addSignedEndpointForKey("doalipayRequest", doalipayRequest);
    server.addSignedEndpointForKey("queryPayResult", queryPayResult);
}
