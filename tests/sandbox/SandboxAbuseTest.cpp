// The sandbox under abuse: huge bodies, long loads, texts that are not UTF-8, orders changed by
// strangers, absurd page numbers, uploaded pages and NUL bytes in paths.
#include "SignedSandboxTest.h"

#include "AccountStore.h"
#include "OrderStore.h"
#include "PaymentProvider.h"
#include "SandboxSessions.h"

#include "Digest.h"
#include "NSBundle.h"
#include "PropertyList.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Sends the sandbox requests it has to refuse or bound, and checks both the reply and what is
// stored afterwards. Most go through the inherited postSigned; rawStatusLine is for requests
// written byte by byte, such as one whose announced body is not sent. withState reaches the stores
// directly, to plant orders and codes, move the clock, and read back what a request left behind.
class SandboxAbuseTest : public SignedSandboxTest {
protected:
    // Sends raw bytes on a fresh connection and answers the first line of the reply.
    std::string rawStatusLine(const std::string& bytes) const
    {
        // A reply without a line end is returned whole, because substr takes find's npos as up to
        // the end; an empty reply gives an empty line, which fails the comparison in the test.
        const std::string reply = rawExchange(bytes, false).bytes;
        return reply.substr(0, reply.find("\r\n"));
    }
};

TEST_F(SandboxAbuseTest, ABodyOverTheLimitIsRefusedFromItsLengthAlone)
{
    // Only the headers are sent: the answer comes without the server waiting for 100 MB.
    const std::string status = rawStatusLine("POST /travonix/application/retrieveVersion HTTP/1.1\r\n"
                                             "Host: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                             "Content-Length: 100000000\r\n\r\n");
    EXPECT_EQ(status, "HTTP/1.1 413 Content Too Large");

    // A form within its limit is answered as any other; a longer one is refused with the text.
    auto form = postSigned("/application/retrieveVersion", {{"versionno", std::string(4000, '1')}});
    // A result without a reply must not be dereferenced, so each one is asserted before its status
    // is read.
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 200);
    // The value alone is as long as the limit, so the field's name and the equals sign already
    // push the form over it.
    auto longForm =
        postSigned("/application/retrieveVersion", {{"versionno", std::string(SandboxServer::kMaxFormBytes, '1')}});
    ASSERT_TRUE(longForm);
    EXPECT_EQ(longForm->status, 413);
    EXPECT_EQ(envelope(longForm)["resultMsg"], SandboxServer::kBodyTooLongText);
}

