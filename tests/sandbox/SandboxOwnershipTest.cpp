// The server's own rules, over real HTTP with a client that signs as the application does: it prices
// trip orders itself, acts only for the session's user, and limits how often codes, policy checks
// and feedback can be asked for; it refuses stale and replayed requests and loose values.
#include "TripOrderSandboxTest.h"

#include "AccountStore.h"
#include "CatalogueStore.h"
#include "FlightOrderStore.h"
#include "FlightSchedule.h"
#include "OrderStore.h"
#include "SandboxText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using nlohmann::json;

// Posts signed requests to a running sandbox and compares the answers, using withState to read or
// step what lies behind them. Requests sent with postAs carry the session of a signed-in user,
// those sent with postSigned carry none. Most tests walk a table of cases against one server, so
// what a case leaves behind, such as a booking, a used limit or a stored upload, counts for the
// next, and the order of the cases matters. Time passes by advance on the sandbox's clock, not by
// waiting.
class SandboxOwnershipTest : public TripOrderSandboxTest {};

TEST_F(SandboxOwnershipTest, TheSandboxPricesATripOrderItselfAndSignsPaymentOnlyForItsOwnTotal)
{
    const Caller owner = signedInAs("1");
    // A child traveller of the owner's (born five years ago), for the child fares.
    const std::string today = sandbox->withState([](SandboxState& state) { return state.clock().today(); });
    // Keeps today's month and day and takes five from the year: 2030-03-10 gives 2025-03-10. Five
    // years before a leap year is not a leap year, so 29 February becomes the 28th: 2028-02-29
    // gives 2023-02-28.
    const std::string born =
        std::to_string(std::stoi(today.substr(0, 4)) - 5) + (today.substr(4) == "-02-29" ? "-02-28" : today.substr(4));
    auto child = postAs(owner, path("addCommonInfoTourist"),
                        {{"userId", "1"},
                         {"name", "王小宝"},
                         {"usertype", "0"},
                         {"cardtype", "2"},
                         {"cardno", "E10000009"},
                         {"birthday", born}});
    ASSERT_TRUE(succeeded(child)) << answerOf(child);
    // The answer's msg is the new person's id, which the orders below name like a sample person's.
    const std::string childId = sandboxText(envelope(child)["msg"]);

    const json flight = scheduledFlight();
    // The totals are worked out here from the flight's own fares and taxes, so the server's sum is
    // checked against a second one.
    const long adult = seatFare(flight, "Y") + whole(flight["airportTax"]) + whole(flight["fuelTax"]);
    // A child pays half the Y fare, with param2 and param3 in place of the two taxes an adult
    // pays.
    const long childFare = seatFare(flight, "Y") / 2 + whole(flight["param2"]) + whole(flight["param3"]);
    const long cheaper = seatFare(flight, "B") + whole(flight["airportTax"]) + whole(flight["fuelTax"]);
    // If a total were zero, the case that sends an amount of 0 would be sending the right price.
    ASSERT_GT(adult, 0);
    ASSERT_GT(cheaper, 0);
    // Only the flight number differs from the real flight, and the amount sent is right for it, so
    // the refusal must be about the flight.
    json unknownFlight = flight;
    unknownFlight["flightNo"] = "ZZ0001";

    struct Case {
        const char* name;
        httplib::Params order;
        std::string refusal; // "" for an order made
    };
    // The two add-ons cost 30 and 20, charged for each passenger: two people owe 2 * 50 = 100 on
    // top of their tickets, so sending 20 more is refused. The child on the B seat is refused for
    // the seat itself, before any complaint about the amount.
    const std::vector<Case> cases = {
        {"two adults at the fare and taxes", tripOrder(flight, "Y", "101;102", 2 * adult), ""},
        {"a cent for the same tickets", tripOrder(flight, "Y", "101;102", 0), "订单金额不正确"},
        {"a yuan less", tripOrder(flight, "Y", "101;102", 2 * adult - 1), "订单金额不正确"},
        {"add-ons for every passenger", tripOrder(flight, "Y", "101;102", 2 * adult + 2 * (30 + 20), "9001;9002"), ""},
        {"an add-on left unpaid", tripOrder(flight, "Y", "101;102", 2 * adult + 20, "9001;9002"), "订单金额不正确"},
        {"an add-on the sandbox has not", tripOrder(flight, "Y", "101", adult, "1"), "保险产品不存在"},
        {"a child at half the full fare", tripOrder(flight, "Y", "101;" + childId, adult + childFare), ""},
        {"a child on a seat without child tickets", tripOrder(flight, "B", childId, cheaper), "本舱位不能添加儿童票"},
        {"a cheaper seat", tripOrder(flight, "B", "101", cheaper), ""},
        {"a flight the sandbox does not fly", tripOrder(unknownFlight, "Y", "101", adult), "该航班已不可预订"},
    };
    for (const auto& c : cases) {
        const auto made = postAs(owner, "/flightMessage/addorder", c.order);
        EXPECT_EQ(orderRefusal(made), c.refusal) << c.name;
        // A person is booked once on a flight: each order made goes again before the next.
        if (c.refusal.empty()) {
            // A removal that failed would leave person 101 booked and upset the later cases, so it
            // is checked here under the name of the case that made the order.
            const auto removed = postAs(owner, path("deleteTripOrder"), {{"id", sandboxText(envelope(made)["msg"])}});
            EXPECT_TRUE(succeeded(removed)) << c.name;
        }
    }

    // The order is paid at the sandbox's total only.
    const auto made = postAs(owner, "/flightMessage/addorder", tripOrder(flight, "Y", "101", adult));
    const std::string orderId = sandboxText(envelope(made)["msg"]);
    ASSERT_FALSE(orderId.empty()) << orderRefusal(made);
    // The same order is asked for twice: the wrong price is refused without spoiling the order,
    // which can then be signed at its full total.
    const auto cheap =
        postAs(owner, path("doWeChatRequest"), {{"policyNo", orderId}, {"payType", "0"}, {"price", "0.01"}});
    EXPECT_EQ(answerOf(cheap), "支付金额与订单金额不符");
    const auto fair = postAs(owner, path("doWeChatRequest"),
                             {{"policyNo", orderId}, {"payType", "0"}, {"price", std::to_string(adult)}});
    EXPECT_TRUE(succeeded(fair)) << answerOf(fair);
}

