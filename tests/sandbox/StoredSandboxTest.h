#pragma once

// The stand-in server started on its own, as a program, with a store folder: signed requests go to it
// over HTTP, and it can be stopped cleanly, killed, and started again on the same folder.
#include "TripOrderSandboxTest.h"

#include "Digest.h"
#include "PaymentProvider.h"
#include "RunningProgram.h"
#include "SandboxClock.h"
#include "SandboxModules.h"
#include "SandboxStoreFile.h"
#include "SandboxText.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

class StoredSandboxTest : public TripOrderSandboxTest {
protected:
    void SetUp() override
    {
        TripOrderSandboxTest::SetUp();
        // The program checks request times against the wall clock.
        clock->setNow(SandboxClock().now());
        static int folders = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("travonix-store-" + std::to_string(::getpid()) + "-" + std::to_string(++folders));
        std::filesystem::remove_all(folder);
    }
    void TearDown() override
    {
        program.reset();
        std::filesystem::remove_all(folder);
        TripOrderSandboxTest::TearDown();
    }

    // Starts the program on the store folder and sends the signed requests to it.
    // With `options`, given after the others.
    void startProgram(const std::vector<std::string>& options = {})
    {
        std::vector<std::string> arguments{TRAVONIX_SANDBOX_PROGRAM, "--port", "0", "--store", folder.string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        program = std::make_unique<RunningProgram>(arguments);
        const auto address = program->waitFor(std::regex("listening on http://127\\.0\\.0\\.1:(\\d+)"), 60);
        ASSERT_TRUE(address) << program->output();
        separateServerPort = std::stoi((*address)[1].str());
    }
    // A server with every module in this process instead, on the store folder, started; the signed
    // requests go to it. Null (the test failed) when it could not start.
    std::unique_ptr<SandboxServer> startInThisProcess()
    {
        std::string error;
        SandboxServer::Options options;
        options.store = SandboxStoreFile::open(folder.string(), error);
        EXPECT_TRUE(options.store) << error;
        auto server = std::make_unique<SandboxServer>(options);
        registerAllModules(*server);
        if (!options.store || !server->start()) {
            ADD_FAILURE() << "the server did not start";
            return nullptr;
        }
        separateServerPort = server->port();
        return server;
    }
    // Ends it at once, as a crash would: it gets no chance to write anything more.
    void killProgram()
    {
        ::kill(program->pid(), SIGKILL);
        program.reset();
    }
    // Stops it as its user would (SIGTERM), and waits until it has ended.
    void stopProgram() { program.reset(); }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(separateServerPort); }

    Caller signInAsTraveller()
    {
        const auto answer = postSigned(path("loginAccount"),
                                       {{"phone", "13800138001"}, {"type", "1"}, {"password", md5Hex("abc12345")}});
        EXPECT_TRUE(succeeded(answer)) << answerOf(answer);
        return sessionOf(answer);
    }
    Caller signInAsGuide()
    {
        const auto answer = postSigned(path("loginAccount"),
                                       {{"phone", "13800138002"}, {"type", "2"}, {"password", md5Hex("abc12345")}});
        EXPECT_TRUE(succeeded(answer)) << answerOf(answer);
        return sessionOf(answer);
    }
    // Posts a file to the uploads as the caller (none: before sign-in).
    httplib::Result postFile(const std::optional<Caller>& caller, const std::string& bytes)
    {
        const httplib::MultipartFormDataItems form = {{"uploadFile", bytes, "picture.png", "image/png"}};
        return client().Post("/travonix/UploadServlet", identityOf(caller), form);
    }
    // The path the file was stored at ("upload/..."); empty when it was not.
    std::string upload(const std::optional<Caller>& caller, const std::string& bytes)
    {
        const auto stored = postFile(caller, bytes);
        return stored && stored->body.rfind("upload/", 0) == 0 ? stored->body : std::string();
    }
    // The status of a GET of a path of the server and its body.
    std::string download(const std::string& at)
    {
        const auto got = client().Get(at);
        return got ? std::to_string(got->status) + " " + got->body : std::string("no reply");
    }
    // A flight between Beijing and Shanghai five days on, as the program's schedule answers it.
    nlohmann::json scheduledFlightOverHTTP()
    {
        date = SandboxClock().date(5);
        const nlohmann::json reply =
            envelope(postSigned("/flightMessage/allFlightMessageByAV3",
                                {{"orgAirportCode", "北京"}, {"dstAirportCode", "上海"}, {"date", date}}));
        const nlohmann::json flights = nlohmann::json::parse(sandboxText(reply, "msg"), nullptr, false);
        return flights["availableFlightWithPriceAndCommisionReply"]["flightItems"][0]["flights"][0];
    }
    // The signed-in caller's answer to a read ("请先登录" and the like when refused).
    nlohmann::json read(const Caller& caller, const std::string& readPath, const httplib::Params& params)
    {
        const nlohmann::json reply = envelope(postAs(caller, readPath, params));
        return reply.value("resultCode", "") == "0" ? reply["msg"]
                                                    : nlohmann::json(reply.value("resultMsg", "no reply"));
    }

