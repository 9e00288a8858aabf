// The stand-in server started on its own with a store folder, over HTTP: a request that only reads
// (an order list, an order's detail, records, messages, favourites, travellers, addresses, people,
// certificates, an uploaded file) is answered from what is committed, beside the writers. It waits
// neither for a writer's commit nor for the file's write lock, whoever holds it.
#include "StoredSandboxTest.h"

#include "SandboxClock.h"
#include "SandboxStoreFile.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>
#include <memory>

namespace {

using nlohmann::json;
using Seconds = std::chrono::duration<double>;

class SandboxReadersTest : public StoredSandboxTest {
protected:
    // The numbers of a page of the caller's paid orders, as the list answers them; "no reply" when
    // none came.
    std::vector<std::string> paidOrders(const Caller& caller, const std::string& page = "1")
    {
        const json reply = envelope(
            postAs(caller, "/policy/myPolicy", {{"userId", caller.userId}, {"type", "1"}, {"pageIndex", page}}));
        if (!reply.is_object() || !reply["msg"].is_array())
            return {"no reply"};
        std::vector<std::string> numbers;
        for (const auto& order : reply["msg"])
            numbers.push_back(sandboxText(order, "policyNo"));
        return numbers;
    }
    std::string detailOf(const Caller& caller, const std::string& policyNo)
    {
        const json reply = envelope(postAs(caller, "/policy/policyDetial", {{"policyNo", policyNo}}));
        return reply.is_object() ? sandboxText(reply["msg"], "policyNo") : "no reply";
    }
    // The first electronic policy number of one of the caller's orders; empty when it has none.
    std::string epolicyOf(const Caller& caller, const std::string& policyNo)
    {
        const json reply = envelope(postAs(caller, "/policy/policyDetial", {{"policyNo", policyNo}}));
        const json order = reply.is_object() ? reply.value("msg", json()) : json();
        if (order.is_object())
            for (const auto& person : sandboxField(order, "users"))
                if (!sandboxText(person, "epolicyno").empty())
                    return sandboxText(person, "epolicyno");
        return {};
    }
    // The first order of the caller's list of a tab, insurance ("/policy/myPolicy") or trip orders.
    std::string firstOrderOf(const Caller& caller, bool trip, const std::string& tab)
    {
        const json reply =
            envelope(trip ? postAs(caller, path("getTripOrder"), {{"userId", caller.userId}, {"status", tab}})
                          : postAs(caller, "/policy/myPolicy", {{"userId", caller.userId}, {"type", tab}}));
        const json list = reply.is_object() ? reply.value("msg", json()) : json();
        if (!list.is_array() || list.empty())
            return {};
        return sandboxText(list[0], trip ? "id" : "policyNo");
    }
    // A change of the caller's, sent now and answered once written: it waits for the lock too.
    std::future<httplib::Result> changing(const Caller& caller, const std::string& to, const httplib::Params& params)
    {
        return std::async(std::launch::async, [this, caller, to, params = signedParams(params)] {
            auto http = client();
            http.set_read_timeout(120);
            return http.Post("/travonix" + to, identityOf(caller), params);
        });
    }
    Caller signInAsGuide()
    {
        const auto answer = postSigned(path("loginAccount"),
                                       {{"phone", "13800138002"}, {"type", "2"}, {"password", md5Hex("abc12345")}});
        EXPECT_TRUE(succeeded(answer)) << answerOf(answer);
        return sessionOf(answer);
    }

