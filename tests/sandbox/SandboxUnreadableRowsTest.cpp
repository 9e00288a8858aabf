// The stand-in server started on its own with a store folder, over HTTP: a row of a table read at the
// start that cannot be read belongs to one user. The server starts and serves every other user; that
// user's requests answer 503 naming the row's table and key; and the row is never written over.
#include "StoredSandboxTest.h"

#include "SandboxStoreFile.h"

#include <gtest/gtest.h>

namespace {

class SandboxUnreadableRowsTest : public StoredSandboxTest {
protected:
    Caller signInAsGuide()
    {
        const auto answer = postSigned(path("loginAccount"),
                                       {{"phone", "13800138002"}, {"type", "2"}, {"password", md5Hex("abc12345")}});
        EXPECT_TRUE(succeeded(answer)) << answerOf(answer);
        return sessionOf(answer);
    }
    std::string telephoneOf(const Caller& caller)
    {
        return sandboxText(read(caller, path("getUserInfo"), {{"userId", caller.userId}}), "telephone");
    }
    std::filesystem::path file() const { return folder / SandboxStoreFile::kFileName; }
};

TEST_F(SandboxUnreadableRowsTest, ARowOfOneUserReadAtTheStartIsNamedToThatUserAloneAndOthersAreServed)
{
    startProgram();
    const Caller traveller = signInAsTraveller();
    const Caller guide = signInAsGuide();
    ASSERT_NE(buyAndPay(traveller), ""); // the traveller's points earned by the clock
    const std::string travellersPhone = telephoneOf(traveller), guidesPhone = telephoneOf(guide);
    ASSERT_EQ(travellersPhone, "13800138001");
    ASSERT_EQ(guidesPhone, "13800138002");
    stopProgram();

    // One case a table: the owner of the damaged row, and the user served meanwhile.
    const struct {
        const char* table;
        const Caller& owner;
        const Caller& other;
    } cases[] = {
        {"catalogue_favorites", traveller, guide},   {"commonInfo_travellers", traveller, guide},
        {"commonInfo_addresses", traveller, guide},  {"messages_messages", guide, traveller},
        {"profiles_certificates", guide, traveller}, {"records_payments", traveller, guide},
        {"records_refunds", traveller, guide},       {"records_points", guide, traveller},
        {"records_earnings", traveller, guide},      {"rewards_guides", guide, traveller},
        {"userCentre_happiness", guide, traveller},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.table);
        const std::string key = firstValue(file(), std::string("SELECT key FROM ") + each.table + " WHERE user = '" +
                                                       each.owner.userId + "'");
        ASSERT_NE(key, "");
        const std::string where = " WHERE key = '" + key + "'";
        const std::string kept = firstValue(file(), std::string("SELECT body FROM ") + each.table + where);
        setBody(file(), each.table, key, "not a record");

        startProgram();
        const std::string named = "the sandbox store in " + folder.string() + " cannot be used: its row " + key +
                                  " of " + each.table + " does not hold what this build reads";
        EXPECT_EQ(telephoneOf(each.other), each.other.userId == "1" ? travellersPhone : guidesPhone);
        for (const std::string& readPath : {path("getUserInfo"), std::string("/policy/myPolicy")}) {
            const auto answer = postAs(each.owner, readPath, {{"userId", each.owner.userId}, {"type", "1"}});
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 503);
            EXPECT_NE(answerOf(answer).find(named), std::string::npos) << answerOf(answer);
        }
        // Another user changes what they keep: the row is not written over.
        const auto added = postAs(each.other, path("addCommonInfoTourist"),
                                  {{"userId", each.other.userId},
                                   {"name", "王小明"},
                                   {"usertype", "1"},
                                   {"cardtype", "2"},
                                   {"cardno", "E" + std::to_string(1000000 + (&each - cases))},
                                   {"birthday", "1990-03-07"}});
        EXPECT_TRUE(succeeded(added)) << answerOf(added);
        EXPECT_EQ(telephoneOf(each.other), each.other.userId == "1" ? travellersPhone : guidesPhone);
        stopProgram();
        EXPECT_EQ(firstValue(file(), std::string("SELECT body FROM ") + each.table + where), "not a record");
        setBody(file(), each.table, key, kept);
    }
}

TEST_F(SandboxUnreadableRowsTest, AGoodOfTheShopThatCannotBeReadIsNamedAndStopsTheProgram)
{
    // The goods are everyone's: a row of no user's that cannot be read ends the program, named,
    // rather than answering every user with a failure.
    startProgram();
    stopProgram();
    const std::string key = firstValue(file(), "SELECT key FROM rewards_goods");
    ASSERT_NE(key, "");
    runSQL(file(), "UPDATE rewards_goods SET body = '[]' WHERE key = '" + key + "'");
    startProgram();
    EXPECT_TRUE(
        program->waitFor(std::regex("its row " + key + " of rewards_goods does not hold what this build reads"), 60))
        << program->output();
    stopProgram();
    EXPECT_EQ(firstValue(file(), "SELECT body FROM rewards_goods WHERE key = '" + key + "'"), "[]");
}

} // namespace