TEST_F(SandboxOwnershipTest, RoutesActOnlyForTheOwnerAndAnswerAStrangerAsForNothing)
{
    const Caller owner = signedInAs("1");
    const Caller stranger = signedInAs("3");
    const json flight = scheduledFlight();
    // The lambda returns copies of the texts, so nothing refers to the stores once withState is
    // over. Calling at(0) throws if the user has no unpaid trip order.
    const auto [unpaidTrip, tripTotal, favorite, insuranceOrder] = sandbox->withState([](SandboxState& state) {
        const json trip = state.store<FlightOrderStore>().ordersOf("1", TripOrderState::Unpaid).at(0);
        std::string collection, unpaid;
        // This loop and the next keep the last match and leave the text empty when there is none,
        // which the two assertions below catch.
        for (const auto& entry : state.store<CatalogueStore>().favoritesOf("1"))
            collection = entry["collectionId"].get<std::string>();
        for (const auto& order : state.store<OrderStore>().all())
            if (order["userId"] == "1" && order["state"] == "0")
                unpaid = order["policyNo"].get<std::string>();
        return std::make_tuple(sandboxText(trip, "id"), sandboxText(trip, "totalprice"), collection, unpaid);
    });
    ASSERT_FALSE(favorite.empty());
    ASSERT_FALSE(insuranceOrder.empty());

    // Each route asked by a stranger for the owner's record, and for a record that does not exist:
    // one answer, and nothing changed.
    struct Case {
        const char* name;
        std::string path;
        std::function<httplib::Params(const std::string& id)> params;
        std::string ownersId;
    };
    const std::vector<Case> cases = {
        {"a passenger of the owner's insured persons", "/flightMessage/addorder",
         [&](const std::string& id) {
             auto order = tripOrder(flight, "Y", id, 0);
             // Params is a multimap, so emplace alone would leave two userId values in the
             // request; the one tripOrder wrote has to go first.
             order.erase("userId");
             order.emplace("userId", "3");
             return order;
         },
         "301"},
        {"signing the owner's trip order", path("doWeChatRequest"),
         [&](const std::string& id) {
             // The order's true total is sent, so a refusal cannot be put down to a wrong amount.
             return httplib::Params{{"policyNo", id}, {"payType", "0"}, {"price", tripTotal}};
         },
         unpaidTrip},
        {"signing the owner's insurance order", path("doalipayRequest"),
         [](const std::string& id) {
             return httplib::Params{{"policyNo", id}, {"payType", "0"}, {"price", "1"}};
         },
         insuranceOrder},
        {"asking whether the owner paid", path("queryPayResult"),
         [](const std::string& id) {
             return httplib::Params{{"policyNo", id}, {"payType", "0"}};
         },
         insuranceOrder},
        {"deleting the owner's favorite", "/userCenter/deleteAllCollections.do",
         [](const std::string& id) {
             return httplib::Params{{"ids", id}};
         },
         favorite},
        {"proving the owner's telephone", path("verifyOldTelephone"),
         [](const std::string& id) {
             return httplib::Params{{"telephone", id}, {"code", "123456"}};
         },
         "13800138001"},
    };
    for (const auto& c : cases) {
        // The two requests differ only in the id they name, and both carry the stranger's session.
        const auto owners = postAs(stranger, c.path, c.params(c.ownersId));
        const auto missing = postAs(stranger, c.path, c.params("99999999"));
        // A request that got no response gives an empty result, so both are checked before their
        // bodies are read.
        ASSERT_TRUE(owners && missing) << c.name;
        // The same answer, but for the number it names.
        std::string answer = owners->body;
        // The search starts from the front after each replacement, so it ends only because the new
        // number does not contain the old one, as 99999999 does not contain 301.
        for (size_t at = answer.find(c.ownersId); at != std::string::npos; at = answer.find(c.ownersId))
            answer.replace(at, c.ownersId.size(), "99999999");
        // A different text for an existing record would tell the stranger that it exists.
        EXPECT_EQ(answer, missing->body) << c.name;
    }
    // Without a session nothing is deleted either; the owner still has every record.
    EXPECT_EQ(answerOf(postSigned("/userCenter/deleteAllCollections.do", {{"ids", favorite}})), "请先登录");
    // The owner's deletion comes last because it also shows that the favorite survived the
    // attempts by the stranger and without a session.
    EXPECT_TRUE(succeeded(postAs(owner, "/userCenter/deleteAllCollections.do", {{"ids", favorite}})));
    const auto paying =
        postAs(owner, path("doWeChatRequest"), {{"policyNo", unpaidTrip}, {"payType", "0"}, {"price", tripTotal}});
    EXPECT_TRUE(succeeded(paying)) << answerOf(paying);
}