TEST_F(SandboxAbuseTest, WhatTheServerKeepsOfRequestsAndUploadsIsBounded)
{
    // Sends 20 requests more than are kept, numbered from 0. The last carries kMaxRecords + 19,
    // and finding it at the back shows that the oldest records were dropped and not the newest.
    for (size_t i = 0; i < SandboxServer::kMaxRecords + 20; ++i)
        ASSERT_TRUE(postSigned("/application/retrieveVersion", {{"versionno", std::to_string(i)}}));
    auto records = sandbox->receivedRequests();
    ASSERT_EQ(records.size(), SandboxServer::kMaxRecords);
    EXPECT_EQ(records.back().parameters["versionno"], std::to_string(SandboxServer::kMaxRecords + 19));

    auto http = client();
    ASSERT_TRUE(http.Post("/travonix/application/retrieveVersion", std::string(200000, 'x'), "text/plain"));
    // Only the record of the body is cut to the limit; the request itself was answered.
    EXPECT_EQ(sandbox->receivedRequests().back().body.size(), SandboxServer::kMaxRecordedBodyBytes);

    sandbox->withState([](SandboxState& state) {
        auto& uploads = state.uploads();
        // Just over a third of a sender's share, so two files fit and three do not. With a share
        // of 300 bytes a file has 101: two take 202, a third would need 303.
        const size_t third = SandboxUploads::kMaxBytesPerSender / 3 + 1;
        // The sender is passed in by name, which lets one test play many addresses without opening
        // connections. An empty path from the store means that the file was refused.
        const auto put = [&](const char* sender, char fill) {
            return uploads.store("x.png", std::string(third, fill), "image/png", sender, state.clock().now());
        };
        state.clock().setNow(state.clock().now());
        const std::string first = put("10.0.0.1", 'a');
        const std::string avatar = put("10.0.0.1", 'b');
        // A kept file stops counting towards its sender's waiting share. That is why the file of
        // 'd' still fits beside that of 'a', and only the one of 'e' is refused.
        uploads.keep(avatar);
        const std::string other = put("10.0.0.2", 'c');
        const std::string second = put("10.0.0.1", 'd');
        EXPECT_TRUE(put("10.0.0.1", 'e').empty()) << "a full share takes no more";
        EXPECT_TRUE(uploads.holds(first)) << "a waiting file is never pushed out by a newer one";
        EXPECT_TRUE(uploads.holds(avatar)) << "a file an account refers to stays";
        EXPECT_TRUE(uploads.holds(other)) << "another sender's file stays";
        EXPECT_TRUE(uploads.holds(second));
        // Files nothing refers to go once they have waited long enough, and make room.
        state.clock().advance(SandboxUploads::kPendingSeconds);
        // The sender who was refused before the clock moved is accepted now, the waiting file 'a'
        // is gone, and the kept one outlives the same wait.
        EXPECT_FALSE(put("10.0.0.1", 'g').empty());
        EXPECT_FALSE(uploads.holds(first));
        EXPECT_TRUE(uploads.holds(avatar));
        // This sender has stored nothing yet, so only the size of the file can be the reason for
        // the refusal.
        EXPECT_TRUE(uploads
                        .store("x.png", std::string(SandboxUploads::kMaxBytesPerSender + 1, 'g'), "image/png",
                               "10.0.0.3", state.clock().now())
                        .empty())
            << "one file over a sender's share";

        // Space filled with kept files: a new upload is refused, nothing kept is dropped.
        std::vector<std::string> kept;
        // The bound allows one try more than whole files fit, so the loop reaches a refusal. With
        // room for 1000 bytes and files of 101, nine fit and the loop may try ten.
        for (size_t i = 0; i <= SandboxUploads::kMaxBytes / third; ++i) {
            const std::string path =
                put(("10.0." + std::to_string(i / 200 + 1) + "." + std::to_string(i % 200)).c_str(), 'k');
            if (path.empty())
                break;
            // Keeping the file at once takes it out of the waiting ones, so that the space is
            // filled with files that may not be dropped.
            uploads.keep(path);
            kept.push_back(path);
        }
        EXPECT_TRUE(put("10.0.2.1", 'z').empty());
        for (const auto& path : kept)
            EXPECT_TRUE(uploads.holds(path));
    });
}

TEST_F(SandboxAbuseTest, TextsThatAreNotUTF8GetAClear400AndAreNotStored)
{
    const std::string addPath = sandbox->pathForKey("addPolicyUserTegether");
    const std::string listPath = sandbox->pathForKey("getAcciInsuredList");
    ASSERT_FALSE(addPath.empty());
    // The caller has a session of its own, so the refusal below is about the text and not about
    // signing in.
    const Caller user77 = signedInAs("77");
    auto refused = postSigned(
        addPath, {{"userid", "77"}, {"name", "\xD5\xC5\xCE\xB0"}, {"docType", "01"}, {"docNo", "X1"}}, false, user77);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    // The header has to repeat the status of the reply. If it were absent, substr of the empty
    // value would give an empty string and fail the comparison without throwing.
    EXPECT_EQ(refused->get_header_value("x-travonix-res").substr(0, 4), "400/");
    EXPECT_EQ(envelope(refused)["resultMsg"], SandboxServer::kBadTextText);

    auto list = postSigned(listPath, {{"userid", "77"}}, false, user77);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    EXPECT_EQ(envelope(list)["resultCode"], "0");
    // The same user's list is an empty array, so the refused name left no row behind.
    EXPECT_EQ(envelope(list)["msg"], nlohmann::json::array());
}

