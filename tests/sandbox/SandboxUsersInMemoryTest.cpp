// The stand-in server started on its own with a store folder, over HTTP, keeping at most two users'
// records in memory: a user whose records were let go of while others were served has them back
// intact, read again from the committed rows. The users the seeds made records for are let go of
// once those are written, and have them whole on their first requests.
#include "StoredSandboxTest.h"

#include "SandboxStoreFile.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using nlohmann::json;

class SandboxUsersInMemoryTest : public StoredSandboxTest {
protected:
    // What the caller is shown of their own records: orders, favourites, wallet, points, travellers,
    // insured persons and messages.
    std::map<std::string, json> recordsOf(const Caller& caller)
    {
        const std::string id = caller.userId;
        return {{"orders", read(caller, "/policy/myPolicy", {{"userId", id}, {"type", "1"}})},
                {"favourites", read(caller, path("selectAllCollection"), {{"userId", id}})},
                {"payments", read(caller, path("selectByTransactionType"), {{"userid", id}, {"type", "0"}})},
                {"points", read(caller, path("getIntegralDetailed"), {{"userId", id}})},
                {"travellers", read(caller, path("getCommonInfoTourist"), {{"userid", id}})},
                {"insured", read(caller, path("getAcciInsuredList"), {{"userid", id}})},
                {"messages", read(caller, "/message/queryMessageList.do", {})}};
    }
    // The numbers of the caller's orders in every tab, every page; a number answered twice is counted
    // twice.
    std::multiset<std::string> orderNumbers(const Caller& caller)
    {
        std::multiset<std::string> numbers;
        for (const char* tab : {"0", "1", "2"})
            for (int page = 1;; ++page) {
                const json orders =
                    read(caller, "/policy/myPolicy",
                         {{"userId", caller.userId}, {"type", tab}, {"pageIndex", std::to_string(page)}});
                if (!orders.is_array())
                    break;
                for (const auto& order : orders)
                    numbers.insert(sandboxText(order, "policyNo"));
            }
        return numbers;
    }
    // The rows of a table the store file holds for a user.
    size_t rowsInFile(const std::string& table, const std::string& userId)
    {
        return std::stoul(firstValue(folder / SandboxStoreFile::kFileName,
                                     "SELECT count(*) FROM " + table + " WHERE user = '" + userId + "'"));
    }
    // A new traveller's account registered with the code sent to `phone`, signed in.
    Caller newTraveller(const std::string& phone)
    {
        EXPECT_TRUE(succeeded(postSigned(path("getCheckCode"), {{"phone", phone}, {"type", "1"}, {"role", "1"}})));
        const auto code = program->waitFor(std::regex("verification code for " + phone + ": (\\d+)"), 60);
        EXPECT_TRUE(code) << program->output();
        const auto registered = registerTraveller(phone, code ? (*code)[1].str() : "");
        EXPECT_TRUE(succeeded(registered)) << answerOf(registered);
        const auto answer =
            postSigned(path("loginAccount"), {{"phone", phone}, {"type", "1"}, {"password", md5Hex("abc12345")}});
        EXPECT_TRUE(succeeded(answer)) << answerOf(answer);
        return sessionOf(answer);
    }
    // Each of the others keeps a favourite and a traveller, and reads them: their records are read in.
    void serve(const std::vector<Caller>& others, int round)
    {
        for (const auto& other : others) {
            EXPECT_TRUE(
                succeeded(postAs(other, path("addCollection"), {{"userId", other.userId}, {"productId", "3"}})));
            const auto added = postAs(other, path("addCommonInfoTourist"),
                                      {{"userId", other.userId},
                                       {"name", "王小明"},
                                       {"usertype", "1"},
                                       {"cardtype", "2"},
                                       {"cardno", "E" + std::to_string(1000000 + round * 100 + (&other - &others[0]))},
                                       {"birthday", "1990-03-07"}});
            EXPECT_TRUE(succeeded(added)) << answerOf(added);
            EXPECT_FALSE(recordsOf(other).at("favourites").empty());
        }
    }
};