TEST_F(SandboxOwnershipTest, AccountsChangeOnlyWithProofAndEndTheirSessionsOnANewPassword)
{
    const std::string phone = "13800138001";
    const auto codeFor = [&](const std::string& target) {
        // Reads the code from the account store, where the test can find what was sent to a
        // number.
        return sandbox->withState([&](SandboxState& state) { return state.store<AccountStore>().codeSentTo(target); });
    };
    // Sets the clock to the time it already shows; from here the test moves it on with advance.
    sandbox->withState([](SandboxState& state) { state.clock().setNow(state.clock().now()); });
    const auto advance = [&](double seconds) {
        sandbox->withState([&](SandboxState& state) { state.clock().advance(seconds); });
    };

    // A new number needs the old number's proof first; a number of another account of any role is
    // never bound.
    Caller owner = signedInAs("1");
    const auto askCode = [&](const std::string& target) {
        return postSigned(path("getCheckCode"), {{"phone", target}, {"type", "3"}, {"role", "1"}});
    };
    ASSERT_TRUE(succeeded(askCode("13900139000")));
    // The code sent is the right one for the new number, so only the missing proof of the old
    // number can be the reason for the refusal.
    EXPECT_EQ(answerOf(postAs(
                  owner, path("updateTelephone"),
                  {{"userId", "1"}, {"type", "1"}, {"code", codeFor("13900139000")}, {"telephone", "13900139000"}})),
              "请先验证原手机号");
    advance(61);
    ASSERT_TRUE(succeeded(askCode(phone)));
    EXPECT_TRUE(succeeded(postAs(owner, path("verifyOldTelephone"), {{"telephone", phone}, {"code", codeFor(phone)}})));
    // No code was asked for this number and the one sent is made up, yet the answer is about the
    // binding: a number already taken is refused before the code is looked at.
    EXPECT_EQ(answerOf(postAs(owner, path("updateTelephone"),
                              {{"userId", "1"}, {"type", "1"}, {"code", "000000"}, {"telephone", "13800138002"}})),
              "该手机号已绑定用户");
    advance(61);
    ASSERT_TRUE(succeeded(askCode("13900139000")));
    // The proof of the old number given above still counts here, after a refused attempt and
    // another 61 seconds.
    const auto bound =
        postAs(owner, path("updateTelephone"),
               {{"userId", "1"}, {"type", "1"}, {"code", codeFor("13900139000")}, {"telephone", "13900139000"}});
    EXPECT_TRUE(succeeded(bound)) << answerOf(bound);

    // A reset password: never empty, and every session of the account ends.
    const std::string newPhone = "13900139000";
    // This number was sent a code for the binding just above, and a number gets one code a minute,
    // so 61 seconds must pass before it can have another.
    advance(61);
    ASSERT_TRUE(succeeded(askCode(newPhone)));
    // Passwords are sent as MD5 digests, so an empty one can arrive as an empty text or as the
    // digest of one, and both are refused. Neither refusal spends the code: the request after the
    // loop succeeds without asking for a new one.
    for (const std::string& password : {std::string(), md5Hex("")})
        EXPECT_EQ(answerOf(postSigned(
                      path("forgetPassword"),
                      {{"phone", newPhone}, {"type", "1"}, {"code", codeFor(newPhone)}, {"password", password}})),
                  "请设置登录密码");
    EXPECT_TRUE(succeeded(
        postSigned(path("forgetPassword"),
                   {{"phone", newPhone}, {"type", "1"}, {"code", codeFor(newPhone)}, {"password", md5Hex("new")}})));
    // The caller still holds the session opened before the reset, which no longer counts as signed
    // in.
    EXPECT_EQ(answerOf(postAs(owner, path("getUserInfo"), {{"userId", "1"}})), "请先登录");
}

