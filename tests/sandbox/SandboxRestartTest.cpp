// The stand-in server started on its own with a store folder keeps what people did across a stop
// that gives it no time to tidy up (SIGKILL): the session, the profile, a paid policy, a booked
// ticket and the records they left, every request answered as done however the kill falls; a store
// it cannot read whole is refused with a message and left as it was.
#include "StoredSandboxTest.h"

#include "OrderStates.h"
#include "ProgramOutput.h"
#include "SandboxStoreFile.h"
#include "SandboxText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using SandboxRestartTest = StoredSandboxTest;

TEST_F(SandboxRestartTest, EverythingAnsweredAsDoneIsFoundAfterAKillAndARestart)
{
    startProgram();
    const Caller traveller = signInAsTraveller();
    ASSERT_EQ(traveller.userId, "1");
    const auto renamed =
        postAs(traveller, path("uploadDetail"), {{"userId", "1"}, {"paramType", "1"}, {"content", "重启后的小王"}});
    ASSERT_TRUE(succeeded(renamed)) << answerOf(renamed);

    // A policy bought: the order made, then paid through WeChat Pay with the provider's notice.
    const std::string policyNo = buyAndPay(traveller);
    ASSERT_FALSE(policyNo.empty());

    // A ticket booked.
    const json flight = scheduledFlightOverHTTP();
    ASSERT_TRUE(flight.is_object());
    const auto booked =
        postAs(traveller, "/flightMessage/addorder", tripOrder(flight, "Y", "101", adultTotal(flight, "Y")));
    ASSERT_EQ(orderRefusal(booked), "");
    const std::string ticketOrder = sandboxText(envelope(booked)["msg"]);

    // What the traveller reads of it: the profile, the order, the unpaid tickets, the wallet's payments.
    const std::vector<std::pair<std::string, httplib::Params>> reads = {
        {path("getUserInfo"), {{"userId", "1"}}},
        {"/policy/policyDetial", {{"policyNo", policyNo}}},
        {path("getTripOrder"), {{"userId", "1"}, {"status", "0"}}},
        {path("selectByTransactionType"), {{"userid", "1"}, {"type", "0"}}},
        {path("getIntegralDetailed"), {{"userId", "1"}}},
    };
    std::vector<std::string> before;
    for (const auto& [readPath, params] : reads)
        before.push_back(read(traveller, readPath, params).dump());
    EXPECT_EQ(sandboxText(read(traveller, path("getUserInfo"), {{"userId", "1"}}), "nickname"), "重启后的小王");
    EXPECT_EQ(sandboxText(read(traveller, "/policy/policyDetial", {{"policyNo", policyNo}}), "state"),
              OrderStates::text(PolicyState::Issued));
    EXPECT_NE(before[2].find(ticketOrder), std::string::npos) << before[2];

    killProgram();
    const std::string oldAddress = baseURL();
    startProgram();
    ASSERT_NE(baseURL(), oldAddress);
    // The same session reads the same answers; addresses in them name the server where it now runs.
    for (size_t i = 0; i < reads.size(); ++i) {
        std::string expected = before[i];
        for (size_t at = expected.find(oldAddress); at != std::string::npos; at = expected.find(oldAddress, at))
            expected.replace(at, oldAddress.size(), baseURL());
        EXPECT_EQ(read(traveller, reads[i].first, reads[i].second).dump(), expected) << reads[i].first;
    }
}

TEST_F(SandboxRestartTest, ARowChangedBackToATextItHeldBeforeIsWrittenAgain)
{
    // Each round's names given in turn, then a kill and a restart: the last is the one kept, though
    // it is a text the row held before (the second round's rows are read again from the file first).
    const std::vector<std::vector<std::string>> rounds = {{"小甲", "小乙", "小甲"}, {"小乙", "小甲"}};
    startProgram();
    const Caller traveller = signInAsTraveller();
    for (const auto& names : rounds) {
        for (const auto& name : names) {
            const auto renamed =
                postAs(traveller, path("uploadDetail"), {{"userId", "1"}, {"paramType", "1"}, {"content", name}});
            ASSERT_TRUE(succeeded(renamed)) << answerOf(renamed);
        }
        killProgram();
        startProgram();
        EXPECT_EQ(sandboxText(read(traveller, path("getUserInfo"), {{"userId", "1"}}), "nickname"), names.back());
    }
}

