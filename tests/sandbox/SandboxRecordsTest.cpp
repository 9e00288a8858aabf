// What the sandbox holds follows what a person did: payments, refunds, surrenders and exchanges leave
// the rows the record lists read, points follow the rules on the sandbox's clock, and the order lists
// come newest first in one shape. Every call goes over HTTP as the application sends it.
#include "SignedSandboxTest.h"

#include "AccountStore.h"
#include "CatalogueStore.h"
#include "FlightOrderStore.h"
#include "OrderPremium.h"
#include "OrderStore.h"
#include "PaymentProvider.h"
#include "PolicyDocuments.h"
#include "RecordStore.h"
#include "SandboxClock.h"
#include "SandboxText.h"

#include <gtest/gtest.h>

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of live bytes (its allocator replaces malloc's, so mallinfo says nothing).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

using nlohmann::json;

class SandboxRecordsTest : public SignedSandboxTest {
protected:
    void SetUp() override
    {
        SignedSandboxTest::SetUp();
        restart();
    }

    // A fresh sandbox on 2030-03-10 with the traveller signed in (320 points available, 860 in all).
    void restart()
    {
        if (sandbox)
            sandbox->stop();
        SandboxClock day;
        ASSERT_TRUE(day.setToday("2030-03-10"));
        startSandbox(day.now());
        traveller = signedInAs("1");
    }

    json call(const std::string& path, const httplib::Params& params)
    {
        return envelope(postSigned(path, params, false, traveller));
    }

    // An unpaid insurance order of the traveller, starting in `days`.
    std::string addOrder(const std::string& price, int days)
    {
        const std::string policyNo = "TRR" + std::to_string(++orders);
        sandbox->withState([&](SandboxState& state) {
            state.store<OrderStore>().add({{"policyNo", policyNo},
                                           {"userId", "1"},
                                           {"price", price},
                                           {"startDate", state.clock().date(days) + " 00:00:00"},
                                           {"endDate", state.clock().date(days + 4) + " 23:59:59"}});
        });
        return policyNo;
    }

    // An unpaid order of the traveller's insured persons 张伟 and 张小雨 (30.00 each) for five days,
    // starting in `days`.
    std::string addTwoPersonOrder(int days = 1)
    {
        const std::string policyNo = "TRR" + std::to_string(++orders);
        sandbox->withState([&](SandboxState& state) {
            state.store<OrderStore>().add({{"policyNo", policyNo},
                                           {"userId", "1"},
                                           {"price", "60.00"},
                                           {"policyUserIdJson", "[\"301\",\"302\"]"},
                                           {"startDate", state.clock().date(days)},
                                           {"endDate", state.clock().date(days + 4)}});
        });
        return policyNo;
    }
    json detail(const std::string& policyNo) { return call("/policy/policyDetial", {{"policyNo", policyNo}})["msg"]; }
    std::vector<std::string> listed(const char* tab)
    {
        std::vector<std::string> numbers;
        const json reply = envelope(
            postSigned("/policy/myPolicy", {{"userId", "1"}, {"type", tab}, {"pageIndex", "1"}}, true, traveller));
        for (const auto& order : reply["msg"])
            numbers.push_back(sandboxText(order, "policyNo"));
        return numbers;
    }
    size_t refundRows()
    {
        size_t rows = 0;
        const json months = call("/money/selectByTransactionType", {{"userid", "1"}, {"type", "1"}})["msg"];
        for (const auto& month : months)
            rows += month["records"].size();
        return rows;
    }

    // Pays an order through WeChat Pay: the trade signed, then the provider's notice.
    void pay(const std::string& policyNo, const std::string& price)
    {
        const json reply = call("/pay/doWeChatRequest", {{"policyNo", policyNo}, {"payType", "0"}, {"price", price}});
        const std::string trade = reply["msg"].value("prepayid", std::string());
        ASSERT_FALSE(trade.empty()) << reply.dump();
        ASSERT_TRUE(PaymentProvider().notifyWeChatPayment(sandbox->baseURL(), trade));
    }

    void advanceDays(int days)
    {
        sandbox->withState([&](SandboxState& state) { state.clock().advance(86400.0 * days); });
    }

    // The newest row of a wallet list ("0" payments, "1" refunds) or of the points list; null when
    // the list is empty.
    json newestWallet(const char* kind)
    {
        const json reply = call("/money/selectByTransactionType", {{"userid", "1"}, {"type", kind}});
        return reply["resultCode"] == "0" ? reply["msg"][0]["records"][0] : json();
    }
    json newestPoints()
    {
        const json reply = call("/integral/getIntegralDetailed", {{"userId", "1"}});
        return reply["resultCode"] == "0" ? reply["msg"][0]["list"][0] : json();
    }
    std::string available() { return sandboxText(call("/integral/getIntegralsByUserId", {{"userId", "1"}}), "msg"); }

    json exchange(const std::string& goodsId, const std::string& count = "1")
    {
        return call("/integral/exchangeIntegralToGoods", {{"goodsId", goodsId},
                                                          {"userId", "1"},
                                                          {"exchangeUser", "王小明"},
                                                          {"address", "建国路88号"},
                                                          {"exchangeCount", count}});
    }
    long long stockOf(const std::string& goodsId)
    {
        const json list = call("/integral/getIntegraProduct", {{"type", "0"}})["msg"];
        for (const auto& goods : list)
            if (sandboxText(goods, "id") == goodsId)
                return sandboxWholeNumber(goods["stock"]);
        return -1;
    }

    Caller traveller;
    int orders = 0;
};

TEST_F(SandboxRecordsTest, EachRoadLeavesTheRowsTheRecordListsRead)
{
    struct Road {
        const char* what;
        std::function<void()> walk;
        const char* paid;     // newest payment row's amount; null: the rows are as before
        const char* refunded; // newest refund row's amount; null: the rows are as before
        long long points;     // newest points row: +count for type 2, -count for type 1
        const char* available;
    };
    // The sample rows: those of the sample orders, and 45 points earned.
    const auto paidTicket = [&] {
        return sandbox->withState([&](SandboxState& state) {
            return state.store<FlightOrderStore>().ordersOf("1", TripOrderState::Paid).front();
        });
    };
    const Road roads[] = {
        {"an insurance order paid: points wait for the day after it starts",
         [&] { pay(addOrder("123.45", 2), "123.45"); }, "123.45", nullptr, 45, "320"},
        {"the day after the start: one point for each whole yuan",
         [&] {
             pay(addOrder("123.45", 2), "123.45");
             advanceDays(3);
         },
         "123.45", nullptr, 123, "443"},
        {"surrendered before its cover and its points came: refunded, no points",
         [&] {
             const std::string order = addOrder("80.00", 1);
             pay(order, "80.00");
             EXPECT_EQ(call("/policy/surrender", {{"policyNo", order}, {"type", "1"}})["resultCode"], "0");
             advanceDays(2);
         },
         "80.00", "80.00", 45, "320"},
        {"in force when its points came: its surrender is refused, the points stay",
         [&] {
             const std::string order = addOrder("80.00", 0);
             pay(order, "80.00");
             advanceDays(1);
             EXPECT_EQ(available(), "400");
             EXPECT_EQ(call("/policy/surrender", {{"policyNo", order}, {"type", "1"}})["resultMsg"], "已生效不能退保");
         },
         "80.00", nullptr, 80, "400"},
        {"a ticket refunded",
         [&] {
             const json ticket = paidTicket();
             EXPECT_EQ(call("/tripOrder/deletepicket", {{"outOrderNo", sandboxText(ticket, "id")},
                                                        {"liantuoOrderNo", sandboxText(ticket, "orderno")},
                                                        {"actionType", "1"}})["resultCode"],
                       "0");
         },
         nullptr, "1290.00", 45, "320"},
        {"a gift exchanged with enough points",
         [&] {
             EXPECT_EQ(stockOf("G02"), 40);
             EXPECT_EQ(exchange("G02")["resultCode"], "0");
             EXPECT_EQ(stockOf("G02"), 39);
         },
         nullptr, nullptr, -120, "200"},
        {"too few points, no stock or a count that is not whole: refused, nothing changed",
         [&] {
             EXPECT_EQ(exchange("G05")["resultMsg"], "积分不足，兑换失败");
             EXPECT_EQ(exchange("G04")["resultMsg"], "库存不足，兑换失败");
             for (const char* count : {"1.9", "1abc", "0", "-1", ""})
                 EXPECT_EQ(exchange("G02", count)["resultMsg"], "参数错误") << count;
             EXPECT_EQ(stockOf("G05"), 8);
             EXPECT_EQ(stockOf("G02"), 40);
         },
         nullptr, nullptr, 45, "320"},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.what);
        restart();
        const json paidBefore = newestWallet("0");
        const json refundBefore = newestWallet("1");
        road.walk();
        if (road.paid)
            EXPECT_EQ(sandboxText(newestWallet("0"), "payprice"), road.paid);
        else
            EXPECT_EQ(newestWallet("0"), paidBefore);
        if (road.refunded)
            EXPECT_EQ(sandboxText(newestWallet("1"), "payprice"), road.refunded);
        else
            EXPECT_EQ(newestWallet("1"), refundBefore);
        const json points = newestPoints();
        const long long shown =
            points.is_null() ? 0 : sandboxWholeNumber(points["integralcount"]) * (points["type"] == 2 ? 1 : -1);
        EXPECT_EQ(shown, road.points);
        EXPECT_EQ(available(), road.available);
    }
}

