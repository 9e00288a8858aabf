// The stand-in server started on its own with a store folder, over HTTP: what it promises is found
// again after a clean stop and after a kill during writes (a session, an order, a booked ticket, an
// e-policy link, an upload); an account holds at most ten sessions; a store of the older documents
// layout is converted once with nothing lost; orders and sessions are read one user at a time, a
// row that cannot be read named in that user's requests; the store is its owner's alone whatever the umask; and
// many slow readers of one large upload share its one copy.
#include "StoredSandboxTest.h"

#include "SandboxSessions.h"
#include "SandboxStatement.h"
#include "SandboxStoreFile.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class SandboxStoreRowsTest : public StoredSandboxTest {
protected:
    // The body of a GET at an address of the server, "no reply" or the status when it fails.
    std::string fetch(const std::string& address)
    {
        const std::string local = address.substr(address.find('/', 7));
        auto http = client();
        const auto got = http.Get(local);
        if (!got)
            return "no reply";
        return got->status == 200 ? got->body : "status " + std::to_string(got->status);
    }
    // The electronic policy link of an order, bought and paid by the caller now.
    std::pair<std::string, std::string> paidPolicy(const Caller& caller)
    {
        const std::string policyNo = buyAndPay(caller);
        const json detail = read(caller, "/policy/policyDetial", {{"policyNo", policyNo}});
        return {policyNo, sandboxText(detail["users"][0], "epolicyurl")};
    }
    // The same address at the server where it runs now.
    std::string movedTo(std::string address, const std::string& oldBase) const
    {
        if (address.rfind(oldBase, 0) == 0)
            address.replace(0, oldBase.size(), baseURL());
        return address;
    }
};

TEST_F(SandboxStoreRowsTest, WhatItPromisedIsFetchedAfterACleanStopAndAfterAKillDuringWrites)
{
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed during writes" : "stopped cleanly");
        std::filesystem::remove_all(folder);
        startProgram();
        const Caller traveller = signInAsTraveller();
        const auto [policyNo, policyLink] = paidPolicy(traveller);
        ASSERT_NE(policyLink, "");
        const std::string pdf = fetch(policyLink);
        ASSERT_EQ(pdf.rfind("%PDF", 0), 0u) << pdf.substr(0, 40);
        const std::string bytes = "\x89PNG\r\n\x1a\n" + std::string(5000, 'p');
        const std::string stored = upload(traveller, bytes);
        ASSERT_NE(stored, "");
        const json flight = scheduledFlightOverHTTP();
        const auto booked =
            postAs(traveller, "/flightMessage/addorder", tripOrder(flight, "Y", "101", adultTotal(flight, "Y")));
        ASSERT_EQ(orderRefusal(booked), "");
        const std::string ticketOrder = sandboxText(envelope(booked)["msg"]);

        const std::string oldBase = baseURL();
        std::vector<std::string> answered;
        if (killed)
            answered = addTravellersUntilKilled(traveller, "E3").answered;
        else
            stopProgram();
        startProgram();

        // The session still holds, and each promise is fetched where the server now runs.
        EXPECT_EQ(sandboxText(read(traveller, path("getUserInfo"), {{"userId", "1"}}), "telephone"), "13800138001");
        EXPECT_EQ(sandboxText(read(traveller, "/policy/policyDetial", {{"policyNo", policyNo}}), "policyNo"), policyNo);
        EXPECT_NE(read(traveller, path("getTripOrder"), {{"userId", "1"}, {"status", "0"}}).dump().find(ticketOrder),
                  std::string::npos);
        EXPECT_EQ(fetch(movedTo(policyLink, oldBase)).rfind("%PDF", 0), 0u) << "the e-policy link";
        EXPECT_TRUE(fetch(baseURL() + "/travonix/" + stored) == bytes) << "the upload";
        const auto held = travellerNumbers(traveller);
        for (const auto& number : answered)
            EXPECT_TRUE(held.count(number)) << number << " of " << answered.size();
        program.reset();
    }
}

