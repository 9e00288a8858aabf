// Requests at once: a request that only reads (a profile, travellers, addresses, insured persons,
// the policy holder) runs beside another reader, never behind it; many clients writing and reading
// the one user's records at once lose no change, every read sees a whole state, and what was
// answered as added is there after a restart. Writes waiting for the database hold up no read of
// other records, nor any of the server's threads however many they are, are answered only once
// written, and are written together; when their group
// cannot be written, each of them fails and none is kept. A kept store is read after
// the server starts: a row it cannot read is then named in the answer of each request that needs it.
#include "StoredSandboxTest.h"

#include "HoldsWithin.h"
#include "SandboxCommitter.h"
#include "SandboxModules.h"
#include "SandboxStoreFile.h"
#include "SandboxText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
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

    // A server in this process on a store in the test's folder, its store file at hand, serving
    // its connections on `threads` threads.
    void startKept(size_t threads = SandboxHTTP::Settings().threads)
    {
        std::string error;
        SandboxServer::Options options;
        options.connections.threads = threads;
        options.store = SandboxStoreFile::open(folder.string(), error);
        ASSERT_TRUE(options.store) << error;
        file = options.store;
        kept = std::make_unique<SandboxServer>(options);
        registerAllModules(*kept);
        ASSERT_TRUE(kept->start());
        separateServerPort = kept->port();
    }
    void TearDown() override
    {
        if (kept)
            kept->stop();
        kept.reset();
        file.reset();
        StoredSandboxTest::TearDown();
    }
    // Another program's connection to the store holding its write lock: the server's commits wait.
    sqlite3* holdWriteLock()
    {
        sqlite3* other = nullptr;
        EXPECT_EQ(sqlite3_open((folder / SandboxStoreFile::kFileName).c_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        return other;
    }
    static void release(sqlite3* other, const std::string& sql = "COMMIT")
    {
        EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        sqlite3_close(other);
    }
    // Adds a traveller of the caller's on a connection of its own; whether it was answered as added.
    bool addTraveller(const Caller& caller, const std::string& number)
    {
        auto http = client();
        http.set_read_timeout(120, 0);
        return succeeded(postFrom(http, caller, path("addCommonInfoTourist"),
                                  {{"userId", caller.userId},
                                   {"name", "王小明"},
                                   {"usertype", "1"},
                                   {"cardtype", "2"},
                                   {"cardno", number},
                                   {"birthday", "1990-03-07"}}));
    }
    // Adds travellers numbered "<prefix>100", "<prefix>101"..., one client each: each is sent once
    // the one before is handed to the store's committer (or answered), so that no two share a
    // server thread while the store's writes wait; counts the answers, and the successes.
    std::vector<std::thread> addTravellersWhileWritesWait(const Caller& caller, const std::string& prefix, int count,
                                                          std::atomic<int>& answered, std::atomic<int>& added)
    {
        std::vector<std::thread> writers;
        const size_t before = file->committer().waiting();
        for (int w = 0; w < count; ++w) {
            writers.emplace_back([&, w, caller, prefix] {
                added += addTraveller(caller, prefix + std::to_string(100 + w)) ? 1 : 0;
                ++answered;
            });
            EXPECT_TRUE(within([&] {
                return file->committer().waiting() >= before + static_cast<size_t>(w) + 1 || answered > w;
            })) << file->committer().waiting()
                << " waiting, " << answered << " answered";
        }
        return writers;
    }
    // A read of the caller's profile answers while the writes wait for the database, and none of
    // them is answered before the database is let go; then they are waited for.
    void readWhileWritesWait(const Caller& caller, sqlite3* other, std::vector<std::thread>& writers,
                             const std::atomic<int>& answered)
    {
        auto http = client();
        http.set_read_timeout(60, 0);
        const auto profile = postFrom(http, caller, path("getUserInfo"), {{"userId", caller.userId}});
        EXPECT_TRUE(succeeded(profile)) << answerOf(profile);
        EXPECT_EQ(answered, 0);
        release(other);
        for (auto& writer : writers)
            writer.join();
    }
    // Whether `condition` holds within a minute.
    static bool within(const std::function<bool()>& condition) { return holdsWithin(condition, 60); }
    std::set<std::string> travellerNumbers(const Caller& caller)
    {
        std::set<std::string> numbers;
        const json listed = read(caller, path("getCommonInfoTourist"), {{"userid", caller.userId}});
        if (listed.is_array())
            for (const auto& record : listed)
                numbers.insert(sandboxText(record, "cardno"));
        return numbers;
    }

    // The requests to a path below "/travonix" that reached the kept server.
    size_t requestsReaching(const std::string& to) const
    {
        size_t count = 0;
        for (const auto& record : kept->receivedRequests())
            count += record.path == "/travonix" + to ? 1 : 0;
        return count;
    }
    // Runs `during` while a block of the test holds the kept server's state alone.
    void whileStateHeld(const std::function<void()>& during)
    {
        std::promise<void> holding, letGo;
        std::thread holder([&] {
            kept->withState([&](SandboxState&) {
                holding.set_value();
                letGo.get_future().wait();
            });
        });
        holding.get_future().wait();
        during();
        letGo.set_value();
        holder.join();
    }

    std::shared_ptr<SandboxStoreFile> file;
    std::unique_ptr<SandboxServer> kept;

private:
    std::mutex m_signing;
};

TEST_F(SandboxConcurrencyTest, AReadAnswersWhileAnotherReadIsStillRunning)
{
    startSandbox();
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, released = false;
    sandbox->addReaderEndpoint("/test/heldRead", [&](const SandboxRequest&, const SandboxReadView&) {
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
        {path("getUserInfo"), {{"userId", "1"}}},
        {path("getCommonInfoTourist"), {{"userid", "1"}}},
        {path("getCommonInfoAddress"), {{"userId", "1"}}},
        {path("getAcciInsuredList"), {{"userid", "1"}}},
        {"/policy/getPolicyone", {{"userid", "1"}}},
        {"/message/queryMessageList.do", {}},
        {path("selectAllCollection"), {{"userId", "1"}}},
        {path("getIntegralDetailed"), {{"userId", "1"}}},
        {path("selectByTransactionType"), {{"userid", "1"}, {"type", "0"}}},
        {path("getIntegralsByUserId"), {{"userId", "1"}}},
        {path("queryCredentianlsNo"), {{"userId", "1"}}},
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
    const auto kept = startInThisProcess();
    ASSERT_TRUE(kept);
    const std::string named = "its row 1 of accounts_users does not hold what this build reads";
    const auto signIn =
        postSigned(path("loginAccount"), {{"phone", "13800138001"}, {"type", "1"}, {"password", md5Hex("abc12345")}});
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->status, 503);
    EXPECT_NE(answerOf(signIn).find(named), std::string::npos) << answerOf(signIn);
    // An account's rows are read when a request needs them: the store as a whole is not failed by
    // one, and another account signs in.
    EXPECT_EQ(kept->storeFailure(), "");
    EXPECT_TRUE(succeeded(
        postSigned(path("loginAccount"), {{"phone", "13800138002"}, {"type", "2"}, {"password", md5Hex("abc12345")}})));
    kept->stop();
}

TEST_F(SandboxConcurrencyTest, WritesWaitingForTheDatabaseHoldUpNoReadOfOtherRecordsAndAreWrittenTogether)
{
    startKept();
    const Caller traveller = signInAsTraveller();
    const uint64_t before = file->committer().transactions();
    sqlite3* other = holdWriteLock();
    constexpr int kWriters = 6;
    std::atomic<int> answered{0}, added{0};
    auto writers = addTravellersWhileWritesWait(traveller, "E5000", kWriters, answered, added);
    // Their changes are made in memory and wait for the database, not for the state: a read of
    // other records answers (on a thread no write holds), and no write is answered before it is
    // written.
    readWhileWritesWait(traveller, other, writers, answered);
    EXPECT_EQ(added, kWriters);
    // The first was taken alone before the others came; those waiting behind it went in one.
    EXPECT_LE(file->committer().transactions() - before, 2U);
    const auto numbers = travellerNumbers(traveller);
    for (int w = 0; w < kWriters; ++w)
        EXPECT_TRUE(numbers.count("E5000" + std::to_string(100 + w))) << w;
}

TEST_F(SandboxConcurrencyTest, WhenAGroupOfWritesCannotBeWrittenEachFailsAndNoneIsKept)
{
    startKept();
    const Caller traveller = signInAsTraveller();
    const auto before = travellerNumbers(traveller);
    // Another program makes the table of travellers refuse new rows, once the server's writes wait.
    sqlite3* other = holdWriteLock();
    EXPECT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refused BEFORE INSERT ON commonInfo_travellers "
                           "BEGIN SELECT RAISE(ABORT, 'no room left'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    constexpr int kWriters = 5;
    std::atomic<int> answered{0}, added{0};
    auto writers = addTravellersWhileWritesWait(traveller, "E6000", kWriters, answered, added);
    release(other);
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(answered, kWriters);
    EXPECT_EQ(added, 0);
    // The travellers are read again from the file: none of the failed ones is listed, and the
    // next write, once the table takes rows again, is kept alone.
    EXPECT_EQ(travellerNumbers(traveller), before);
    runSQL(folder / SandboxStoreFile::kFileName, "DROP TRIGGER refused");
    std::atomic<int> answeredLater{0}, addedLater{0};
    for (auto& writer : addTravellersWhileWritesWait(traveller, "E6100", 1, answeredLater, addedLater))
        writer.join();
    EXPECT_EQ(addedLater, 1);
    auto expected = before;
    expected.insert("E6100100");
    EXPECT_EQ(travellerNumbers(traveller), expected);
    kept->stop();
    kept.reset();
    file.reset();
    startKept();
    EXPECT_EQ(travellerNumbers(signInAsTraveller()), expected);
}

TEST_F(SandboxConcurrencyTest, WritesWaitingForTheDatabaseHoldNoServerThreadFromAReadOnAnotherConnection)
{
    // Three times as many writes waiting as the server has threads.
    constexpr size_t kThreads = 2;
    constexpr int kWriters = 6;
    startKept(kThreads);
    const Caller traveller = signInAsTraveller();
    sqlite3* other = holdWriteLock();
    const size_t before = file->committer().waiting();
    std::atomic<int> answered{0}, added{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            added += addTraveller(traveller, "E7000" + std::to_string(100 + w)) ? 1 : 0;
            ++answered;
        });
    // Each write is taken in, made in memory and handed over while the ones before wait.
    EXPECT_TRUE(within([&] { return file->committer().waiting() >= before + kWriters; }))
        << file->committer().waiting() - before << " of " << kWriters << " writes handed over";
    readWhileWritesWait(traveller, other, writers, answered);
    EXPECT_EQ(added, kWriters);
    const auto numbers = travellerNumbers(traveller);
    for (int w = 0; w < kWriters; ++w)
        EXPECT_TRUE(numbers.count("E7000" + std::to_string(100 + w))) << w;
}

// A session whose use is due to be noted (a day later, or 29) is held as committed: its request is
// answered while another holds the state alone, and the use is noted by the next holder, so that the
// session lives thirty days from that use.
TEST_F(SandboxConcurrencyTest, ASessionsUseDueToBeNotedWaitsForNoHolderOfTheState)
{
    startKept();
    kept->withState([](SandboxState& state) { state.clock().setNow(state.clock().now()); }); // moved by hand
    const Caller traveller = signInAsTraveller();
    const auto profileAfter = [&](double days) {
        kept->withState([&](SandboxState& state) { state.clock().advance(days * 86400); });
        auto http = client();
        http.set_read_timeout(20, 0);
        return postFrom(http, traveller, path("getUserInfo"), {{"userId", traveller.userId}});
    };
    for (const double days : {1.0, 29.0}) {
        SCOPED_TRACE(days);
        kept->withState([&](SandboxState& state) { state.clock().advance(days * 86400); });
        whileStateHeld([&] {
            auto http = client();
            http.set_read_timeout(20, 0);
            const auto profile = postFrom(http, traveller, path("getUserInfo"), {{"userId", traveller.userId}});
            EXPECT_TRUE(succeeded(profile)) << answerOf(profile);
        });
        kept->withState([](SandboxState&) {}); // the next holder of the state
    }
    // The use noted on day 30 keeps it open until day 60, not a day longer.
    const auto later = profileAfter(29);
    EXPECT_TRUE(succeeded(later)) << answerOf(later);
    EXPECT_EQ(answerOf(profileAfter(31)), "请先登录");
}

// A write that finds the state held by another is set aside: the one thread serving every
// connection answers a read of another connection meanwhile, and the write is answered, and kept,
// once the state is let go.
TEST_F(SandboxConcurrencyTest, AWriteWaitingForTheStateHoldsNoServerThreadFromAReadOnAnotherConnection)
{
    startKept(1);
    const Caller traveller = signInAsTraveller();
    std::atomic<int> answered{0}, added{0};
    std::thread writer;
    whileStateHeld([&] {
        const size_t before = requestsReaching(path("addCommonInfoTourist"));
        writer = std::thread([&] {
            added += addTraveller(traveller, "E7100100") ? 1 : 0;
            ++answered;
        });
        // The write has passed its checks and waits for the state.
        EXPECT_TRUE(within([&] { return requestsReaching(path("addCommonInfoTourist")) > before; }));
        auto http = client();
        http.set_read_timeout(15, 0);
        const auto profile = postFrom(http, traveller, path("getUserInfo"), {{"userId", traveller.userId}});
        EXPECT_TRUE(succeeded(profile)) << answerOf(profile);
        EXPECT_EQ(answered, 0);
    });
    writer.join();
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(travellerNumbers(traveller).count("E7100100"));
}

// Writes set aside while the state is held run once each, in the order they came: the ids the
// travellers are given follow the order the writes were sent in.
TEST_F(SandboxConcurrencyTest, WritesWaitingForTheStateRunInTheOrderTheyCame)
{
    constexpr int kWriters = 6;
    startKept(2);
    const Caller traveller = signInAsTraveller();
    std::atomic<int> added{0};
    std::vector<std::thread> writers;
    whileStateHeld([&] {
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back(
                [&, w] { added += addTraveller(traveller, "E7200" + std::to_string(100 + w)) ? 1 : 0; });
            // Each is set aside before the next is sent.
            EXPECT_TRUE(within([&] { return kept->requestsWaitingForState() > static_cast<size_t>(w); })) << w;
        }
    });
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(added, kWriters);
    std::map<std::string, long long> idOf;
    const json listed = read(traveller, path("getCommonInfoTourist"), {{"userid", traveller.userId}});
    for (const auto& record : listed.is_array() ? listed : json::array())
        idOf[sandboxText(record, "cardno")] = std::atoll(sandboxText(record, "id").c_str());
    for (int w = 1; w < kWriters; ++w) {
        const std::string earlier = "E7200" + std::to_string(99 + w), later = "E7200" + std::to_string(100 + w);
        ASSERT_TRUE(idOf.count(earlier) && idOf.count(later)) << w;
        EXPECT_LT(idOf[earlier], idOf[later]) << w;
    }
}