TEST_F(SandboxRecordsTest, RowsComeByMonthNewestFirstAndOnlyToTheirOwner)
{
    pay(addOrder("10.00", 1), "10.00");
    advanceDays(40);
    traveller = signedInAs("1"); // a session unused for so long has ended
    pay(addOrder("20.00", 1), "20.00");
    const json months = call("/money/selectByTransactionType", {{"userid", "1"}, {"type", "0"}})["msg"];
    ASSERT_GE(months.size(), 3u);
    EXPECT_EQ(months[0]["month"], "2030年4月");
    EXPECT_EQ(months[0]["records"][0]["payprice"], "20.00");
    EXPECT_EQ(months[1]["month"], "2030年3月");
    EXPECT_EQ(months[1]["records"][0]["payprice"], "10.00");

    const json stranger = envelope(
        postSigned("/money/selectByTransactionType", {{"userid", "1"}, {"type", "0"}}, false, signedInAs("2")));
    EXPECT_NE(sandboxText(stranger, "resultCode"), "0") << "another user's records are as none";
    EXPECT_FALSE(stranger.contains("msg")) << stranger.dump();
    const json refused = envelope(postSigned(
        "/integral/exchangeIntegralToGoods",
        {{"goodsId", "G02"}, {"userId", "1"}, {"exchangeUser", "x"}, {"address", "y"}, {"exchangeCount", "1"}}, false,
        signedInAs("2")));
    EXPECT_NE(sandboxText(refused, "resultCode"), "0") << refused.dump();
    EXPECT_EQ(available(), "330") << "the first order's 10 points came; nothing was exchanged";
}