TEST_F(SandboxUsersInMemoryTest, AUserLetGoOfWhileOthersAreServedHasTheirRecordsBackIntact)
{
    startProgram({"--users-in-memory", "2"});
    const Caller traveller = signInAsTraveller();
    ASSERT_NE(buyAndPay(traveller), "");
    ASSERT_TRUE(succeeded(postAs(traveller, path("addCollection"), {{"userId", "1"}, {"productId", "3"}})));
    const auto records = recordsOf(traveller);
    for (const char* kind : {"orders", "favourites", "payments", "travellers", "insured"}) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(records.at(kind).is_array() && !records.at(kind).empty()) << records.at(kind).dump();
    }

    std::vector<Caller> others{signInAsGuide()};
    for (const char* phone : {"13900000201", "13900000202", "13900000203"})
        others.push_back(newTraveller(phone));
    serve(others, 1);
    EXPECT_EQ(recordsOf(traveller), records);

    // Let go of again, the traveller's favourite is taken out of the file by another program: what
    // the traveller is shown next is read from the file, not from a copy kept in memory.
    serve(others, 2);
    const std::string favourite = firstValue(folder / SandboxStoreFile::kFileName,
                                             "SELECT key FROM catalogue_favorites WHERE user = '1' AND lookup = '3'");
    ASSERT_NE(favourite, "");
    runSQL(folder / SandboxStoreFile::kFileName, "DELETE FROM catalogue_favorites WHERE key = '" + favourite + "'");
    const json favourites = read(traveller, path("selectAllCollection"), {{"userId", "1"}});
    ASSERT_TRUE(favourites.is_array()) << favourites.dump();
    EXPECT_EQ(favourites.size(), records.at("favourites").size() - 1);
    for (const auto& each : favourites)
        EXPECT_NE(sandboxText(each, "collectionId"), favourite);

    // The restart finds every change kept (the addresses in records name the server where it is now).
    const std::string before = baseURL();
    stopProgram();
    startProgram();
    const Caller again = signInAsTraveller();
    const auto after = recordsOf(again);
    const auto movedHere = [&](const json& shown) {
        std::string text = shown.dump();
        for (size_t at = text.find(before); at != std::string::npos; at = text.find(before, at + 1))
            text.replace(at, before.size(), baseURL());
        return text;
    };
    for (const auto& [kind, shown] : records) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(after.at(kind).dump(), movedHere(kind == "favourites" ? favourites : shown));
    }
}

// The sample users' records were reached by no one: once written they are not held in memory, and
// each sample user's first requests answer every record the seeds made; a change of a sample order,
// which reads its user's records back from the file, keeps all the others.
TEST_F(SandboxUsersInMemoryTest, TheSampleUsersAreLetGoOfOnceWrittenAndHaveTheirRecordsWholeOnFirstUse)
{
    const auto kept = startInThisProcess();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->withState([](SandboxState& state) { return state.usersInMemory(); }), 0u);

    const Caller traveller = signInAsTraveller();
    for (const Caller& caller : {traveller, signInAsGuide()}) {
        SCOPED_TRACE(caller.userId);
        const auto numbers = orderNumbers(caller);
        EXPECT_GT(numbers.size(), 10u);
        EXPECT_EQ(numbers.size(), rowsInFile("orders_orders", caller.userId));
        EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), numbers.size());
        const auto records = recordsOf(caller);
        for (const char* kind : {"payments", "points"})
            EXPECT_TRUE(records.at(kind).is_array() && !records.at(kind).empty()) << kind << records.at(kind).dump();
    }

    // An issued sample order of the traveller's, surrendered: refunded, every other order and record kept.
    const auto before = orderNumbers(traveller);
    const auto refunds = rowsInFile("records_refunds", traveller.userId);
    const auto payments = rowsInFile("records_payments", traveller.userId);
    std::string issued;
    for (int page = 1; issued.empty(); ++page) {
        const json orders = read(traveller, "/policy/myPolicy",
                                 {{"userId", traveller.userId}, {"type", "1"}, {"pageIndex", std::to_string(page)}});
        ASSERT_TRUE(orders.is_array()) << "no issued order whose cover is still to start";
        for (const auto& order : orders)
            if (sandboxText(order, "state") == "2")
                issued = sandboxText(order, "policyNo");
    }
    const auto surrendered = postAs(traveller, "/policy/surrender", {{"policyNo", issued}, {"type", "1"}});
    ASSERT_TRUE(succeeded(surrendered)) << answerOf(surrendered);
    EXPECT_EQ(orderNumbers(traveller), before);
    EXPECT_EQ(sandboxText(read(traveller, "/policy/policyDetial", {{"policyNo", issued}}), "state"), "4");
    EXPECT_EQ(rowsInFile("orders_orders", traveller.userId), before.size());
    EXPECT_EQ(rowsInFile("records_refunds", traveller.userId), refunds + 1);
    EXPECT_EQ(rowsInFile("records_payments", traveller.userId), payments);
    kept->stop();
}

} // namespace