TEST_F(SandboxAbuseTest, OnlyTheOwnerChangesAnOrderAndOnlyItsChangeableFields)
{
    // The order is put straight into the store, which fixes the value of each field that the
    // requests below try to change.
    sandbox->withState([](SandboxState& state) {
        state.store<OrderStore>().add({{"policyNo", "TRX1"},
                                       {"userId", "5"},
                                       {"status", "0"},
                                       {"price", "10.00"},
                                       {"customType", "2"},
                                       {"name", "旧"},
                                       {"docType", "13"},
                                       {"docNo", "91110000600037341L"}});
    });
    // Answers a copy made inside withState, so no pointer into the store gets out and each call
    // reads the order afresh. The result of find is dereferenced unchecked, so TRX1 has to exist.
    const auto order = [&] {
        return sandbox->withState([](SandboxState& state) { return *state.store<OrderStore>().find("TRX1"); });
    };

    // Neither this caller nor the next has a session; they differ in how they spell the user's
    // key, userId here and userid below.
    auto anonymous = postSigned("/policy/updateOrder", {{"policyNo", "TRX1"}, {"userId", "6"}}, true);
    ASSERT_TRUE(anonymous);
    EXPECT_NE(envelope(anonymous)["resultCode"], "0");
    auto stranger = postSigned("/policy/updateOrder", {{"policyNo", "TRX1"}, {"userid", "6"}, {"name", "x"}}, true);
    ASSERT_TRUE(stranger);
    EXPECT_NE(envelope(stranger)["resultCode"], "0");
    EXPECT_EQ(order()["userId"], "5");
    EXPECT_EQ(order()["name"], "旧");

    const Caller owner5 = signedInAs("5");
    // The request carries both spellings: userid 5 matches the session, userId 6 does not. One
    // that disagrees is enough to be refused as not signed in.
    auto ownerNamingAnother =
        postSigned("/policy/updateOrder", {{"policyNo", "TRX1"}, {"userid", "5"}, {"userId", "6"}}, true, owner5);
    ASSERT_TRUE(ownerNamingAnother);
    EXPECT_EQ(envelope(ownerNamingAnother)["resultMsg"], "请先登录");
    auto owner = postSigned("/policy/updateOrder",
                            {{"policyNo", "TRX1"},
                             {"userid", "5"},
                             {"status", "1"},
                             {"price", "0.01"},
                             {"premium", "12.00"},
                             {"name", "新"}},
                            true, owner5);
    ASSERT_TRUE(owner);
    EXPECT_EQ(envelope(owner)["resultCode"], "0");
    // The owner's call succeeds, yet takes over only part of what it sent: the status stays 0, the
    // price becomes the premium of 12.00 and not the 0.01 sent as price, and the name changes.
    EXPECT_EQ(order()["userId"], "5");
    EXPECT_EQ(order()["status"], "0");
    EXPECT_EQ(order()["price"], "12.00");
    EXPECT_EQ(order()["name"], "新");
}

TEST_F(SandboxAbuseTest, ACallActsForAUserOnlyWithThatUsersSession)
{
    const Caller one = signedInAs("1");
    const Caller two = signedInAs("2");
    // The routes spell the user's key in two ways, so each is listed with its own; the wrong
    // spelling would test a request without a user.
    struct Route {
        const char* urlKey;
        const char* userKey;
    } routes[] = {{"getAcciInsuredList", "userid"},  {"addPolicyUserTegether", "userid"},
                  {"createLocalOrder", "userId"},    {"deleteAcciInsured", "userid"},
                  {"selectAllCollection", "userId"}, {"deleteCollection", "userId"}};
    // Four ways of not being user 1: no session, another user's valid session, the right user with
    // a made-up session, and the right user with an empty one. Over six routes that makes 24
    // refused calls.
    const std::optional<Caller> strangers[] = {std::nullopt, two, Caller{"1", "guessed-session"}, Caller{"1", ""}};
    for (const auto& route : routes) {
        const std::string path = sandbox->pathForKey(route.urlKey);
        ASSERT_FALSE(path.empty()) << route.urlKey;
        for (const auto& stranger : strangers) {
            auto refused = postSigned(path, {{route.userKey, "1"}}, false, stranger);
            ASSERT_TRUE(refused);
            EXPECT_EQ(envelope(refused)["resultMsg"], "请先登录")
                << route.urlKey << " as " << (stranger ? stranger->userId + "/" + stranger->sessionId : "nobody");
        }
        auto owner = postSigned(path, {{route.userKey, "1"}}, false, one);
        ASSERT_TRUE(owner);
        // Only the sign-in refusal is ruled out, since the request names nothing but the user and
        // a route may still refuse it for its other fields.
        EXPECT_NE(envelope(owner)["resultMsg"], "请先登录") << route.urlKey;
    }
}