TEST_F(SandboxRecordsTest, OrderListsComeNewestFirstInOneShape)
{
    const std::string order = addOrder("30.00", 2);
    const json unpaid =
        envelope(postSigned("/policy/myPolicy", {{"userId", "1"}, {"type", "0"}, {"pageIndex", "1"}}, true, traveller));
    ASSERT_FALSE(unpaid["msg"].empty());
    EXPECT_EQ(unpaid["msg"][0]["policyNo"], order);
    EXPECT_EQ(unpaid["msg"][0]["startDate"], "2030-03-12") << "the period as the samples hold it";
    EXPECT_EQ(unpaid["msg"][0]["endDate"], "2030-03-16");
    for (const char* tab : {"0", "1", "2"}) {
        const json list = envelope(
            postSigned("/policy/myPolicy", {{"userId", "1"}, {"type", tab}, {"pageIndex", "1"}}, true, traveller));
        for (size_t i = 1; i < list["msg"].size(); ++i)
            EXPECT_GE(sandboxText(list["msg"][i - 1], "buyDate"), sandboxText(list["msg"][i], "buyDate")) << tab;
    }
}

// The address of a sample policy in force of the traveller, as a path under the server's address.
std::string issuedPolicyPath(SandboxServer& sandbox)
{
    const std::string url = sandbox.withState([&](SandboxState& state) {
        for (const auto& order : state.store<OrderStore>().all())
            if (sandboxText(order, "userId") == "1" && sandboxText(order, "state") == "3")
                return sandboxText(order, "epolicyurl");
        return std::string();
    });
    EXPECT_EQ(url.rfind(sandbox.baseURL(), 0), 0u) << url;
    return url.rfind(sandbox.baseURL(), 0) == 0 ? url.substr(sandbox.baseURL().size()) : std::string();
}

// The bytes the process's allocator holds in live blocks.
size_t allocatedBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The electronic policy's texts are text in the PDF (a font with its Unicode map), not a picture, so
// they can be searched, copied and read aloud.
TEST_F(SandboxRecordsTest, TheElectronicPolicyHoldsItsTextsAsText)
{
    const std::string path = issuedPolicyPath(*sandbox);
    ASSERT_FALSE(path.empty());
    auto http = client();
    const auto pdf = http.Get(path);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->status, 200);
    EXPECT_EQ(pdf->body.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf->body.find("/ToUnicode"), std::string::npos);
    EXPECT_NE(pdf->body.find("/FontFile"), std::string::npos);
    EXPECT_EQ(pdf->body.find("/Subtype /Image"), std::string::npos);
}