TEST_F(SandboxOwnershipTest, LimitsOverTimeAndBoundsOnWhatIsKept)
{
    sandbox->withState([](SandboxState& state) { state.clock().setNow(state.clock().now()); });
    const auto advance = [&](double seconds) {
        sandbox->withState([&](SandboxState& state) { state.clock().advance(seconds); });
    };
    const Caller owner = signedInAs("1");
    const auto codeFor = [&](const std::string& phone) {
        return postSigned(path("getCheckCode"), {{"phone", phone}, {"type", "1"}, {"role", "1"}});
    };
    // Sent without a session, so it counts against the limit on anonymous checks.
    const auto policyCheck = [&](int i) {
        return postSigned("/policyCheck/checkByQRcode", {{"content", "EP" + std::to_string(1000000 + i)}});
    };
    const auto feedback = [&](int i) {
        return postAs(owner, path("submitFeedBack"), {{"userId", "1"}, {"feedContent", "意见" + std::to_string(i)}});
    };

    struct Case {
        const char* name;
        std::function<httplib::Result(int)> ask;
        int allowed;          // in a row, at once
        double waitAfter;     // then, after this wait...
        int allowedAfterWait; // ...this many more
    };
    // The codes from one address go to numbers ending in i % 10, so that no number meets its own
    // limit of one a minute. The first six requests use endings 0 to 5, and after the wait come 6,
    // 7, 8, 9 and again 0, whose last code is 61 seconds old by then. The refusal of the sixth can
    // therefore only come from the address.
    const std::vector<Case> cases = {
        {"a code for one number a minute", [&](int) { return codeFor("13700137000"); }, 1, 61, 1},
        {"codes from one address", [&](int i) { return codeFor("1370013700" + std::to_string(i % 10)); }, 5, 61, 5},
        {"anonymous policy checks from one address", policyCheck, 10, 61, 10},
        {"feedback of one user an hour", feedback, 5, 3601, 5},
    };
    for (const auto& c : cases) {
        // 4000 seconds are more than the longest span in the table, the hour for feedback.
        advance(4000); // every earlier use has left its span
        int i = 0;
        for (int n = 0; n < c.allowed; ++n)
            EXPECT_TRUE(succeeded(c.ask(i++))) << c.name << " " << n;
        // The refused request takes a value of i as well, so the first one after the wait has a
        // number or text of its own.
        EXPECT_FALSE(succeeded(c.ask(i++))) << c.name << " one more";
        advance(c.waitAfter);
        for (int n = 0; n < c.allowedAfterWait; ++n)
            EXPECT_TRUE(succeeded(c.ask(i++))) << c.name << " after the wait " << n;
    }
    // Ten codes an hour for a number, however they are spread.
    advance(4000);
    // The clock also steps after the tenth code, so the eleventh request is clear of the
    // one-minute limit. Only 610 seconds have passed in all, well inside the hour, so it is the
    // hourly limit that refuses it.
    for (int n = 0; n < 10; ++n, advance(61))
        EXPECT_TRUE(succeeded(codeFor("13600136000"))) << n;
    EXPECT_FALSE(succeeded(codeFor("13600136000")));

    // Texts are bounded and plain before they are kept.
    struct Text {
        const char* name;
        std::string path;
        httplib::Params params;
        bool kept;
    };
    advance(4000);
    // Lengths are counted in characters: fifteen Chinese ones pass although they take 45 bytes in
    // UTF-8. U+202E is the right-to-left override, which makes the text after it display reversed.
    // The control character's literal is split in two because a c straight after \x01 would be
    // read as part of the same escape. Feedback may have 200 characters, and 201 are refused.
    const std::vector<Text> texts = {
        {"a nickname of fifteen characters",
         path("uploadDetail"),
         {{"userId", "1"}, {"paramType", "1"}, {"content", "一二三四五六七八九十一二三四五"}},
         true},
        {"a nickname of sixteen",
         path("uploadDetail"),
         {{"userId", "1"}, {"paramType", "1"}, {"content", "一二三四五六七八九十一二三四五六"}},
         false},
        {"a nickname turning the text around",
         path("uploadDetail"),
         {{"userId", "1"}, {"paramType", "1"}, {"content", "abc\u202Egpj.exe"}},
         false},
        {"a nickname with a control character",
         path("uploadDetail"),
         {{"userId", "1"}, {"paramType", "1"}, {"content", std::string("ab\x01") + "c"}},
         false},
        {"feedback up to the counter",
         path("submitFeedBack"),
         {{"userId", "1"}, {"feedContent", std::string(200, 'a')}},
         true},
        {"feedback past the counter",
         path("submitFeedBack"),
         {{"userId", "1"}, {"feedContent", std::string(201, 'a')}},
         false},
    };
    for (const auto& t : texts)
        EXPECT_EQ(succeeded(postAs(owner, t.path, t.params)), t.kept) << t.name;
}