    // Another program takes the file's write lock and keeps it until the holder goes.
    using LockHolder = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
    LockHolder holdFilesWriteLock()
    {
        sqlite3* opened = nullptr;
        EXPECT_EQ(sqlite3_open((folder / SandboxStoreFile::kFileName).c_str(), &opened), SQLITE_OK);
        LockHolder holder(opened, sqlite3_close);
        EXPECT_EQ(sqlite3_exec(opened, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(opened);
        return holder;
    }
    // The traveller signs in: the new session waits for the lock to be let go.
    std::future<httplib::Result> travellerSigningIn()
    {
        return std::async(
            std::launch::async,
            [this, params = signedParams({{"phone", "13800138001"}, {"type", "1"}, {"password", md5Hex("abc12345")}})] {
                auto http = client();
                http.set_read_timeout(120);
                return http.Post("/travonix" + path("loginAccount"), identityOf(std::nullopt), params);
            });
    }
    static void letGo(const LockHolder& holder, std::future<httplib::Result>& signIn)
    {
        sqlite3_exec(holder.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        const auto signedIn = signIn.get();
        EXPECT_TRUE(succeeded(signedIn)) << answerOf(signedIn);
    }
    // A route's reply body, asked by the caller; "no reply" when none came within `seconds`.
    std::string answerTo(const Caller& caller, const std::string& to, const httplib::Params& params, time_t seconds)
    {
        auto http = client();
        http.set_read_timeout(seconds);
        const auto answer = http.Post("/travonix" + to, identityOf(caller), signedParams(params));
        return answer ? std::to_string(answer->status) + " " + answer->body : "no reply";
    }
};

TEST_F(SandboxReadersTest, AnOrderListIsAnsweredWhileAnotherProgramHoldsTheFilesWriteLockAndASignInWaits)
{
    startProgram();
    const Caller guide = signInAsGuide();
    const auto firstPage = paidOrders(guide);
    const auto secondPage = paidOrders(guide, "2");
    ASSERT_EQ(firstPage.size(), 10U);
    ASSERT_FALSE(secondPage.empty());
    ASSERT_EQ(detailOf(guide, firstPage[0]), firstPage[0]);

    const auto holder = holdFilesWriteLock();
    auto signIn = travellerSigningIn();

    // The guide reads meanwhile, promptly, again and again, what was committed before.
    for (int ask = 0; ask < 5; ++ask) {
        SCOPED_TRACE(ask);
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_EQ(paidOrders(guide), firstPage);
        EXPECT_EQ(paidOrders(guide, "2"), secondPage);
        EXPECT_EQ(detailOf(guide, firstPage[0]), firstPage[0]);
        EXPECT_LT(Seconds(std::chrono::steady_clock::now() - asked).count(), 3.0);
    }
    EXPECT_EQ(signIn.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the sign-in waited for the lock all along";

    // Once the lock is let go, the sign-in is written and answered.
    letGo(holder, signIn);
}

TEST_F(SandboxReadersTest, EveryRouteThatOnlyReadsAnswersWhileAnotherProgramHoldsTheFilesWriteLockAndASignInWaits)
{
    startProgram();
    const Caller guide = signInAsGuide();
    const std::string paid = paidOrders(guide).at(0);
    std::string epolicyno;
    for (const auto& number : paidOrders(guide))
        epolicyno = epolicyno.empty() ? epolicyOf(guide, number) : epolicyno;
    const std::string unpaid = firstOrderOf(guide, false, "0");
    // The company keeps trip orders.
    const auto companySignIn =
        postSigned(path("loginAccount"), {{"phone", "13800138003"}, {"type", "3"}, {"password", md5Hex("abc12345")}});
    ASSERT_TRUE(succeeded(companySignIn)) << answerOf(companySignIn);
    const Caller company = sessionOf(companySignIn);
    std::string trip;
    for (const char* tab : {"0", "1", "2"})
        trip = trip.empty() ? firstOrderOf(company, true, tab) : trip;
    ASSERT_FALSE(epolicyno.empty() || unpaid.empty() || trip.empty()) << epolicyno << "/" << unpaid << "/" << trip;
    // The guide's records, messages, favourites, travellers, addresses, people, certificate and
    // profile, whether orders are paid, and what everyone reads: the flights with their seats left,
    // and a policy checked.
    const std::vector<std::pair<std::string, httplib::Params>> reads = {
        {path("selectByTransactionType"), {{"userid", guide.userId}, {"type", "0"}}},
        {path("selectByTransactionType"), {{"userid", guide.userId}, {"type", "1"}}},
        {path("getIntegralDetailed"), {{"userId", guide.userId}}},
        {path("getIntegralsByUserId"), {{"userId", guide.userId}}},
        {"/money/queryMoney.do", {{"userid", guide.userId}, {"type", "1"}}},
        {"/money/queryUserDownList.do", {{"userid", guide.userId}}},
        {"/money/insertQRcode.do", {{"userid", guide.userId}}},
        {path("getIntegraProduct"), {{"type", "0"}}},
        {path("getIntegralRule"), {}},
        {"/message/queryMessageList.do", {}},
        {path("selectAllCollection"), {{"userId", guide.userId}}},
        {path("getCommonInfoTourist"), {{"userid", guide.userId}}},
        {path("getCommonInfoAddress"), {{"userId", guide.userId}}},
        {"/policy/getPolicyone", {{"userid", guide.userId}}},
        {path("getAcciInsuredList"), {{"userid", guide.userId}}},
        {path("queryCredentianlsNo"), {{"userId", guide.userId}}},
        {path("getUserInfo"), {{"userId", guide.userId}}},
        {path("getTripOrder"), {{"userId", guide.userId}, {"status", "1"}}},
        {path("getProductsAndHappyIndex"), {{"userid", guide.userId}}},
        {path("getProductList"), {{"type", "0"}, {"pageIndex", "1"}}},
        {path("getProductDetial"), {{"productId", "1"}, {"userId", guide.userId}}},
        {path("specialthemeList"), {}},
        {"/activity/getActivityList", {{"pageIndex", "1"}, {"pageCount", "5"}}},
        {path("getFlightLocationPort"), {}},
        {"/application/retrieveVersion", {{"versionno", "1"}, {"clientType", "1"}}},
        {path("queryPayResult"), {{"policyNo", paid}, {"payType", "0"}}},
        {"/flightMessage/allFlightMessageByAV3",
         {{"orgAirportCode", "北京"}, {"dstAirportCode", "上海"}, {"date", SandboxClock().date(1)}}},
        {"/policyCheck/checkByQRcode", {{"content", epolicyno}}},
    };
    std::vector<std::string> before;
    for (const auto& [to, params] : reads) {
        before.push_back(answerTo(guide, to, params, kAnswerSeconds));
        EXPECT_EQ(before.back().rfind("200 ", 0), 0U) << to << ": " << before.back();
    }
    // And a file the guide uploaded.
    const std::string picture = "\x89PNG\r\n\x1a\n the guide's picture";
    const auto uploaded = client().Post("/travonix/UploadServlet", identityOf(guide),
                                        httplib::MultipartFormDataItems{{"uploadFile", picture, "a.png", "image/png"}});
    ASSERT_TRUE(uploaded && uploaded->body.rfind("upload/", 0) == 0) << answerOf(uploaded);
    const auto download = [&] {
        auto http = client();
        http.set_read_timeout(10);
        const auto got = http.Get("/travonix/" + uploaded->body);
        return got ? std::to_string(got->status) + " " + got->body : "no reply";
    };
    ASSERT_EQ(download(), "200 " + picture);

    const auto holder = holdFilesWriteLock();
    auto signIn = travellerSigningIn();
    // Changes of the orders and trip orders wait for the lock as well.
    std::array<std::future<httplib::Result>, 2> deletions = {
        changing(guide, "/policy/deletePolicy", {{"policyNosJson", json::array({unpaid}).dump()}}),
        changing(company, path("deleteTripOrder"), {{"id", trip}})};

    // Each answers promptly, as it did before; one that waits for the lock gets no reply in time.
    for (size_t at = 0; at < reads.size(); ++at) {
        SCOPED_TRACE(reads[at].first);
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_EQ(answerTo(guide, reads[at].first, reads[at].second, 10), before[at]);
        EXPECT_LT(Seconds(std::chrono::steady_clock::now() - asked).count(), 3.0);
    }
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(download(), "200 " + picture);
    EXPECT_LT(Seconds(std::chrono::steady_clock::now() - asked).count(), 3.0);
    EXPECT_EQ(signIn.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the sign-in waited for the lock all along";
    letGo(holder, signIn);
    for (auto& deletion : deletions) {
        const auto deleted = deletion.get();
        EXPECT_TRUE(succeeded(deleted)) << answerOf(deleted);
    }
}

} // namespace