// A person opens the same policy again and again: the server answers with the same document each
// time and holds no more memory for it (making a document leaves the PDF library's font subset behind).
TEST_F(SandboxRecordsTest, AskingForOnePolicyAgainHoldsNoMoreMemory)
{
    const std::string path = issuedPolicyPath(*sandbox);
    ASSERT_FALSE(path.empty());
    auto http = client();
    const auto first = http.Get(path);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    const size_t before = allocatedBytes();
    for (int i = 0; i < 20; ++i) {
        const auto again = http.Get(path);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->body == first->body) << "a different document the " << i + 2 << "th time";
    }
    EXPECT_LT(allocatedBytes(), before + 2 * 1024 * 1024) << "held before: " << before;
}

// Each sample trip order's total is its fares and taxes (a child's for a passenger not marked adult)
// and each add-on's price for every passenger.
TEST_F(SandboxRecordsTest, EverySampleTotalIsItsParts)
{
    // The prices of add-ons ("id;id") as the flights sell them ("price;price").
    const auto addOnPrice = [&](const std::string& ids) {
        return sandbox->withState([&](SandboxState& state) {
            std::string prices;
            for (size_t start = 0; start < ids.size();) {
                const size_t end = std::min(ids.find(';', start), ids.size());
                std::string price = "none";
                for (const auto& addOn : state.data("flights/addons"))
                    if (sandboxText(addOn, "id") == ids.substr(start, end - start))
                        price = sandboxText(addOn, "price");
                prices += (prices.empty() ? "" : ";") + price;
                start = end + 1;
            }
            return prices;
        });
    };
    const auto yuan = [](const json& order, const char* key) { return sandboxWholeNumber(order[key]); };
    for (const char* userId : {"1", "2", "3"})
        for (const auto status : {TripOrderState::Unpaid, TripOrderState::Paid, TripOrderState::Refund})
            for (const auto& order : sandbox->withState(
                     [&](SandboxState& state) { return state.store<FlightOrderStore>().ordersOf(userId, status); })) {
                long long total = 0;
                for (const auto& passenger : order["flightuser"])
                    total += sandboxText(passenger, "usertype") == "1"
                                 ? yuan(order, "price") + yuan(order, "jjranyouprice")
                                 : yuan(order, "childprice") + yuan(order, "childjjranyouprice");
                const std::string prices = sandboxText(order, "policyprice");
                if (!prices.empty()) {
                    EXPECT_EQ(prices, addOnPrice(sandboxText(order, "productplanid"))) << order["flightnumber"];
                }
                for (size_t start = 0; start < prices.size();) {
                    const size_t end = std::min(prices.find(';', start), prices.size());
                    total += std::stoll(prices.substr(start, end - start)) *
                             static_cast<long long>(order["flightuser"].size());
                    start = end + 1;
                }
                EXPECT_EQ(yuan(order, "totalprice"), total) << order["flightnumber"];
            }
    sandbox->withState([&](SandboxState& state) {
        for (const auto& order : state.store<OrderStore>().all()) {
            long long persons = 0;
            for (const auto& person : order["users"])
                persons += sandboxCents(sandboxText(person, "price")).value_or(-1);
            EXPECT_EQ(sandboxCents(sandboxText(order, "price")), persons) << order["policyNo"];
        }
    });
}