TEST_F(SandboxOwnershipTest, ARequestIsTakenOnceAndOnlyNearTheServersTime)
{
    // Posts the parameters just as they are, without signing them anew, so the same signed request
    // can be sent a second time.
    const auto version = [&](const httplib::Params& params) {
        return client().Post("/travonix/application/retrieveVersion", params);
    };
    // The clock counts seconds, while a request's time is in milliseconds.
    const double now = clock->now() * 1000;
    struct Case {
        const char* name;
        std::string time;
        bool taken;
    };
    // Four minutes of age pass and six do not, so the limit lies between them; a time six minutes
    // ahead is refused as well. The last case is one second after the start of 1970.
    const std::vector<Case> cases = {
        {"now", std::to_string(static_cast<long long>(now)), true},
        {"four minutes ago", std::to_string(static_cast<long long>(now - 240000)), true},
        {"six minutes ago", std::to_string(static_cast<long long>(now - 360000)), false},
        {"six minutes ahead", std::to_string(static_cast<long long>(now + 360000)), false},
        {"in 1970", "1000", false},
    };
    for (const auto& c : cases) {
        // The case's name goes into the version number, which makes each request different from
        // the others, so none is refused as a repeat of an earlier one.
        const auto params = signedParams({{"versionno", std::string("1.") + c.name}}, false, c.time);
        EXPECT_EQ(succeeded(version(params)), c.taken) << c.name;
        if (c.taken) {
            // The second post repeats the same time and signature, and gets the text used for
            // stale requests. A case refused the first time has no repeat to check.
            EXPECT_EQ(answerOf(version(params)), SandboxServer::kStaleRequestText) << c.name << " again";
        }
    }
}