TEST_F(SandboxAbuseTest, OrdersAreTheirOwnersAloneAndKeepTheirStateRules)
{
    sandbox->withState([](SandboxState& state) {
        auto& store = state.store<OrderStore>();
        store.add({{"policyNo", "TRX2"}, {"userId", "5"}, {"state", "0"}, {"price", "10.00"}});
        store.add({{"policyNo", "TRX3"}, {"userId", "5"}, {"state", "3"}, {"price", "10.00"}});
        // The order gets one insured person with a policy number of its own, EP3, which the
        // surrender of type 2 below names in place of the order's number.
        state.store<OrderStore>().find("TRX3")->operator[]("users") = {{{"epolicyno", "EP3"}, {"policystatus", "3"}}};
    });
    // An order that is no longer there answers "gone", which keeps a deletion apart from an order
    // whose state is empty.
    const auto stateOf = [&](const char* policyNo) {
        return sandbox->withState([&](SandboxState& state) {
            const auto* order = state.store<OrderStore>().find(policyNo);
            return order ? order->value("state", "") : std::string("gone");
        });
    };
    const auto message = [&](const std::string& path, httplib::Params params, const Caller& caller) {
        return envelope(postSigned(path, std::move(params), true, caller))["resultMsg"].get<std::string>();
    };
    const Caller owner = signedInAs("5");
    const Caller stranger = signedInAs("6");

    // A stranger is told that the order does not exist, although it does, so the answer does not
    // give away which numbers are taken.
    EXPECT_EQ(message("/policy/policyDetial", {{"policyNo", "TRX2"}}, stranger), "订单不存在");
    EXPECT_NE(message("/policy/surrender", {{"policyNo", "TRX3"}, {"type", "1"}}, stranger), "退保成功");
    EXPECT_NE(message("/policy/surrender", {{"policyNo", R"(["EP3"])"}, {"type", "2"}}, stranger), "退保成功");
    EXPECT_EQ(message("/policy/deletePolicy", {{"policyNosJson", R"(["TRX2"])"}}, stranger), "订单不存在");
    // The states are read from the store as well, because a refusal in the reply alone would not
    // show that nothing was changed.
    EXPECT_EQ(stateOf("TRX2"), "0");
    EXPECT_EQ(stateOf("TRX3"), "3");

    // From here the owner asks, so the refusals come from the order's state: TRX3, in state 3, may
    // be neither deleted nor given another premium.
    EXPECT_EQ(message("/policy/deletePolicy", {{"policyNosJson", R"(["TRX3"])"}}, owner), "保障中的订单不可删除");
    EXPECT_EQ(message("/policy/updateOrder", {{"policyNo", "TRX3"}, {"userid", "5"}, {"premium", "99.00"}}, owner),
              "已支付的订单不可修改");
    EXPECT_EQ(stateOf("TRX3"), "3");
    // The owner can still read the order that the stranger was told does not exist.
    EXPECT_EQ(message("/policy/policyDetial", {{"policyNo", "TRX2"}}, owner), "成功");
}

TEST_F(SandboxAbuseTest, AnElectronicPolicyIsServedOnlyAtItsTokenedAddress)
{
    // Takes the first electronic policy address found among the orders the sandbox already holds.
    // An empty result stops the test at the assertion below.
    const std::string address = sandbox->withState([](SandboxState& state) {
        for (const auto& order : state.store<OrderStore>().all())
            for (const auto& person : order.value("users", nlohmann::json::array()))
                if (!person.value("epolicyurl", "").empty())
                    return person.value("epolicyurl", "");
        return std::string();
    });
    ASSERT_FALSE(address.empty());
    // The address begins with the sandbox's base, which is cut off because the client wants only
    // the path.
    const std::string path = address.substr(sandbox->baseURL().size());
    auto http = client();
    auto served = http.Get(path);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    // The same number under a guessed token, or without one, is not there.
    const auto slash = path.rfind('/');
    // The token is the part between the last two slashes. In "/e/T/7.pdf" the last slash is at 4,
    // the search back from 3 finds the one at 2, and the token starts at 3. The guess becomes
    // "/e/", 32 zeros and "/7.pdf"; the bare path becomes "/e/7.pdf".
    const auto tokenAt = path.rfind('/', slash - 1) + 1;
    auto guessed = http.Get(path.substr(0, tokenAt) + std::string(32, '0') + path.substr(slash));
    ASSERT_TRUE(guessed);
    EXPECT_EQ(guessed->status, 404);
    auto bare = http.Get(path.substr(0, tokenAt) + path.substr(slash + 1));
    ASSERT_TRUE(bare);
    EXPECT_NE(bare->status, 200);
}