TEST_F(SandboxRestartTest, AKillWhileRequestsArriveLosesNoneThatWasAnsweredAsDone)
{
    startProgram();
    const Caller traveller = signInAsTraveller();
    const size_t samples = travellerNumbers(traveller).size();

    // Frequent travellers added one after another until the kill falls, at a moment of chance.
    const KilledWrites writes = addTravellersUntilKilled(traveller, "E2");
    ASSERT_EQ(writes.refusal, "");
    const std::vector<std::string>& answered = writes.answered;

    startProgram();
    const std::set<std::string> held = travellerNumbers(traveller);
    for (const auto& number : answered)
        EXPECT_TRUE(held.count(number)) << number << " of " << answered.size() << ", killed after "
                                        << writes.killedAfterMs << " ms";
    // At most the one whose answer the kill cut off was kept unanswered.
    EXPECT_LE(held.size(), samples + answered.size() + 1);
    // The store goes on from there: a new record takes an id of its own.
    const auto next = postAs(traveller, path("addCommonInfoTourist"),
                             {{"userId", "1"},
                              {"name", "王小明"},
                              {"usertype", "1"},
                              {"cardtype", "2"},
                              {"cardno", "E29999999"},
                              {"birthday", "1990-03-07"}});
    ASSERT_TRUE(succeeded(next)) << answerOf(next);
    std::set<std::string> ids;
    for (const auto& record : read(traveller, path("getCommonInfoTourist"), {{"userid", "1"}}))
        EXPECT_TRUE(ids.insert(sandboxText(record, "id")).second) << record.dump();
}

std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SandboxRestartTest, AStoreItCannotReadWholeIsRefusedWithAMessageAndLeftAsItWas)
{
    const fs::path file = folder / SandboxStoreFile::kFileName;
    struct Case {
        const char* name;
        std::string sql; // run on a store the program wrote; empty: the file is replaced by text
        std::string message;
    };
    const std::string layouts = "; this build reads layouts 1 to " + std::to_string(SandboxStoreFile::kSchemaVersion);
    const std::string newer = std::to_string(SandboxStoreFile::kSchemaVersion + 1);
    // A table read whole at the start (the users' tables are read when a request needs them).
    const std::string setting = "UPDATE catalogue_settings SET body = ";
    const std::vector<Case> cases = {
        {"a newer build's layout", "UPDATE meta SET value = '" + newer + "' WHERE key = 'schema'",
         "it was written by a newer build of the sandbox (layout " + newer + layouts + ")"},
        {"an older build's layout", "UPDATE meta SET value = '0' WHERE key = 'schema'",
         "it was written by an older build of the sandbox (layout 0" + layouts + ")"},
        {"a record cut short", setting + "'{\"id\": [' WHERE key = 'productCount'",
         "its row productCount of catalogue_settings does not hold what this build reads"},
        {"a record of another shape", setting + "'{\"id\": \"1\", \"password\": 5}' WHERE key = 'productCount'",
         "its row productCount of catalogue_settings does not hold what this build reads"},
        {"a record nested 100,000 deep", setting + "'" + std::string(100000, '[') + "' WHERE key = 'productCount'",
         "its row productCount of catalogue_settings is nested too deep"},
        {"a record too long", setting + "'{\"x\": \"' || hex(zeroblob(4500000)) || '\"}' WHERE key = 'productCount'",
         "its row productCount of catalogue_settings is too long"},
        {"a counter of another shape", "UPDATE state_values SET body = '{}' WHERE key = 'nextId'",
         "its row nextId of state_values does not hold what this build reads"},
        {"an older layout a step cannot convert",
         "UPDATE meta SET value = '1' WHERE key = 'schema';"
         "CREATE TABLE documents(name TEXT PRIMARY KEY, body TEXT NOT NULL);"
         "INSERT INTO documents VALUES('accounts', '{\"users\": []}')",
         "its layout 1 cannot be brought to layout 2: its record of accounts does not hold what this build reads"},
        {"no sandbox store", "DROP TABLE meta", "it holds no sandbox store"},
        {"not a database", "", "file is not a database"},
    };
    // A store the program wrote and closed, copied for each case.
    startProgram();
    program.reset();
    const fs::path written = folder.string() + ".written";
    fs::copy_file(file, written, fs::copy_options::overwrite_existing);
    for (const auto& c : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(written, file);
        if (c.sql.empty())
            std::ofstream(file) << "notes of a person, not a store";
        else
            runSQL(file, c.sql);
        const std::string before = bytesOf(file);
        const auto [status, output] =
            runToEnd(std::string(TRAVONIX_SANDBOX_PROGRAM) + " --port 0 --store " + folder.string());
        EXPECT_EQ(status, 1) << c.name << ": " << output;
        EXPECT_NE(output.find("the sandbox store in " + folder.string() + " cannot be used: " + c.message),
                  std::string::npos)
            << c.name << ": " << output;
        EXPECT_TRUE(bytesOf(file) == before) << c.name;
    }

    fs::remove(written);

    // A folder another server holds is refused as well.
    fs::remove_all(folder);
    std::string error;
    const auto held = SandboxStoreFile::open(folder.string(), error);
    ASSERT_TRUE(held) << error;
    const auto [status, output] =
        runToEnd(std::string(TRAVONIX_SANDBOX_PROGRAM) + " --port 0 --store " + folder.string());
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("the sandbox store in " + folder.string() + " is in use by another sandbox"),
              std::string::npos)
        << output;
}

} // namespace