// Surrendering persons one at a time: the last one surrenders the order, each reads as surrendered,
// and what is surrendered already cannot be surrendered again, as a person or as the order.
TEST_F(SandboxRecordsTest, TheLastPersonSurrenderedSurrendersTheOrderAndNothingTwice)
{
    const std::string order = addTwoPersonOrder();
    pay(order, "60.00");
    const json issued = detail(order);
    ASSERT_EQ(issued["users"].size(), 2u);
    const std::string first = sandboxText(issued["users"][0], "epolicyno");
    const std::string second = sandboxText(issued["users"][1], "epolicyno");
    const auto surrender = [&](const json& numbers) {
        return call("/policy/surrender", {{"policyNo", numbers.dump()}, {"type", "2"}});
    };

    EXPECT_EQ(surrender({first})["resultCode"], "0");
    EXPECT_EQ(detail(order)["state"], "2") << "one person is left";
    EXPECT_EQ(sandboxText(newestWallet("1"), "payprice"), "30.00");
    const size_t rows = refundRows();

    // Named again, even beside a person still insured: refused, nothing changes.
    for (const json& numbers : {json{first}, json{second, first}}) {
        const json refused = surrender(numbers);
        EXPECT_EQ(refused["resultCode"], "1") << numbers;
        EXPECT_EQ(refused["resultMsg"], "该保单已退保") << numbers;
    }
    EXPECT_EQ(detail(order)["users"][1]["policystatus"], "2");
    EXPECT_EQ(refundRows(), rows);

    EXPECT_EQ(surrender({second})["resultCode"], "0");
    const json surrendered = detail(order);
    EXPECT_EQ(surrendered["state"], "4");
    for (const auto& person : surrendered["users"]) {
        EXPECT_EQ(person["policystatus"], "4");
        EXPECT_EQ(person["surrenderby"], "0") << "surrendered, not a policy that failed to issue";
    }
    const auto paidTab = listed("1");
    const auto surrenderedTab = listed("2");
    EXPECT_EQ(std::count(paidTab.begin(), paidTab.end(), order), 0);
    EXPECT_EQ(std::count(surrenderedTab.begin(), surrenderedTab.end(), order), 1);
    EXPECT_EQ(refundRows(), rows + 1);

    // The whole order once more: refused, and no refund of nothing is booked.
    EXPECT_EQ(call("/policy/surrender", {{"policyNo", order}, {"type", "1"}})["resultCode"], "1");
    EXPECT_EQ(surrender({first, second})["resultCode"], "1");
    EXPECT_EQ(refundRows(), rows + 1);
    EXPECT_EQ(sandboxText(newestWallet("1"), "payprice"), "30.00");
}

// An issued order and each of its persons move by the sandbox's today: in force ("3") from the first
// day of cover, ended ("5") after its last. Only cover not yet started is surrendered, as a whole
// order or person by person; cover in force or ended is refused with its text and nothing is booked:
// no refund row, no points row, the same points available, the same states and electronic policies.
TEST_F(SandboxRecordsTest, CoverMovesByItsDatesAndOnlyCoverNotStartedIsSurrendered)
{
    struct Case {
        const char* when;
        int daysOn;          // after the payment; the cover runs from day 2 to day 6
        const char* state;   // of the order and each person
        const char* refusal; // "" when surrendered
    };
    const Case cases[] = {
        {"before its first day", 1, "2", ""},
        {"on its first day", 2, "3", "已生效不能退保"},
        {"on its last day", 6, "3", "已生效不能退保"},
        {"the day after its last", 7, "5", "已终保不能退保"},
        {"a month after its last", 37, "5", "已终保不能退保"},
    };
    for (const auto& c : cases)
        for (const char* type : {"1", "2"}) {
            SCOPED_TRACE(std::string(c.when) + (type[0] == '1' ? ", the whole order" : ", one person"));
            traveller = signedInAs("1");
            const std::string order = addTwoPersonOrder(2);
            pay(order, "60.00");
            advanceDays(c.daysOn);
            traveller = signedInAs("1"); // a session idle for weeks has ended
            const json before = detail(order);
            EXPECT_EQ(before["state"], c.state);
            for (const auto& person : before["users"])
                EXPECT_EQ(person["policystatus"], c.state);
            const size_t refunds = refundRows();
            const std::string points = available();
            const json pointsRow = newestPoints();
            const std::string named = type[0] == '1' ? order : json{before["users"][0]["epolicyno"]}.dump();
            const json answer = call("/policy/surrender", {{"policyNo", named}, {"type", type}});
            if (*c.refusal == '\0') {
                EXPECT_EQ(answer["resultMsg"], "退保成功");
                EXPECT_EQ(refundRows(), refunds + 1);
                continue;
            }
            EXPECT_EQ(answer["resultCode"], "1");
            EXPECT_EQ(answer["resultMsg"], c.refusal);
            EXPECT_EQ(refundRows(), refunds);
            EXPECT_EQ(available(), points);
            EXPECT_EQ(newestPoints(), pointsRow);
            EXPECT_EQ(detail(order), before) << "states and electronic policies as they were";
        }
}