// Requests that only look at an order or an account write neither: a payment signed writes its
// trade alone, a surrender or a change refused writes nothing; the provider's notice writes the order
// it pays. Every write of the orders' and accounts' rows is noted by triggers in the store file.
TEST_F(SandboxStoreRowsTest, AnOrderOrAccountLookedAtIsNotWrittenAgain)
{
    startProgram();
    const Caller traveller = signInAsTraveller();
    const std::string policyNo = createPolicy(traveller);
    ASSERT_NE(policyNo, "");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / SandboxStoreFile::kFileName).string().c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 10000);
    std::string sql = "CREATE TABLE noted_writes(name TEXT, key TEXT);";
    for (const char* table : {"orders_orders", "orders_policies", "accounts_users", "accounts_emails"})
        for (const char* change : {"INSERT", "UPDATE", "DELETE"})
            sql += std::string("CREATE TRIGGER IF NOT EXISTS noted_") + table + "_" + change + " AFTER " + change +
                   " ON " + table + " BEGIN INSERT INTO noted_writes VALUES('" + table + "', " +
                   (std::string(change) == "DELETE" ? "old" : "new") + ".key); END;";
    // The accounts' e-mail rows exist only once an address was kept: made here, empty, to be watched.
    std::string error;
    ASSERT_TRUE(SandboxStatement::makeRowTable(db, "accounts_emails", error)) << error;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const auto noted = [&] {
        std::vector<std::string> names;
        sqlite3_stmt* rows = nullptr;
        sqlite3_prepare_v2(db, "SELECT name || ' ' || key FROM noted_writes", -1, &rows, nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)));
        sqlite3_finalize(rows);
        return names;
    };

    const json trade =
        read(traveller, path("doWeChatRequest"), {{"policyNo", policyNo}, {"payType", "0"}, {"price", "19.74"}});
    ASSERT_TRUE(trade.is_object()) << trade.dump();
    EXPECT_FALSE(succeeded(postAs(traveller, "/policy/surrender", {{"policyNo", policyNo}, {"type", "1"}})));
    EXPECT_FALSE(succeeded(postAs(traveller, "/policy/updateOrder",
                                  {{"policyNo", policyNo}, {"userid", traveller.userId}, {"premium", "1.00"}})));
    EXPECT_EQ(noted(), std::vector<std::string>()) << "written by requests that only looked";

    ASSERT_TRUE(PaymentProvider().notifyWeChatPayment(baseURL(), trade.value("prepayid", "")));
    const auto paid = noted();
    EXPECT_NE(std::find(paid.begin(), paid.end(), "orders_orders " + policyNo), paid.end()) << "the order paid";
    sqlite3_close(db);
}

TEST_F(SandboxStoreRowsTest, TheEleventhSignInOfAnAccountEndsItsOldestSession)
{
    startProgram();
    std::vector<Caller> sessions;
    for (size_t i = 0; i <= SandboxSessions::kMostPerUser; ++i)
        sessions.push_back(signInAsTraveller());
    const auto holds = [&](const Caller& caller) {
        return read(caller, path("getUserInfo"), {{"userId", "1"}}).is_object();
    };
    EXPECT_FALSE(holds(sessions.front())) << "the oldest session still holds";
    for (size_t i = 1; i < sessions.size(); ++i)
        EXPECT_TRUE(holds(sessions[i])) << i;
    stopProgram();
    startProgram();
    EXPECT_FALSE(holds(sessions.front()));
    EXPECT_TRUE(holds(sessions.back()));
}

