// Requests at once: a request that only reads (a profile, travellers, addresses, insured persons,
// the policy holder) runs beside another reader, never behind it; many clients writing and reading
// the one user's records at once lose no change, every read sees a whole state, and what was
// answered as added is there after a restart. A kept store is read after
// the server starts: a row it cannot read is then named in the answer of each request that needs it.
#include "StoredSandboxTest.h"

#include "SandboxModules.h"
#include "SandboxStoreFile.h"
#include "SandboxText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;

class SandboxConcurrencyTest : public StoredSandboxTest {
protected:
    // Signs on the test's clock, which the threads share.
    httplib::Result postFrom(httplib::Client& http, const Caller& caller, const std::string& to, httplib::Params params)
    {
        httplib::Params signedOnes;
        {
            std::lock_guard lock(m_signing);
            signedOnes = signedParams(std::move(params));
        }
        return http.Post("/travonix" + to, identityOf(caller), signedOnes);
    }

private:
    std::mutex m_signing;
};

TEST_F(SandboxConcurrencyTest, AReadAnswersWhileAnotherReadIsStillRunning)
{
    startSandbox();
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, released = false;
    sandbox->addReadEndpoint("/test/heldRead", [&](const SandboxRequest&, SandboxState&) {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        // Held until the test has its other answer (or gives up on it).
        changed.wait_for(lock, std::chrono::seconds(180), [&] { return released; });
        return SandboxReply::ok();
    });
    const Caller traveller = signedInAs("1");
    const auto heldParams = signedParams({});
    std::thread held([&] {
        auto http = client();
        http.set_read_timeout(240, 0);
        http.Post("/travonix/test/heldRead", identityOf(traveller), heldParams);
    });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return entered; }));
    }
    // Each route that only reads answers while the other read holds the state.
    const std::vector<std::pair<std::string, httplib::Params>> reads = {
        {path("getUserInfo"), {{"userId", "1"}}},          {path("getCommonInfoTourist"), {{"userid", "1"}}},
        {path("getCommonInfoAddress"), {{"userId", "1"}}}, {path("getAcciInsuredList"), {{"userid", "1"}}},
        {"/policy/getPolicyone", {{"userid", "1"}}},
    };
    std::vector<std::string> waited;
    for (const auto& [readPath, params] : reads) {
        // A read answers at once; one that waits for the held read waits until it gives up.
        auto http = client();
        http.set_read_timeout(15, 0);
        const auto answer = http.Post("/travonix" + readPath, identityOf(traveller), signedParams(params));
        if (!answer || answer->status != 200 || !envelope(answer).is_object())
            waited.push_back(readPath);
    }
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    held.join();
    EXPECT_TRUE(waited.empty()) << "waited for the held read: " << testing::PrintToString(waited);
}

TEST_F(SandboxConcurrencyTest, ManyClientsWritingAndReadingOneUsersRecordsLoseNothing)
{
    startProgram();
    const Caller traveller = signInAsTraveller();
    ASSERT_EQ(traveller.userId, "1");
    const auto listed = [&](httplib::Client& http) -> std::optional<std::set<std::string>> {
        const json reply = envelope(postFrom(http, traveller, path("getCommonInfoTourist"), {{"userid", "1"}}));
        if (!reply.is_object())
            return std::nullopt;
        std::set<std::string> numbers;
        if (reply.value("resultCode", "") == "0")
            for (const auto& record : reply["msg"])
                numbers.insert(sandboxText(record, "cardno"));
        return numbers;
    };
    auto first = client();
    const auto before = listed(first);
    ASSERT_TRUE(before);

    constexpr int kWriters = 8, kEach = 6, kReaders = 8;
    std::atomic<int> writing{kWriters};
    std::atomic<long> failedWrites{0}, failedReads{0}, shrunk{0}, reads{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            auto http = client();
            for (int i = 0; i < kEach; ++i) {
                const auto added = postFrom(http, traveller, path("addCommonInfoTourist"),
                                            {{"userId", "1"},
                                             {"name", "王小明"},
                                             {"usertype", "1"},
                                             {"cardtype", "2"},
                                             {"cardno", "E4" + std::to_string(100000 + w * 100 + i)},
                                             {"birthday", "1990-03-07"}});
                failedWrites += succeeded(added) ? 0 : 1;
            }
            --writing;
        });
    for (int r = 0; r < kReaders; ++r)
        threads.emplace_back([&, r] {
            auto http = client();
            size_t seen = 0;
            // Each reader goes on until the writers are done, and reads at least a few times.
            for (int n = 0; writing > 0 || n < 3; ++n) {
                if (r % 2 == 0) {
                    const auto numbers = listed(http);
                    failedReads += numbers ? 0 : 1;
                    // Writes only add: a later read never holds fewer.
                    if (numbers && numbers->size() < seen)
                        ++shrunk;
                    seen = numbers ? std::max(seen, numbers->size()) : seen;
                } else {
                    const auto profile = postFrom(http, traveller, path("getUserInfo"), {{"userId", "1"}});
                    const auto insured = postFrom(http, traveller, path("getAcciInsuredList"), {{"userid", "1"}});
                    failedReads += succeeded(profile) && succeeded(insured) ? 0 : 1;
                }
                ++reads;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failedWrites, 0);
    EXPECT_EQ(failedReads, 0);
    EXPECT_EQ(shrunk, 0);
    EXPECT_GE(reads, kReaders * 3);

    const auto expectEveryNumber = [&](const char* when) {
        auto http = client();
        const auto after = listed(http);
        ASSERT_TRUE(after) << when;
        for (int w = 0; w < kWriters; ++w)
            for (int i = 0; i < kEach; ++i)
                EXPECT_TRUE(after->count("E4" + std::to_string(100000 + w * 100 + i))) << when << ": " << w << "/" << i;
        EXPECT_EQ(after->size(), before->size() + kWriters * kEach) << when;
    };
    expectEveryNumber("at once");
    killProgram();
    startProgram();
    expectEveryNumber("after a kill and a restart");
}

TEST_F(SandboxConcurrencyTest, ARowFoundUnreadableAfterTheStartIsNamedInTheAnswersThatNeedIt)
{
    startProgram();
    stopProgram();
    runSQL(folder / SandboxStoreFile::kFileName,
           "UPDATE accounts_users SET body = '{\"id\": \"1\", \"password\": 5}' WHERE key = '1'");
    std::string error;
    SandboxServer::Options options;
    options.store = SandboxStoreFile::open(folder.string(), error);
    ASSERT_TRUE(options.store) << error;
    SandboxServer kept(options);
    registerAllModules(kept);
    ASSERT_TRUE(kept.start());
    separateServerPort = kept.port();
    const std::string named = "its row 1 of accounts_users does not hold what this build reads";
    const auto signIn =
        postSigned(path("loginAccount"), {{"phone", "13800138001"}, {"type", "1"}, {"password", md5Hex("abc12345")}});
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->status, 503);
    EXPECT_NE(answerOf(signIn).find(named), std::string::npos) << answerOf(signIn);
    EXPECT_NE(kept.storeFailure().find(named), std::string::npos) << kept.storeFailure();
    kept.stop();
}

} // namespace