// A handler set aside that fails answers as it would have at once: 503 naming the store's failure,
// 500 for any other; the server then serves the next write.
TEST_F(SandboxConcurrencyTest, AHandlerSetAsideThatFailsAnswersAsAtOnce)
{
    startKept(1);
    kept->addSignedEndpoint("/test/storeFails", [](const SandboxRequest&, SandboxState&) -> SandboxReply {
        throw SandboxStoreError("the test's store cannot keep it");
    });
    kept->addSignedEndpoint(
        "/test/fails", [](const SandboxRequest&, SandboxState&) -> SandboxReply { throw std::runtime_error("no"); });
    const Caller traveller = signInAsTraveller();
    const std::vector<std::pair<std::string, int>> cases = {{"/test/storeFails", 503}, {"/test/fails", 500}};
    for (const auto& [failing, status] : cases) {
        SCOPED_TRACE(failing);
        std::future<httplib::Result> asked;
        whileStateHeld([&] {
            asked = std::async(std::launch::async, [&, to = failing] {
                auto http = client();
                http.set_read_timeout(60, 0);
                return postFrom(http, traveller, to, {});
            });
            EXPECT_TRUE(within([&] { return kept->requestsWaitingForState() > 0; }));
        });
        const auto answer = asked.get();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, status);
        if (status == 503) {
            EXPECT_NE(answer->body.find("the test's store cannot keep it"), std::string::npos) << answer->body;
        }
    }
    EXPECT_TRUE(addTraveller(traveller, "E7300100"));
}

} // namespace