TEST_F(SandboxStoreRowsTest, AStoreOfTheDocumentsLayoutIsConvertedOnceWithNothingLost)
{
    // A store as the documents layout wrote it: each store one JSON document, the uploads' bytes apart.
    fs::create_directories(folder);
    const fs::path file = folder / SandboxStoreFile::kFileName;
    const double now = SandboxClock().now();
    const std::string sessionId = "0d6c2c1e-7b43-4a55-9d65-5b2a1c3e9f10";
    json user = {{"id", "7"},
                 {"role", "1"},
                 {"status", "1"},
                 {"telephone", "13900000007"},
                 {"password", md5Hex("abc12345")},
                 {"nickname", "旧版的小李"},
                 {"gender", ""},
                 {"headimage", ""},
                 {"email", ""},
                 {"wechat", ""},
                 {"qq", ""},
                 {"weibo", ""},
                 {"availableintegral", "0"},
                 {"allintegral", "0"},
                 {"balance", "0.00"}};
    const json documents = {
        {"state", {{"nextId", 5000}, {"today", nullptr}}},
        {"accounts",
         {{"users", json::array({user})},
          {"social", json::array()},
          {"codes", json::array()},
          {"verified", json::array()},
          {"passwordGuesses", json::object()},
          {"contactNumbers", json::object()}}},
        {"sessions", {{sessionId, {{"userId", "7"}, {"lastUsed", now}}}}},
        {"commonInfo",
         {{"travellers", json::array({{{"id", "1001"},
                                       {"userid", "7"},
                                       {"name", "李四"},
                                       {"usertype", "1"},
                                       {"cardtype", "2"},
                                       {"cardno", "E11111111"},
                                       {"birthday", "1990-03-07"}}})},
          {"addresses", json::array()},
          {"lastId", 1001}}},
        {"uploads",
         {{"files", json::array({{{"path", "upload/old.png"},
                                  {"contentType", "image/png"},
                                  {"address", "127.0.0.1"},
                                  {"userId", "7"},
                                  {"storedAt", now},
                                  {"kept", true},
                                  {"keptUntil", 0}}})},
          {"slots", {{"7/headimage", "upload/old.png"}}}}},
    };
    runSQL(file, "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                 "CREATE TABLE documents(name TEXT PRIMARY KEY, body TEXT NOT NULL);"
                 "CREATE TABLE files(path TEXT PRIMARY KEY, bytes BLOB NOT NULL);"
                 "INSERT INTO meta VALUES('schema', '1');");
    for (const auto& [name, body] : documents.items())
        runSQL(file, "INSERT INTO documents VALUES('" + name + "', '" + body.dump() + "')");
    const std::string picture = "\x89PNG\r\n\x1a\n" + std::string(300, 'o');
    runSQL(file, "INSERT INTO files VALUES('upload/old.png', ?)", {picture});

    const Caller kept{"7", sessionId};
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the start that converts it" : "a later start");
        startProgram();
        // Converted when opened, before any request: no store reads the documents.
        EXPECT_EQ(firstValue(file, "SELECT count(*) FROM sqlite_master WHERE name = 'documents'"), "0");
        EXPECT_EQ(firstValue(file, "SELECT user || lookup FROM commonInfo_travellers WHERE key = '1001'"), "7");
        EXPECT_EQ(sandboxText(read(kept, path("getUserInfo"), {{"userId", "7"}}), "nickname"), "旧版的小李");
        EXPECT_EQ(travellerNumbers(kept).count("E11111111"), 1u);
        EXPECT_EQ(fetch(baseURL() + "/travonix/upload/old.png"), picture);
        const auto signedIn = postSigned(path("loginAccount"),
                                         {{"phone", "13900000007"}, {"type", "1"}, {"password", md5Hex("abc12345")}});
        EXPECT_TRUE(succeeded(signedIn)) << answerOf(signedIn);
        stopProgram();
        EXPECT_EQ(firstValue(file, "SELECT value FROM meta WHERE key = 'schema'"),
                  std::to_string(SandboxStoreFile::kSchemaVersion));
        EXPECT_EQ(firstValue(file, "SELECT count(*) FROM sqlite_master WHERE name = 'documents'"), "0");
        EXPECT_EQ(firstValue(file, "SELECT user FROM accounts_users WHERE key = '7'"), "7");
    }
    // The counters went on from where they were: a new record takes a new id.
    startProgram();
    const auto added = postAs(kept, path("addCommonInfoTourist"),
                              {{"userId", "7"},
                               {"name", "王小明"},
                               {"usertype", "1"},
                               {"cardtype", "2"},
                               {"cardno", "E22222222"},
                               {"birthday", "1990-03-07"}});
    ASSERT_TRUE(succeeded(added)) << answerOf(added);
    std::set<std::string> ids;
    for (const auto& record : read(kept, path("getCommonInfoTourist"), {{"userid", "7"}}))
        EXPECT_TRUE(ids.insert(sandboxText(record, "id")).second) << record.dump();
    EXPECT_EQ(ids.size(), 2u);
}