// Every sample order agrees with its dates, and moves by them as the days pass: issued ones start
// later, those in force have started and not ended, ended ones are over.
TEST_F(SandboxRecordsTest, SampleOrdersAgreeWithTheirDatesAndMoveByThem)
{
    const auto checkEvery = [&](std::set<std::string>& seen) {
        const std::string today = sandbox->withState([](SandboxState& state) { return state.clock().today(); });
        traveller = signedInAs("1");
        for (int page = 1;; ++page) {
            const json reply = envelope(
                postSigned("/policy/myPolicy", {{"userId", "1"}, {"type", "1"}, {"pageIndex", std::to_string(page)}},
                           true, traveller));
            if (reply["resultCode"] != "0")
                break;
            for (const auto& order : reply["msg"]) {
                const std::string state = sandboxText(order, "state");
                const std::string start = sandboxText(order, "startDate"), end = sandboxText(order, "endDate");
                SCOPED_TRACE(sandboxText(order, "policyNo") + " " + state + " " + start + ".." + end + " on " + today);
                seen.insert(state);
                if (state == "2") {
                    EXPECT_GT(start, today);
                } else if (state == "3") {
                    EXPECT_TRUE(start <= today && today <= end);
                } else if (state == "5") {
                    EXPECT_LT(end, today);
                }
                for (const auto& person : order["users"]) {
                    if (person["policystatus"] != "4") {
                        EXPECT_EQ(person["policystatus"], state);
                    }
                }
            }
        }
    };
    std::set<std::string> seen;
    checkEvery(seen);
    for (const char* state : {"2", "3", "5"})
        EXPECT_EQ(seen.count(state), 1u) << "a sample in state " << state;
    advanceDays(5);
    checkEvery(seen);
    seen.clear();
    advanceDays(400);
    checkEvery(seen);
    EXPECT_EQ(seen.count("2") + seen.count("3"), 0u) << "every cover has ended";
}

// Points taken back after they were spent (an order settled as surrendered by the store after its
// points came; a request to surrender cover in force is refused): the balance gives what it holds
// and the rest is owed, paid from the next points credited before any of them can be spent.
TEST_F(SandboxRecordsTest, SpentPointsTakenBackAreOwedAndPaidFromTheNextCredit)
{
    const std::string order = addOrder("300.00", 0);
    pay(order, "300.00");
    advanceDays(1);
    EXPECT_EQ(available(), "620");
    ASSERT_EQ(exchange("G02", "5")["resultCode"], "0"); // 5 x 120 points
    EXPECT_EQ(available(), "20");

    sandbox->withState(
        [&](SandboxState& state) { state.store<OrderStore>().surrender(*state.store<OrderStore>().find(order)); });
    EXPECT_EQ(available(), "0") << "the 20 held are taken, 280 are owed";
    const json taken = newestPoints();
    EXPECT_EQ(taken["type"], 1);
    EXPECT_EQ(sandboxWholeNumber(taken["integralcount"]), 300);

    pay(addOrder("200.00", 1), "200.00");
    advanceDays(2);
    EXPECT_EQ(available(), "0") << "200 credited, all of them owed";
    pay(addOrder("100.00", 1), "100.00");
    advanceDays(2);
    EXPECT_EQ(available(), "20") << "80 owed, 20 left of 100";
    EXPECT_EQ(exchange("G02")["resultMsg"], "积分不足，兑换失败");
}

TEST_F(SandboxRecordsTest, PointsWhoseDayHasComeAreShownAsTheyWillBeCreditedAndReadingWritesNothing)
{
    pay(addOrder("150.00", 0), "150.00");
    advanceDays(1);
    const auto written = [&] {
        return sandbox->withState([](SandboxState& state) {
            const json months = state.store<RecordStore>().pointsMonths("1");
            return json{{"newest", months.empty() ? json() : months[0]["list"][0]},
                        {"available", sandboxText(*state.store<AccountStore>().userWithId("1"), "availableintegral")}};
        });
    };
    const auto shown = [&] {
        json newest = newestPoints();
        newest.erase("id");
        const json profile = call(path("getUserInfo"), {{"userId", "1"}})["msg"];
        return json{{"newest", newest},
                    {"available", available()},
                    {"profile", {sandboxText(profile, "availableintegral"), sandboxText(profile, "allintegral")}}};
    };
    const json before = written();

    // Read again and again: each shows the 150 points credited, and none of them writes it.
    const json read = shown();
    EXPECT_EQ(read["newest"]["integralcount"], 150);
    EXPECT_EQ(read["newest"]["type"], 2);
    EXPECT_EQ(read["available"], "470");
    EXPECT_EQ(read["profile"], json::array({"470", "1010"}));
    EXPECT_EQ(shown(), read);
    EXPECT_EQ(written(), before);

    // A change that credits what is due (an exchange refused for its price) writes what was shown.
    EXPECT_EQ(exchange("G05")["resultMsg"], "积分不足，兑换失败");
    EXPECT_NE(written(), before);
    EXPECT_EQ(written()["available"], "470");
    EXPECT_EQ(shown(), read);
}