TEST_F(SandboxAbuseTest, PasswordsAndCodesCannotBeGuessed)
{
    const std::string loginPath = sandbox->pathForKey("loginAccount");
    const std::string codePath = sandbox->pathForKey("loginByCode");
    // The password is read as the store holds it and sent in that same form.
    const auto password = sandbox->withState([](SandboxState& state) {
        return state.store<AccountStore>().userWithPhone("13800138001", "1")->value("password", "");
    });
    // Adds the phone and the type to the given fields, so the password route and the code route
    // are tried for the same account.
    const auto login = [&](const std::string& path, httplib::Params params) {
        params.emplace("phone", "13800138001");
        params.emplace("type", "1");
        return envelope(postSigned(path, std::move(params)))["resultMsg"].get<std::string>();
    };
    // Runs one try short of the limit. With a limit of 5, four tries are answered as plainly wrong
    // and the fifth, after the loop, brings the lock.
    for (int i = 1; i < AccountStore::kMostPasswordTries; ++i)
        EXPECT_EQ(login(loginPath, {{"password", "wrong" + std::to_string(i)}}), "密码错误");
    EXPECT_EQ(login(loginPath, {{"password", "wrong"}}), "密码错误次数过多，请15分钟后再试");
    EXPECT_EQ(login(loginPath, {{"password", password}}), "密码错误次数过多，请15分钟后再试") << "locked";
    // Moves the clock by exactly the length of the lock, so the right password has to be accepted
    // at the very second the lock ends.
    sandbox->withState(
        [](SandboxState& state) { state.clock().setNow(state.clock().now() + AccountStore::kPasswordLockSeconds); });
    EXPECT_EQ(login(loginPath, {{"password", password}}), "登录成功");

    // After five wrong tries from an address, that address may try the code no more, the right one too.
    const std::string code = sandbox->withState([](SandboxState& state) {
        // The code is issued and read in the store itself, so the test needs no message to be
        // delivered.
        state.store<AccountStore>().issueCode("13800138001");
        return state.store<AccountStore>().codeSentTo("13800138001");
    });
    // The wrong code is 000000 unless that happens to be the issued one, in which case 111111 is
    // sent; no guess can be right by chance.
    for (int i = 1; i < AccountStore::kMostCodeTries; ++i)
        EXPECT_EQ(login(codePath, {{"code", code == "000000" ? "111111" : "000000"}}), "验证码错误");
    EXPECT_EQ(login(codePath, {{"code", code == "000000" ? "111111" : "000000"}}), "验证码错误次数过多，请重新获取");
    EXPECT_EQ(login(codePath, {{"code", code}}), "验证码错误次数过多，请重新获取");

    // An account without a password signs in by code only; a registration must set one.
    sandbox->withState(
        [](SandboxState& state) { (*state.store<AccountStore>().userWithPhone("13800138001", "1"))["password"] = ""; });
    // An empty password must not pass as equal to the empty one now stored.
    EXPECT_EQ(login(loginPath, {{"password", ""}}), "该账号未设置密码，请使用验证码登录");
    // The test asks for no code for this number, and the answer expected is still the one about
    // the password.
    auto registration = postSigned(sandbox->pathForKey("registerAccount"),
                                   {{"phone", "13900000077"}, {"type", "1"}, {"code", "123456"}, {"password", ""}});
    EXPECT_EQ(envelope(registration)["resultMsg"], "请设置登录密码");

    // One account per telephone number, whatever the role; an e-mail address by the forms' rule.
    sandbox->withState([](SandboxState& state) { state.store<AccountStore>().issueCode("13800138001"); });
    // A newly issued code is sent, so that the refusal is about the number already registered and
    // not about the code.
    const std::string fresh =
        sandbox->withState([](SandboxState& state) { return state.store<AccountStore>().codeSentTo("13800138001"); });
    auto secondRole = postSigned(sandbox->pathForKey("registerAccount"),
                                 {{"phone", "13800138001"}, {"type", "2"}, {"code", fresh}, {"password", "x1"}});
    EXPECT_EQ(envelope(secondRole)["resultMsg"], "该手机号已注册");
    // Each address breaks the form in another way: nothing around the domain's dot, nothing after
    // it, nothing before the at sign, and a space in the name.
    for (const char* address : {"a@.", "a@b.", "@b.cn", "a b@c.cn"}) {
        auto company = postSigned(sandbox->pathForKey("registerOfCompany"), {{"email", address}});
        EXPECT_EQ(envelope(company)["resultMsg"], "邮箱格式不正确") << address;
    }
}