// A store as the layout before this one wrote it: rows, but no row of each electronic policy's order.
TEST_F(SandboxStoreRowsTest, AStoreOfTheRowsLayoutWithoutPolicyRowsIsConvertedOnceAndItsLinksStillServe)
{
    startProgram();
    const Caller traveller = signInAsTraveller();
    const auto [policyNo, policyLink] = paidPolicy(traveller);
    ASSERT_NE(policyLink, "");
    const std::string oldBase = baseURL();
    stopProgram();
    const fs::path file = folder / SandboxStoreFile::kFileName;
    runSQL(file, "DROP TABLE orders_policies; UPDATE meta SET value = '2' WHERE key = 'schema'");
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the start that converts it" : "a later start");
        startProgram();
        EXPECT_EQ(fetch(movedTo(policyLink, oldBase)).rfind("%PDF", 0), 0u) << "the e-policy link";
        stopProgram();
        EXPECT_EQ(firstValue(file, "SELECT value FROM meta WHERE key = 'schema'"),
                  std::to_string(SandboxStoreFile::kSchemaVersion));
        const std::string epolicyno =
            policyLink.substr(policyLink.rfind('/') + 1, policyLink.size() - policyLink.rfind('/') - 5);
        EXPECT_EQ(firstValue(file, "SELECT user FROM orders_policies WHERE key = '" + epolicyno + "'"), "1");
    }
}

// A user's orders are read on that user's first request, not when the server starts: a start costs
// the same whatever the store holds. An order row that cannot be read is named, with its table and
// key, in the answers that need it; every other user is served.
TEST_F(SandboxStoreRowsTest, OrderRowsAreReadOnTheirUsersFirstRequestAndOneThatCannotBeReadIsNamedThere)
{
    startProgram();
    const Caller traveller = signInAsTraveller();
    const std::string policyNo = buyAndPay(traveller);
    ASSERT_NE(policyNo, "");
    const auto guideSignIn =
        postSigned(path("loginAccount"), {{"phone", "13800138002"}, {"type", "2"}, {"password", md5Hex("abc12345")}});
    ASSERT_TRUE(succeeded(guideSignIn)) << answerOf(guideSignIn);
    const Caller guide = sessionOf(guideSignIn);
    // The numbers of the guide's paid orders, as the first page of the list answers them.
    const auto guideOrders = [&] {
        std::vector<std::string> numbers;
        for (const auto& order : read(guide, "/policy/myPolicy", {{"userId", guide.userId}, {"type", "1"}}))
            numbers.push_back(sandboxText(order, "policyNo"));
        return numbers;
    };
    const auto guidesBefore = guideOrders();
    ASSERT_FALSE(guidesBefore.empty());
    stopProgram();
    runSQL(folder / SandboxStoreFile::kFileName,
           "UPDATE orders_orders SET body = '{\"policyNo\": 5}' WHERE key = '" + policyNo + "'");

    startProgram();
    EXPECT_EQ(sandboxText(read(traveller, path("getUserInfo"), {{"userId", "1"}}), "telephone"), "13800138001");
    EXPECT_EQ(guideOrders(), guidesBefore);
    const std::string named = "the sandbox store in " + folder.string() + " cannot be used: its row " + policyNo +
                              " of orders_orders does not hold what this build reads";
    for (int ask = 0; ask < 2; ++ask) {
        const auto list = postAs(traveller, "/policy/myPolicy", {{"userId", "1"}, {"type", "1"}});
        ASSERT_TRUE(list);
        EXPECT_EQ(list->status, 503);
        EXPECT_NE(answerOf(list).find(named), std::string::npos) << answerOf(list);
    }
    EXPECT_EQ(guideOrders(), guidesBefore) << "the server goes on";
}