// Every sample insurance order is one the server would sell: a plan of a product on sale, a period
// and persons the plan admits, at the premium the server's own rules give; the traveller's unpaid
// ones can be changed with nothing changed.
TEST_F(SandboxRecordsTest, EverySampleOrderIsPricedByTheServersRules)
{
    const json orders = sandbox->withState([](SandboxState& state) { return state.store<OrderStore>().all(); });
    size_t samples = 0;
    std::vector<std::string> unpaid;
    for (const auto& order : orders) {
        const std::string number = sandboxText(order, "policyNo");
        if (number.rfind("TRXS", 0) != 0)
            continue;
        ++samples;
        const json people = sandbox->withState([](SandboxState& state) { return state.data("catalogue/people"); });
        std::vector<json> persons;
        for (const auto& user : order["users"]) {
            json person = user;
            // The birth dates the rules read are the sample persons' own.
            for (const auto& [owner, kept] : people["insured"].items())
                for (const auto& sample : kept)
                    if (sandboxText(sample, "id") == sandboxText(user, "id"))
                        person["birthDate"] = sandboxText(sample, "birthDate");
            persons.push_back(person);
        }
        const auto [plan, onSale] = sandbox->withState([&](SandboxState& state) {
            const json* product = state.store<CatalogueStore>().productOfPlan(sandboxText(order["productplan"], "id"));
            const json* found = state.store<CatalogueStore>().plan(sandboxText(order["productplan"], "id"));
            return std::make_pair(found ? *found : json(), product && sandboxText(*product, "ispurchasable") != "0");
        });
        EXPECT_TRUE(onSale) << number;
        EXPECT_EQ(orderPremiumProblem(plan, persons, sandboxText(order, "count"), sandboxText(order, "startDate"),
                                      sandboxText(order, "endDate"), sandboxText(order, "price")),
                  "")
            << number;
        // Each person holds their own premium, the rules' for that person.
        const auto own = personPremiums(plan, persons, sandboxText(order, "count"), sandboxText(order, "startDate"),
                                        sandboxText(order, "endDate"));
        ASSERT_TRUE(std::holds_alternative<std::vector<int64_t>>(own)) << number;
        for (size_t p = 0; p < persons.size(); ++p)
            EXPECT_EQ(sandboxText(order["users"][p], "price"), sandboxYuan(std::get<std::vector<int64_t>>(own)[p]))
                << number << " person " << p;
        if (sandboxText(order, "userId") == "1" && sandboxText(order, "state") == "0")
            unpaid.push_back(number);
    }
    EXPECT_EQ(samples, 3u * 76u);
    ASSERT_FALSE(unpaid.empty());
    for (const auto& number : unpaid) {
        const json unchanged =
            envelope(postSigned("/policy/updateOrder", {{"policyNo", number}, {"userid", "1"}}, true, traveller));
        EXPECT_EQ(unchanged["resultCode"], "0") << number << unchanged.dump();
    }
}

// The wallet's rows are those the sample orders left: a payment for each paid insurance order and
// ticket, a refund for each surrendered order and refunded ticket, each refund after its payment.
TEST_F(SandboxRecordsTest, TheSampleWalletRowsAreTheSampleOrders)
{
    for (const char* userId : {"1", "2", "3"}) {
        SCOPED_TRACE(userId);
        std::multiset<std::string> paid, refunded;
        sandbox->withState([&](SandboxState& state) {
            for (const auto& order : state.store<OrderStore>().all()) {
                if (sandboxText(order, "userId") != userId)
                    continue;
                const std::string orderState = sandboxText(order, "state");
                // Paid: every state but unpaid, being paid and cancelled.
                if (orderState != "0" && orderState != "1" && orderState != "6")
                    paid.insert(sandboxText(order, "price"));
                if (orderState == "4" || orderState == "7")
                    refunded.insert(sandboxText(order, "price"));
            }
            for (const auto status : {TripOrderState::Paid, TripOrderState::Refund})
                for (const auto& order : state.store<FlightOrderStore>().ordersOf(userId, status)) {
                    const std::string price = sandboxYuan(*sandboxCents(sandboxText(order, "totalprice")));
                    paid.insert(price);
                    if (status == TripOrderState::Refund)
                        refunded.insert(price);
                }
        });
        std::multiset<std::string> paidRows, refundRows;
        std::multiset<double> payTimes;
        const Caller owner = signedInAs(userId);
        const auto rows = [&](const char* kind) {
            return envelope(postSigned("/money/selectByTransactionType", {{"userid", userId}, {"type", kind}}, false,
                                       owner))["msg"];
        };
        for (const auto& month : rows("0"))
            for (const auto& row : month["records"]) {
                paidRows.insert(sandboxText(row, "payprice"));
                payTimes.insert(sandboxNumber(row["paytime"]));
            }
        for (const auto& month : rows("1"))
            for (const auto& row : month["records"]) {
                refundRows.insert(sandboxText(row, "payprice"));
                EXPECT_NE(payTimes.count(sandboxNumber(row["paytime"])), 0u) << row.dump();
                EXPECT_GT(sandboxNumber(row["refoudtime"]), sandboxNumber(row["paytime"])) << row.dump();
            }
        EXPECT_FALSE(paid.empty());
        EXPECT_EQ(paidRows, paid);
        EXPECT_EQ(refundRows, refunded);
    }
}

} // namespace