    // The number of an unpaid policy the caller orders now (plan 11 for traveller 301, a week from
    // tomorrow); empty when it fails.
    std::string createPolicy(const Caller& caller)
    {
        const SandboxClock today;
        const auto made = postAs(caller, path("createLocalOrder"),
                                 {{"userId", caller.userId},
                                  {"productPlanId", "11"},
                                  {"startDate", today.date(1) + " 00:00:00"},
                                  {"endDate", today.date(7) + " 23:59:59"},
                                  {"premium", "19.74"},
                                  {"policyUserIdJson", "[301]"},
                                  {"count", "1"}});
        EXPECT_TRUE(succeeded(made)) << answerOf(made);
        return sandboxText(envelope(made)["msg"], "policyNo");
    }
    // The number of a policy the caller buys now (plan 11 for traveller 301, a week from tomorrow)
    // and pays through WeChat Pay with the provider's notice; empty when either step fails.
    std::string buyAndPay(const Caller& caller)
    {
        const std::string policyNo = createPolicy(caller);
        const nlohmann::json trade =
            read(caller, path("doWeChatRequest"), {{"policyNo", policyNo}, {"payType", "0"}, {"price", "19.74"}});
        const bool paid = PaymentProvider().notifyWeChatPayment(baseURL(), trade.value("prepayid", ""));
        EXPECT_TRUE(paid) << trade.dump();
        return paid ? policyNo : std::string();
    }

    // Frequent travellers added one after another, numbered "<prefix><7 digits>", until the program
    // is killed at a moment of chance (or refuses one): the numbers answered as added, the refusal's
    // text (empty when none) and when the kill fell. The program is gone afterwards.
    struct KilledWrites {
        std::vector<std::string> answered;
        std::string refusal;
        long killedAfterMs = 0;
    };
    KilledWrites addTravellersUntilKilled(const Caller& caller, const std::string& prefix)
    {
        std::mt19937 chance{std::random_device{}()};
        const auto killAfter = std::chrono::milliseconds(50 + chance() % 400);
        const pid_t pid = program->pid();
        std::thread killer([&] {
            std::this_thread::sleep_for(killAfter);
            ::kill(pid, SIGKILL);
        });
        KilledWrites writes;
        writes.killedAfterMs = static_cast<long>(killAfter.count());
        for (int i = 0; i < 250; ++i) {
            const std::string number = prefix + std::to_string(1000000 + i);
            const auto added = postAs(caller, path("addCommonInfoTourist"),
                                      {{"userId", caller.userId},
                                       {"name", "王小明"},
                                       {"usertype", "1"},
                                       {"cardtype", "2"},
                                       {"cardno", number},
                                       {"birthday", "1990-03-07"}});
            if (!added)
                break;
            if (!succeeded(added)) {
                writes.refusal = answerOf(added);
                break;
            }
            writes.answered.push_back(number);
        }
        killer.join();
        program.reset();
        return writes;
    }
    // A traveller's account registered for `phone` with the code sent to it.
    httplib::Result registerTraveller(const std::string& phone, const std::string& code)
    {
        return postSigned(
            path("registerAccount"),
            {{"phone", phone}, {"type", "1"}, {"code", code}, {"password", md5Hex("abc12345")}, {"nickname", "小郑"}});
    }
    // The document numbers of the caller's frequent travellers.
    std::set<std::string> travellerNumbers(const Caller& caller)
    {
        std::set<std::string> numbers;
        for (const auto& record : read(caller, path("getCommonInfoTourist"), {{"userid", caller.userId}}))
            numbers.insert(sandboxText(record, "cardno"));
        return numbers;
    }

    std::filesystem::path folder;
    std::unique_ptr<RunningProgram> program;
};

// Runs SQL on a store file, as another program might have left it, with blobs bound to its "?"s.
inline void runSQL(const std::filesystem::path& file, const std::string& sql,
                   const std::vector<std::string>& blobs = {})
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    if (blobs.empty()) {
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
    } else {
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        for (size_t i = 0; i < blobs.size(); ++i)
            sqlite3_bind_blob(statement, static_cast<int>(i + 1), blobs[i].data(), static_cast<int>(blobs[i].size()),
                              SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}

// The first column of the first row a query answers; empty when none.
inline std::string firstValue(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// The resident memory of a process, in bytes.
inline size_t residentBytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoul(line.substr(6)) * 1024;
    return 0;
}

// Sets the body of a row of a table in a store file, its text as it is (quotes and all).
inline void setBody(const std::filesystem::path& file, const std::string& table, const std::string& key,
                    std::string body)
{
    for (size_t at = body.find('\''); at != std::string::npos; at = body.find('\'', at + 2))
        body.insert(at, 1, '\'');
    runSQL(file, "UPDATE " + table + " SET body = '" + body + "' WHERE key = '" + key + "'");
}