TEST_F(SandboxAbuseTest, AHugePageNumberIsPastTheEnd)
{
    // The first number is too large for 64 bits and the second is the largest signed 64-bit value.
    // The third overflows when multiplied: with ten rows to a page, the offset (page - 1) * 10
    // would wrap round to 4 in unsigned 64 bits and show rows of the first page.
    for (const char* page : {"99999999999999999999", "9223372036854775807", "1844674407370955163"}) {
        auto result =
            postSigned("/guaranteeProduct/getProductList", {{"type", "0"}, {"orderBy", "0"}, {"pageIndex", page}});
        ASSERT_TRUE(result) << page;
        EXPECT_EQ(envelope(result)["resultCode"], "600") << page;
    }
    // An ordinary page is still served, so the refusals above come from the numbers alone.
    auto first = postSigned("/guaranteeProduct/getProductList", {{"type", "0"}, {"orderBy", "0"}, {"pageIndex", "1"}});
    ASSERT_TRUE(first);
    EXPECT_EQ(envelope(first)["resultCode"], "0");
}

TEST_F(SandboxAbuseTest, UploadsAreNeverServedAsPagesAndNULPathsAreRefused)
{
    auto http = client();
    const httplib::MultipartFormDataItems form = {
        {"uploadFile", "<html><script>alert(1)</script></html>", "page.html", "text/html"}};
    auto stored = http.Post("/travonix/UploadServlet", form);
    ASSERT_TRUE(stored);
    // The upload's reply is the stored path itself, relative to /travonix/, and is asked for as it
    // came.
    auto served = http.Get(("/travonix/" + stored->body).c_str());
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    // The declared text/html is not given back. The neutral type, nosniff against a browser
    // guessing another, and attachment, which has the file saved and not shown, together keep its
    // script from running on the sandbox's address.
    EXPECT_EQ(served->get_header_value("Content-Type"), "application/octet-stream");
    EXPECT_EQ(served->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(served->get_header_value("Content-Disposition"), "attachment");

    // The %00 decodes to a NUL, at which a C string would end and name spring.html. The request
    // after it shows that this page exists, so the 400 is due to the NUL.
    EXPECT_EQ(rawStatusLine("GET /travonixweb/activity/spring.html%00.png HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"),
              "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(rawStatusLine("GET /travonixweb/activity/spring.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"),
              "HTTP/1.1 200 OK");
}

} // namespace

