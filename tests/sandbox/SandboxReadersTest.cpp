// The stand-in server started on its own with a store folder, over HTTP: a request that only reads
// (an order list, an order's detail) is answered from what is committed, beside the writers. It
// waits neither for a writer's commit nor for the file's write lock, whoever holds it.
#include "StoredSandboxTest.h"

#include "SandboxStoreFile.h"

#include <gtest/gtest.h>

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
};

TEST_F(SandboxReadersTest, AnOrderListIsAnsweredWhileAnotherProgramHoldsTheFilesWriteLockAndASignInWaits)
{
    startProgram();
    const Caller guide = [&] {
        const auto answer = postSigned(path("loginAccount"),
                                       {{"phone", "13800138002"}, {"type", "2"}, {"password", md5Hex("abc12345")}});
        EXPECT_TRUE(succeeded(answer)) << answerOf(answer);
        return sessionOf(answer);
    }();
    const auto firstPage = paidOrders(guide);
    const auto secondPage = paidOrders(guide, "2");
    ASSERT_EQ(firstPage.size(), 10U);
    ASSERT_FALSE(secondPage.empty());
    ASSERT_EQ(detailOf(guide, firstPage[0]), firstPage[0]);

    // Another program takes the file's write lock and keeps it.
    sqlite3* opened = nullptr;
    ASSERT_EQ(sqlite3_open((folder / SandboxStoreFile::kFileName).c_str(), &opened), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> holder(opened, sqlite3_close);
    ASSERT_EQ(sqlite3_exec(opened, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(opened);

    // The traveller signs in: the new session waits for the lock to be written.
    const auto signInParams = signedParams({{"phone", "13800138001"}, {"type", "1"}, {"password", md5Hex("abc12345")}});
    auto signIn = std::async(std::launch::async, [&] {
        auto http = client();
        http.set_read_timeout(120);
        return http.Post("/travonix" + path("loginAccount"), identityOf(std::nullopt), signInParams);
    });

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
    sqlite3_exec(opened, "ROLLBACK", nullptr, nullptr, nullptr);
    const auto signedIn = signIn.get();
    EXPECT_TRUE(succeeded(signedIn)) << answerOf(signedIn);
}

} // namespace