namespace {

// Each insured person is kept with their own premium, the first taking the cent that rounding the
// order once leaves: a person surrendered is refunded their own, the points taken back are theirs,
// and each electronic policy reads its person's premium.
TEST_F(SandboxRecordsTest, EachInsuredPersonKeepsTheirOwnPremium)
{
    // Plan 11 for seven days from the day after tomorrow: 19.74 an adult (张伟, 301), 15.79 a child (张小雨, 302).
    const auto [start, end] = sandbox->withState(
        [](SandboxState& state) { return std::make_pair(state.clock().date(2), state.clock().date(8)); });
    const json created = call(path("createLocalOrder"), {{"userId", "1"},
                                                         {"productPlanId", "11"},
                                                         {"startDate", start + " 00:00:00"},
                                                         {"endDate", end + " 23:59:59"},
                                                         {"premium", "35.53"},
                                                         {"policyUserIdJson", "[301,302]"},
                                                         {"count", "1"}});
    ASSERT_EQ(created["resultCode"], "0") << created.dump();
    const std::string order = sandboxText(created["msg"], "policyNo");
    const json unpaid = detail(order);
    ASSERT_EQ(unpaid["users"].size(), 2u);
    EXPECT_EQ(unpaid["users"][0]["price"], "19.74");
    EXPECT_EQ(unpaid["users"][1]["price"], "15.79");

    pay(order, "35.53");
    advanceDays(1); // surrendered before the cover starts
    const json issued = detail(order);
    const std::string adult = sandboxText(issued["users"][0], "epolicyno");
    const std::string child = sandboxText(issued["users"][1], "epolicyno");
    ASSERT_EQ(call("/policy/surrender", {{"policyNo", json{child}.dump()}, {"type", "2"}})["resultCode"], "0");
    EXPECT_EQ(sandboxText(newestWallet("1"), "payprice"), "15.79");
    sandbox->withState([&](SandboxState& state) {
        const auto policy = findIssuedPolicy(state, adult);
        ASSERT_TRUE(policy);
        EXPECT_EQ(policy->person["price"], "19.74") << "the adult's electronic policy's premium";
    });
    // The rest of the order is the adult's own premium.
    ASSERT_EQ(call("/policy/surrender", {{"policyNo", order}, {"type", "1"}})["resultCode"], "0");
    EXPECT_EQ(sandboxText(newestWallet("1"), "payprice"), "19.74");
    advanceDays(3);
    EXPECT_EQ(available(), "320") << "no points for an order surrendered before its cover";

    // Three persons at one price: the first takes the cent.
    sandbox->withState([](SandboxState& state) {
        const json plan = *state.store<CatalogueStore>().plan("11");
        const std::vector<json> adults(3, json{{"birthDate", "1990-01-01"}, {"docType", "03"}});
        const auto premiums = personPremiums(plan, adults, "1", "2030-03-11", "2030-03-13");
        ASSERT_TRUE(std::holds_alternative<std::vector<int64_t>>(premiums));
        const auto& cents = std::get<std::vector<int64_t>>(premiums);
        ASSERT_EQ(cents.size(), 3u);
        EXPECT_EQ(cents[1], cents[2]);
        EXPECT_LE(std::llabs(cents[0] - cents[1]), 1);
        EXPECT_EQ(orderPremiumProblem(plan, adults, "1", "2030-03-11", "2030-03-13",
                                      sandboxYuan(cents[0] + cents[1] + cents[2])),
                  "");
    });
}

} // namespace