namespace {

// A trade settles only its own order, unpaid and exactly as it was when the trade was signed; a
// newer trade of the order voids the older one.
TEST_F(SandboxAbuseTest, ATradeSettlesOnlyItsOrderAsSignedAndANewerTradeVoidsTheOlder)
{
    // One owner makes and pays for the orders throughout, so what decides whether a trade settles
    // is the order and the trade and not who is asking.
    const Caller owner = signedInAs("5");
    // No state is given; the checks below expect a new order to read "0". The dates lie far ahead,
    // so the period has not begun when the trade is signed.
    const auto addOrder = [&](const std::string& policyNo) {
        sandbox->withState([&](SandboxState& state) {
            state.store<OrderStore>().add({{"policyNo", policyNo},
                                           {"userId", "5"},
                                           {"price", "10.00"},
                                           {"startDate", "2099-01-01"},
                                           {"endDate", "2099-01-05"}});
        });
    };
    // Answers the prepayid, which serves as the trade's number in the payment notice, or an empty
    // string when the reply has none.
    const auto signTrade = [&](const std::string& policyNo) {
        const auto reply = envelope(postSigned(
            "/pay/doWeChatRequest", {{"policyNo", policyNo}, {"payType", "0"}, {"price", "10.00"}}, false, owner));
        return reply["msg"].value("prepayid", std::string());
    };
    const auto stateOf = [&](const std::string& policyNo) {
        return sandbox->withState([&](SandboxState& state) {
            const auto* order = state.store<OrderStore>().find(policyNo);
            return order ? order->value("state", "") : std::string("gone");
        });
    };
    const PaymentProvider provider;
    // The provider reports the payment over HTTP to the sandbox's own port, so a notice takes the
    // same way in as one from outside.
    const std::string base = "http://127.0.0.1:" + std::to_string(sandbox->port());
    const auto notify = [&](const std::string& tradeNo) { return provider.notifyWeChatPayment(base, tradeNo); };

    addOrder("TRD1");
    const std::string older = signTrade("TRD1");
    const std::string newer = signTrade("TRD1");
    ASSERT_FALSE(older.empty());
    // The older trade is tried first, while the order is still unpaid; after the newer one had
    // settled, it would be refused merely because the order was paid.
    EXPECT_FALSE(notify(older)) << "a voided trade";
    EXPECT_EQ(stateOf("TRD1"), "0");
    EXPECT_TRUE(notify(newer));
    // The paid order moves from state 0 to 2, and the repeated notice is refused although its
    // trade was the valid one.
    EXPECT_EQ(stateOf("TRD1"), "2");
    EXPECT_FALSE(notify(newer)) << "an order is paid once";

    struct Case {
        const char* what;
        // Runs after the trade is signed and before its payment is reported, the span in which the
        // order must not change.
        std::function<void(SandboxState&, const std::string&)> between;
    };
    const Case cases[] = {
        {"premium raised after signing",
         [](SandboxState& state, const std::string& no) {
             state.store<OrderStore>().change(*state.store<OrderStore>().find(no), {{"price", "30.00"}});
         }},
        {"period changed at the same premium",
         [](SandboxState& state, const std::string& no) {
             // The price stays at 10.00, so a check of the amount alone would let this trade
             // through.
             state.store<OrderStore>().change(*state.store<OrderStore>().find(no), {{"endDate", "2099-01-09"}});
         }},
        {"order deleted", [](SandboxState& state, const std::string& no) { state.store<OrderStore>().remove(no); }},
        {"order surrendered",
         [](SandboxState& state, const std::string& no) {
             state.store<OrderStore>().surrender(*state.store<OrderStore>().find(no));
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case has an order of its own, TRX-T1 to TRX-T4, so a trade signed in one case
        // cannot void that of another.
        const std::string policyNo = "TRX-T" + std::to_string(++n);
        addOrder(policyNo);
        const std::string trade = signTrade(policyNo);
        ASSERT_FALSE(trade.empty()) << c.what;
        sandbox->withState([&](SandboxState& state) { c.between(state, policyNo); });
        // The state is read after the change and not before it, since deleting already turns it
        // into "gone". The refused notice has to leave it as the change did.
        const std::string before = stateOf(policyNo);
        EXPECT_FALSE(notify(trade)) << c.what;
        EXPECT_EQ(stateOf(policyNo), before) << c.what;
    }
}

} // namespace

namespace {

// Every paged route bounds its page numbers: a page past the end, however large its number, is the
// route's empty page; a number below one or no number is refused; none is answered by a failure.
TEST_F(SandboxAbuseTest, EveryPagedRouteAnswersThePagePastTheEndAsEmpty)
{
    const Caller owner = signedInAs("1");
    // Gathers what differs between the routes, so that one loop can hold them to the same rule.
    // `page` sends the number as text, which lets it carry values no integer type holds.
    struct Route {
        const char* name;
        std::function<httplib::Result(const std::string&)> page;
        const char* emptyCode; // the route's answer to a page past the end
        const char* refusal;   // to a page number that is none
    };
    const std::vector<Route> routes = {
        {"activities",
         [&](const std::string& page) {
             return postSigned("/activity/getActivityList", {{"pageIndex", page}, {"pageCount", "100"}});
         },
         "0", "参数错误"},
        {"products",
         [&](const std::string& page) {
             return postSigned("/guaranteeProduct/getProductList",
                               {{"type", "0"}, {"orderBy", "0"}, {"pageIndex", page}});
         },
         "600", "页码不正确"},
        {"orders",
         [&](const std::string& page) {
             // The orders belong to a user, so this route alone is called with a session.
             return postSigned("/policy/myPolicy", {{"userId", "1"}, {"type", "1"}, {"pageIndex", page}}, true, owner);
         },
         "600", "页码不正确"},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        const auto first = route.page("1");
        ASSERT_TRUE(first);
        EXPECT_EQ(envelope(first)["resultCode"], "0");
        // The first page must have rows; otherwise an empty page past the end would prove nothing.
        EXPECT_FALSE(envelope(first)["msg"].empty());
        // Three of the numbers fail in fixed-width arithmetic: the first times 100 rows wraps to
        // 84 in unsigned 64 bits, the second is 2^64 + 1 and would wrap to 1, the third is one
        // more than the largest signed value. 1000 is past the end without overflowing.
        for (const char* page : {"184467440737095517", "18446744073709551617", "9223372036854775808", "1000"}) {
            const auto past = route.page(page);
            ASSERT_TRUE(past) << page;
            EXPECT_EQ(past->status, 200) << page;
            EXPECT_EQ(envelope(past)["resultCode"], route.emptyCode) << page;
            const nlohmann::json rows = envelope(past)["msg"];
            // Routes may answer an empty page with null or with an empty array; both count as no
            // rows.
            EXPECT_TRUE(rows.is_null() || rows.empty()) << page;
        }
        for (const char* page : {"0", "-1", "x"})
            EXPECT_EQ(answerOf(route.page(page)), route.refusal) << page;
    }
}

} // namespace

namespace {

// Every count, page and size a request sends is read by one reader of whole numbers: a fraction, an
// exponent, a sign, a space or full-width digits are refused, never read as the number they start
// with; the plain number is taken.
TEST_F(SandboxAbuseTest, CountsPagesAndSizesAreWholeNumbersOrRefused)
{
    const Caller owner = signedInAs("1");
    // The dates come from the sandbox's own clock, so the order's period stays valid whatever the
    // day on which the test runs.
    const std::string start = sandbox->withState([](SandboxState& state) { return state.clock().date(3); });
    const std::string end = sandbox->withState([](SandboxState& state) { return state.clock().date(5); });
    struct Reader {
        const char* name;
        std::function<httplib::Result(const std::string&)> send;
        const char* refusal;
    };
    // Each reader puts the text into the one field under test and valid values into the others, so
    // its refusal can only be about that number.
    const std::vector<Reader> readers = {
        {"a page size of activities",
         [&](const std::string& n) {
             return postSigned("/activity/getActivityList", {{"pageIndex", "1"}, {"pageCount", n}});
         },
         "参数错误"},
        {"a page of activities",
         [&](const std::string& n) {
             return postSigned("/activity/getActivityList", {{"pageIndex", n}, {"pageCount", "10"}});
         },
         "参数错误"},
        {"a page of products",
         [&](const std::string& n) {
             return postSigned("/guaranteeProduct/getProductList", {{"type", "0"}, {"orderBy", "0"}, {"pageIndex", n}});
         },
         "页码不正确"},
        {"a page of orders",
         [&](const std::string& n) {
             return postSigned("/policy/myPolicy", {{"userId", "1"}, {"type", "1"}, {"pageIndex", n}}, true, owner);
         },
         "页码不正确"},
        {"copies of an order",
         [&](const std::string& n) {
             return postAs(owner, path("createLocalOrder"),
                           {{"userId", "1"},
                            {"productPlanId", "11"},
                            {"startDate", start},
                            {"endDate", end},
                            {"premium", "9.00"},
                            {"policyUserIdJson", "[301]"},
                            {"count", n}});
         },
         "购买份数不正确"},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        // Most of these begin with a 1 that a lenient reader would accept and stop after, as with
        // "1.5" or "1e0". The last two hold full-width digits, one alone and one after a plain 1.
        for (const char* number : {"1.5", "1.0", "1e0", "1E1", "+1", "-1", " 1", "1 ", "0x1", "\uFF11", "1\uFF10"})
            EXPECT_EQ(answerOf(reader.send(number)), reader.refusal) << number;
        // The text after << is evaluated only when the check fails, so on success the request is
        // sent once and a single order is made.
        EXPECT_TRUE(succeeded(reader.send("1"))) << answerOf(reader.send("1"));
    }
}

} // namespace