// Files sent before sign-in: one address holds at most its share of the pool, so that a few addresses
// sending all they can leave room for a newcomer's licence.
TEST_F(SandboxOwnershipTest, AFewAddressesCannotFillTheUploadsBeforeSignIn)
{
    // Each loopback address stands for a sender of its own. With no response the result is an
    // empty text, which counts as not taken.
    const auto uploadFrom = [&](const std::string& address, size_t bytes) {
        httplib::MultipartFormDataItems items = {{"uploadFile", std::string(bytes, 'x'), "a.png", "image/png"}};
        const auto result = clientFrom(address).Post("/travonix/UploadServlet", items);
        return result ? result->body : std::string();
    };
    struct Case {
        const char* address;
        size_t bytes;
        bool taken;
    };
    const size_t file = SandboxUploads::kMaxFileBytes;
    const Case cases[] = {
        {"127.0.0.11", file, true},      {"127.0.0.11", file, false},     {"127.0.0.12", file, true},
        {"127.0.0.12", file, false},     {"127.0.0.13", file, true},      {"127.0.0.13", file, false},
        {"127.0.0.14", file, true},      {"127.0.0.14", file, false},     {"127.0.0.14", 1024, false},
        {"127.0.0.15", 50 * 1024, true}, {"127.0.0.15", 50 * 1024, true},
    };
    // An accepted upload is answered with its path; rfind from position 0 matches the prefix at
    // the start of the text only.
    for (const auto& c : cases)
        EXPECT_EQ(uploadFrom(c.address, c.bytes).rfind("upload/", 0) == 0, c.taken) << c.address << " " << c.bytes;
    // Eight senders with full shares still fit into the pool for uploads before sign-in.
    EXPECT_LE(SandboxUploads::kMaxBytesPerSender * 8, SandboxUploads::kMaxAnonymousBytes);
}