TEST_F(SandboxStoreRowsTest, SessionRowsAreReadOnTheirUsersFirstRequestAndOneThatCannotBeReadIsNamedThere)
{
    startProgram();
    const Caller traveller = signInAsTraveller();
    const auto guideSignIn =
        postSigned(path("loginAccount"), {{"phone", "13800138002"}, {"type", "2"}, {"password", md5Hex("abc12345")}});
    ASSERT_TRUE(succeeded(guideSignIn)) << answerOf(guideSignIn);
    const Caller guide = sessionOf(guideSignIn);
    const std::string guidePhone =
        sandboxText(read(guide, path("getUserInfo"), {{"userId", guide.userId}}), "telephone");
    ASSERT_NE(guidePhone, "");
    stopProgram();
    runSQL(folder / SandboxStoreFile::kFileName,
           "UPDATE sessions_sessions SET body = '{\"userId\": \"" + traveller.userId +
               "\", \"lastUsed\": \"yesterday\"}' WHERE key = '" + traveller.sessionId + "'");

    // The server starts without reading the sessions: the guide's session still holds, and the
    // traveller's row is named in each of the traveller's requests.
    startProgram();
    EXPECT_EQ(sandboxText(read(guide, path("getUserInfo"), {{"userId", guide.userId}}), "telephone"), guidePhone);
    const std::string named = "the sandbox store in " + folder.string() + " cannot be used: its row " +
                              traveller.sessionId + " of sessions_sessions does not hold what this build reads";
    for (int ask = 0; ask < 2; ++ask) {
        const auto profile = postAs(traveller, path("getUserInfo"), {{"userId", traveller.userId}});
        ASSERT_TRUE(profile);
        EXPECT_EQ(profile->status, 503);
        EXPECT_NE(answerOf(profile).find(named), std::string::npos) << answerOf(profile);
    }
    EXPECT_EQ(sandboxText(read(guide, path("getUserInfo"), {{"userId", guide.userId}}), "telephone"), guidePhone)
        << "the server goes on";
}

mode_t modeOf(const fs::path& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST_F(SandboxStoreRowsTest, TheStoreIsItsOwnersAloneWhateverTheUmask)
{
    const mode_t before = ::umask(0);
    startProgram();
    const Caller traveller = signInAsTraveller();
    EXPECT_NE(travellerNumbers(traveller).size(), 0u);
    ::umask(before);
    const fs::path file = folder / SandboxStoreFile::kFileName;
    EXPECT_EQ(modeOf(folder), 0700u);
    for (const auto& name : {file, fs::path(file.string() + "-wal"), fs::path(file.string() + "-shm")}) {
        ASSERT_TRUE(fs::exists(name)) << name;
        EXPECT_EQ(modeOf(name), 0600u) << name;
    }
    program.reset();

    // The application's own sandbox opens its store under the application's home the same way.
    ::umask(0);
    fs::remove_all(folder);
    std::string error;
    auto store = SandboxStoreFile::open((folder / "home-sandbox").string(), error);
    ::umask(before);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(modeOf(folder / "home-sandbox"), 0700u);
    EXPECT_EQ(modeOf(folder / "home-sandbox" / SandboxStoreFile::kFileName), 0600u);
}

TEST_F(SandboxStoreRowsTest, AHundredSlowReadersOfALargeUploadShareItsOneCopy)
{
    startProgram();
    const Caller traveller = signInAsTraveller();
    const std::string bytes = "\x89PNG\r\n\x1a\n" + std::string(4 * 1024 * 1024 - 16, 'b');
    const std::string stored = upload(traveller, bytes);
    ASSERT_NE(stored, "");
    ASSERT_EQ(fetch(baseURL() + "/travonix/" + stored).size(), bytes.size());
    const size_t before = residentBytes(program->pid());

    // Readers that take a byte at a time, with small receive buffers: what they have not read waits
    // at the server.
    std::vector<int> readers;
    for (int i = 0; i < 100; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(separateServerPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const std::string get = "GET /travonix/" + stored + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        ASSERT_EQ(::send(fd, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
        readers.push_back(fd);
    }
    // Each reader takes a byte in turn until every one has been answered.
    std::vector<bool> answered(readers.size(), false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    size_t count = 0;
    while (count < readers.size() && std::chrono::steady_clock::now() < deadline) {
        for (size_t i = 0; i < readers.size(); ++i) {
            pollfd ready{readers[i], POLLIN, 0};
            char byte = 0;
            if (::poll(&ready, 1, 0) == 1 && ::recv(readers[i], &byte, 1, 0) == 1 && !answered[i]) {
                answered[i] = true;
                ++count;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(count, readers.size());
    const size_t during = residentBytes(program->pid());
    for (const int fd : readers)
        ::close(fd);
    EXPECT_LT(during, before + 100 * 1024 * 1024) << "grew by " << (during - before) / (1024 * 1024) << " MB";
}

} // namespace
