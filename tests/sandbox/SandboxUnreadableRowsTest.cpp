// The stand-in server started on its own with a store folder, over HTTP: a row of one user that cannot
// be read. The server starts and serves every other user; that user's requests that need the row's
// table answer 503 naming its table and key, the user's others are served; and the row is never
// written over. Uploaded files are served to anyone all along.
#include "StoredSandboxTest.h"

#include "SandboxStoreFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class SandboxUnreadableRowsTest : public StoredSandboxTest {
protected:
    std::string telephoneOf(const Caller& caller)
    {
        return sandboxText(read(caller, path("getUserInfo"), {{"userId", caller.userId}}), "telephone");
    }
    std::filesystem::path file() const { return folder / SandboxStoreFile::kFileName; }
};

TEST_F(SandboxUnreadableRowsTest, ARowOfOneUserIsNamedToThatUsersRequestsThatNeedItsTableAlone)
{
    startProgram();
    const Caller traveller = signInAsTraveller();
    const Caller guide = signInAsGuide();
    ASSERT_NE(buyAndPay(traveller), ""); // the traveller's points earned by the clock
    const auto feedback = postAs(traveller, path("submitFeedBack"), {{"userId", "1"}, {"feedContent", "很好用"}});
    ASSERT_TRUE(succeeded(feedback)) << answerOf(feedback);
    const std::string travellersPhone = telephoneOf(traveller), guidesPhone = telephoneOf(guide);
    ASSERT_EQ(travellersPhone, "13800138001");
    ASSERT_EQ(guidesPhone, "13800138002");
    stopProgram();

    using Request = std::function<httplib::Result(const Caller&)>;
    const auto asking = [&](std::string readPath, httplib::Params params) -> Request {
        return [this, readPath, params](const Caller& caller) {
            httplib::Params own = params;
            for (const char* key : {"userId", "userid"})
                if (own.count(key))
                    own.find(key)->second = caller.userId;
            return postAs(caller, readPath, own);
        };
    };
    // One case a table: the owner of the damaged row, the user served meanwhile, and a request of the
    // owner that needs the table.
    const struct {
        const char* table;
        const Caller& owner;
        const Caller& other;
        Request needing;
    } cases[] = {
        {"catalogue_favorites", traveller, guide, asking(path("selectAllCollection"), {{"userId", ""}})},
        {"commonInfo_travellers", traveller, guide, asking(path("getCommonInfoTourist"), {{"userid", ""}})},
        {"commonInfo_addresses", traveller, guide, asking(path("getCommonInfoAddress"), {{"userId", ""}})},
        {"messages_messages", guide, traveller, asking("/message/queryMessageList.do", {})},
        {"profiles_certificates", guide, traveller, asking(path("queryCredentianlsNo"), {{"userId", ""}})},
        {"records_payments", traveller, guide,
         asking(path("selectByTransactionType"), {{"userid", ""}, {"type", "0"}})},
        {"records_refunds", traveller, guide, asking(path("selectByTransactionType"), {{"userid", ""}, {"type", "1"}})},
        {"records_points", guide, traveller, asking(path("getIntegralDetailed"), {{"userId", ""}})},
        {"rewards_guides", guide, traveller, asking("/money/queryMoney.do", {{"userid", ""}, {"type", "1"}})},
        {"userCentre_happiness", guide, traveller, asking(path("getProductsAndHappyIndex"), {{"userid", ""}})},
        {"userCentre_feedback", traveller, guide,
         asking(path("submitFeedBack"), {{"userId", ""}, {"feedContent", "还不错"}})},
        {"records_earnings", traveller, guide, asking(path("getIntegralDetailed"), {{"userId", ""}})},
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
        const auto refused = [&](const Request& request) {
            for (int ask = 0; ask < 2; ++ask) {
                const auto answer = request(each.owner);
                ASSERT_TRUE(answer);
                EXPECT_EQ(answer->status, 503);
                EXPECT_NE(answerOf(answer).find(named), std::string::npos) << answerOf(answer);
            }
        };
        refused(each.needing);
        // The owner's requests that do not need the table are served. The account shows the points
        // whose day has come, which the earnings give.
        const auto ownOrders = postAs(each.owner, "/policy/myPolicy", {{"userId", each.owner.userId}, {"type", "1"}});
        ASSERT_TRUE(ownOrders);
        EXPECT_EQ(ownOrders->status, 200) << answerOf(ownOrders);
        if (std::string(each.table) == "records_earnings")
            refused(asking(path("getUserInfo"), {{"userId", ""}}));
        else
            EXPECT_EQ(telephoneOf(each.owner), each.owner.userId == "1" ? travellersPhone : guidesPhone);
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

TEST_F(SandboxUnreadableRowsTest, AnUploadsRowOfOneUserIsNamedToThatUsersUploadsAloneAndFilesAreStillServed)
{
    startProgram();
    const Caller traveller = signInAsTraveller();
    const Caller guide = signInAsGuide();
    const std::string picture = "\x89PNG\r\n\x1a\n a picture";
    const auto setAvatar = [&](const Caller& caller, const std::string& stored) {
        return postAs(caller, path("uploadDetail"),
                      {{"userId", caller.userId}, {"paramType", "3"}, {"content", stored}});
    };
    const std::string travellers = upload(traveller, picture);
    ASSERT_NE(travellers, "");
    ASSERT_TRUE(succeeded(setAvatar(traveller, travellers)));
    const std::string before = upload(std::nullopt, picture);
    ASSERT_NE(before, "");
    stopProgram();

    // The traveller's file, and the slot of the traveller's avatar.
    for (const auto& [table, key] : {std::pair<std::string, std::string>{"uploads_files", travellers},
                                     std::pair<std::string, std::string>{"uploads_slots", "1/headimage"}}) {
        SCOPED_TRACE(table);
        const std::string kept = firstValue(file(), "SELECT body FROM " + table + " WHERE key = '" + key + "'");
        ASSERT_NE(kept, "");
        setBody(file(), table, key, "not a record");

        startProgram();
        const std::string named = "the sandbox store in " + folder.string() + " cannot be used: its row " + key +
                                  " of " + table + " does not hold what this build reads";
        // The traveller's requests that need the traveller's uploads answer so.
        const auto refused = postFile(traveller, picture);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 503);
        EXPECT_NE(answerOf(refused).find(named), std::string::npos) << refused->body;
        const auto avatar = setAvatar(traveller, travellers);
        ASSERT_TRUE(avatar);
        EXPECT_EQ(avatar->status, 503);
        EXPECT_NE(answerOf(avatar).find(named), std::string::npos) << avatar->body;
        // The traveller's others are served, and so is everyone else: uploads before and after sign-in,
        // a picture set, every file downloaded.
        EXPECT_EQ(telephoneOf(traveller), "13800138001");
        const std::string guides = upload(guide, picture);
        ASSERT_NE(guides, "");
        EXPECT_TRUE(succeeded(setAvatar(guide, guides)));
        const std::string anonymous = upload(std::nullopt, picture);
        EXPECT_NE(anonymous, "");
        for (const auto& stored : {guides, anonymous, before, travellers})
            EXPECT_EQ(download("/travonix/" + stored), "200 " + picture) << stored;
        stopProgram();
        EXPECT_EQ(firstValue(file(), "SELECT body FROM " + table + " WHERE key = '" + key + "'"), "not a record");
        setBody(file(), table, key, kept);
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