TEST_F(SandboxOwnershipTest, APendingUploadIsNotPushedOutByAnotherClientAtTheSameAddress)
{
    const auto upload = [&](size_t bytes) {
        httplib::MultipartFormDataItems items = {{"uploadFile", std::string(bytes, 'x'), "a.png", "image/png"}};
        const auto result = client().Post("/travonix/UploadServlet", items);
        return result ? result->body : std::string();
    };
    const std::string mine = upload(1024);
    ASSERT_EQ(mine.rfind("upload/", 0), 0u);
    // Another client at the same address uploads over and over: refused once the share is full.
    const size_t third = SandboxUploads::kMaxBytesPerSender / 3 + 1;
    // The answers are ignored here: the first ones may be taken, and what matters is that the
    // share is full afterwards.
    for (int i = 0; i < 6; ++i)
        upload(third);
    EXPECT_EQ(upload(third), "upload failed");
    // The first file is fetched after the refusals, which shows that a full share turns new files
    // away and does not drop the oldest one.
    auto kept = client().Get("/travonix/" + mine);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->status, 200);
}

} // namespace

namespace {

// A code printed on the sample policy pictures answers a sample policy of its own, kept in the sample
// data, to anyone; a person's policy is found only by its own electronic policy number. Either way the
// check answers the holder's name and number masked, in the same shape, and the state the policy's
// dates give it today.
TEST_F(SandboxOwnershipTest, APolicyCheckAnswersMaskedNamesAndNumbersForEveryPolicy)
{
    // Counts from the sandbox's own date, the day the server judges a policy's state by.
    const auto day = [&](int days) {
        return sandbox->withState([&](SandboxState& state) { return state.clock().date(days); });
    };
    // A policy bought for 张伟 (110101199003071233), issued and not yet started.
    const std::string bought = sandbox->withState([](SandboxState& state) {
        auto& orders = state.store<OrderStore>();
        // Looks for the policy by owner, state and document number, since its electronic policy
        // number is not written down in the test. The first match ends all the loops.
        for (const auto& order : orders.all())
            if (order["userId"] == "1" && order["state"] == "2")
                for (const auto& person : order["users"])
                    if (person["docNo"] == "110101199003071233")
                        return sandboxText(person, "epolicyno");
        // An empty text means no such policy was found; the assertion below stops the test before
        // it can match orders or be sent as a code.
        return std::string();
    });
    ASSERT_FALSE(bought.empty());
    // The start date is read from the order that holds this policy, so the expected answer does
    // not depend on how the sample data chose it.
    const std::string boughtStart = sandbox->withState([&](SandboxState& state) {
        for (const auto& order : state.store<OrderStore>().all())
            for (const auto& person : order["users"])
                if (person["epolicyno"] == bought)
                    return sandboxText(order, "startDate");
        return std::string();
    });
    struct Case {
        std::string code;
        const char* name;
        const char* docNo;
        std::string startDate;
        int state;
    };
    // The dates decide the states: a start 90 days ago is in force (3), 560 days ago has ended
    // (5), and 30 days ahead is issued but not started (2). A name keeps its first character and
    // has a star for each other one. A number of eighteen characters keeps its first six and last
    // four, one of nine its first and its last two.
    const Case cases[] = {
        {"6901234567892", "刘**", "110101********0016", day(-90), 3},
        {"96385074", "赵**", "310101********0028", day(-560), 5},
        {"TRXPOLICY-0128", "孙**", "E******28", day(30), 2},
        {"https://travonix.test/policy/verify?no=TRXPOLICY-QR", "周**", "440301********0041", day(-30), 3},
        {bought, "张*", "110101********1233", boughtStart, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const json answer = envelope(postSigned("/policyCheck/checkByQRcode", {{"content", c.code}}))["msg"];
        // The whole object is compared, so a field too many or too few fails as well as a wrong
        // value. The state is a number here, although the order records hold it as text.
        EXPECT_EQ(answer, (json{{"resultCode", "0"},
                                {"resultMsg", "保单真实有效"},
                                {"Name", c.name},
                                {"DocNo", c.docNo},
                                {"StartDate", c.startDate},
                                {"PolicyStatus", c.state}}));
    }
}

} // namespace
