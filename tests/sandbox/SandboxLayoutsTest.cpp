// The stand-in server started on its own on a store of each older layout: the file is brought to this
// build's layout when opened, before any request, one step a layout, and holds none of the older shapes;
// a row it cannot read is left to be named to its user, and its users are then served what they kept (a sign-in by
// e-mail address, an electronic policy's link, a code sent before, the wallet's and points records and the messages,
// each now a row of its own, and the uploads, counted and read a user at a time).
#include "StoredSandboxTest.h"

#include "SandboxStoreFile.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A row cut short.
constexpr const char* kDamaged = "{\"userId\": [";
// A company's address as layout 4 and those before it kept it: as written.
constexpr const char* kWrittenEmail = "Company@Travonix.TEST";

// Each user's wallet and points records as one row of the user, as layout 5 kept them (newest first).
std::string recordListsOf(const std::string& table)
{
    return "CREATE TEMP TABLE lists AS SELECT user, json_group_array(json(body)) AS list FROM (SELECT user, body "
           "FROM " +
           table + " ORDER BY user, rowid DESC) GROUP BY user; DELETE FROM " + table + "; INSERT INTO " + table +
           " SELECT user, user, '', json_object('rows', json(list)) FROM temp.lists; DROP TABLE temp.lists;";
}

// What each layout wrote in place of the next one's shapes, by the layout it leads to: applied in turn
// from this build's layout down, a store of any older layout is made from one this build wrote.
struct Downgrade {
    int layout; // the layout the file holds afterwards
    std::string sql;
};
const std::vector<Downgrade>& downgrades()
{
    static const std::vector<Downgrade> all = {
        {6, "UPDATE uploads_files SET lookup = json_extract(body, '$.address'), body = json_object('contentType', "
            "json_extract(body, '$.contentType'), 'address', json_extract(body, '$.address'), 'userId', "
            "json_extract(body, '$.userId'), 'storedAt', json_extract(body, '$.storedAt'), 'kept', "
            "json(iif(json_extract(body, '$.expires') = 0, 'true', 'false')), 'keptUntil', 0);"
            "UPDATE uploads_slots SET user = '', body = json_remove(body, '$.userId');"
            "DROP TABLE uploads_totals;"},
        {5, recordListsOf("records_payments") + recordListsOf("records_refunds") + recordListsOf("records_points") +
                recordListsOf("messages_messages")},
        {4, std::string("UPDATE accounts_emails SET lookup = '") + kWrittenEmail + "', body = json_object('email', '" +
                kWrittenEmail + "') WHERE key = '3';" + "UPDATE accounts_users SET body = json_set(body, '$.email', '" +
                kWrittenEmail + "') WHERE key = '3';"},
        {3, "DROP TABLE accounts_emails;"
            "UPDATE payments_payments SET user = '', body = json_remove(body, '$.userId');"
            "UPDATE accounts_codes SET user = '';"
            "UPDATE accounts_passwordGuesses SET user = key, body = json_remove(body, '$.userId');"},
        {2, "DROP TABLE orders_policies;"},
    };
    return all;
}

class SandboxLayoutsTest : public StoredSandboxTest {
protected:
    fs::path file() const { return folder / SandboxStoreFile::kFileName; }
    // The body of a GET of an address's path at the server where it runs now.
    std::string fetch(const std::string& address)
    {
        auto http = client();
        const auto got = http.Get(address.substr(address.find('/', std::string("http://").size())));
        return got && got->status == 200 ? got->body : std::string("no file");
    }
};

TEST_F(SandboxLayoutsTest, AStoreOfEachOlderLayoutIsBroughtToThisOneWhenOpenedAndServesItsUsers)
{
    // This build's store: a paid order with its electronic policy, a code sent to a new number, a
    // company's address.
    startProgram();
    const Caller traveller = signInAsTraveller();
    const std::string policyNo = buyAndPay(traveller);
    ASSERT_NE(policyNo, "");
    const json detail = read(traveller, "/policy/policyDetial", {{"policyNo", policyNo}});
    const std::string link = sandboxText(detail["users"][0], "epolicyurl");
    const std::string epolicyno = link.substr(link.rfind('/') + 1, link.size() - link.rfind('/') - 5);
    ASSERT_NE(epolicyno, "");
    ASSERT_TRUE(succeeded(postSigned(path("getCheckCode"), {{"phone", "13900000078"}, {"type", "1"}, {"role", "1"}})));
    const auto code = program->waitFor(std::regex("verification code for 13900000078: (\\d+)"), 60);
    ASSERT_TRUE(code) << program->output();
    const std::string sent = (*code)[1].str();
    const auto records = [&] {
        return json::array({read(traveller, path("selectByTransactionType"), {{"userid", "1"}, {"type", "0"}}),
                            read(traveller, path("selectByTransactionType"), {{"userid", "1"}, {"type", "1"}}),
                            read(traveller, path("getIntegralDetailed"), {{"userId", "1"}}),
                            read(traveller, "/message/queryMessageList.do", {})});
    };
    const json kept = records();
    // Addresses kept in records follow the server to where it listens next.
    const auto asAt = [oldBase = baseURL()](const json& answers, const std::string& base) {
        std::string text = answers.dump();
        for (size_t at = text.find(oldBase); at != std::string::npos; at = text.find(oldBase, at + base.size()))
            text.replace(at, oldBase.size(), base);
        return text;
    };
    for (const auto& list : kept)
        ASSERT_TRUE(list.is_array() && !list.empty()) << kept.dump();
    // The traveller's avatar, and a file sent before sign-in.
    const std::string picture = "\x89PNG\r\n\x1a\n the avatar";
    const std::string avatar = upload(traveller, picture);
    ASSERT_TRUE(
        succeeded(postAs(traveller, path("uploadDetail"), {{"userId", "1"}, {"paramType", "3"}, {"content", avatar}})));
    const std::string waiting = upload(std::nullopt, picture + " waiting");
    ASSERT_NE(waiting, "");
    stopProgram();
    const std::string payment = firstValue(file(), "SELECT key FROM payments_payments WHERE user = '1'");
    ASSERT_NE(payment, "");
    const fs::path written = folder.string() + ".written";
    fs::copy_file(file(), written, fs::copy_options::overwrite_existing);

    for (int layout = SandboxStoreFile::kSchemaVersion - 1; layout >= 2; --layout) {
        SCOPED_TRACE("a store of layout " + std::to_string(layout));
        fs::copy_file(written, file(), fs::copy_options::overwrite_existing);
        for (const auto& step : downgrades())
            if (step.layout >= layout)
                runSQL(file(), step.sql);
        runSQL(file(), "UPDATE meta SET value = '" + std::to_string(layout) + "' WHERE key = 'schema'");
        // A row of another user's that cannot be read: it fails that user's requests alone, never the start.
        runSQL(file(), std::string("INSERT INTO sessions_sessions VALUES('damaged', '2', '', '") + kDamaged + "')");

        startProgram();
        // Converted whole when opened, before any request reached it.
        EXPECT_EQ(firstValue(file(), "SELECT value FROM meta WHERE key = 'schema'"),
                  std::to_string(SandboxStoreFile::kSchemaVersion));
        EXPECT_EQ(firstValue(file(), "SELECT user FROM orders_policies WHERE key = '" + epolicyno + "'"), "1");
        EXPECT_EQ(firstValue(file(), "SELECT user || json_extract(body, '$.userId') FROM payments_payments "
                                     "WHERE key = '" +
                                         payment + "'"),
                  "11");
        EXPECT_EQ(firstValue(file(), "SELECT user FROM accounts_codes WHERE key = '13900000078'"), "13900000078");
        EXPECT_EQ(firstValue(file(), "SELECT lookup || json_extract(body, '$.email') FROM accounts_emails "
                                     "WHERE key = '3'"),
                  "company@travonix.testcompany@travonix.test");
        EXPECT_EQ(firstValue(file(), "SELECT count(*) FROM accounts_passwordGuesses WHERE user != "
                                     "json_extract(body, '$.userId')"),
                  "0");
        for (const char* table : {"records_payments", "records_refunds", "records_points", "messages_messages"})
            EXPECT_EQ(firstValue(file(), std::string("SELECT count(*) FROM ") + table +
                                             " WHERE key != json_extract(body, '$.id') OR user = key"),
                      "0")
                << table << ": a record a row, under its own id";
        EXPECT_EQ(firstValue(file(), "SELECT user || json_extract(body, '$.userId') FROM uploads_slots "
                                     "WHERE key = '1/headimage'"),
                  "11");
        EXPECT_EQ(
            firstValue(file(), "SELECT json_extract(body, '$.size') || '/' || (json_extract(body, '$.expires') = 0) "
                               "|| '/' || lookup FROM uploads_files WHERE key = '" +
                                   avatar + "'"),
            std::to_string(picture.size()) + "/1/")
            << "an avatar is kept for good, and looked up by no time";
        EXPECT_EQ(firstValue(file(),
                             "SELECT count(*) FROM uploads_files WHERE key = '" + waiting +
                                 "' AND length(lookup) = 20 AND abs(lookup - json_extract(body, '$.expires')) < 0.01"),
                  "1")
            << "a waiting file is looked up by when it lapses";
        EXPECT_EQ(firstValue(file(), "SELECT body FROM uploads_totals"),
                  json({{"accounts", picture.size()}, {"anonymous", picture.size() + 8}}).dump());
        EXPECT_EQ(firstValue(file(), "SELECT body FROM sessions_sessions WHERE key = 'damaged'"), kDamaged)
            << "a row no step can read is left to be named to its user";

        // Its users are served what they kept.
        EXPECT_EQ(fetch(link).rfind("%PDF", 0), 0u) << "the e-policy link";
        for (const char* email : {"company@travonix.test", kWrittenEmail}) {
            const auto company =
                postSigned(path("loginOfCompany"), {{"email", email}, {"password", md5Hex("abc12345")}});
            EXPECT_TRUE(succeeded(company)) << email << ": " << answerOf(company);
        }
        EXPECT_EQ(answerOf(postSigned(path("registerOfCompany"),
                                      {{"email", "COMPANY@travonix.test"}, {"password", md5Hex("abc12345")}})),
                  "该邮箱已注册");
        const auto registered = registerTraveller("13900000078", sent);
        EXPECT_TRUE(succeeded(registered)) << answerOf(registered);
        EXPECT_TRUE(records().dump() == asAt(kept, baseURL())) << "the wallet's and points records and the messages";
        EXPECT_EQ(download("/travonix/" + avatar), "200 " + picture);
        // A new avatar replaces the one kept, which is released.
        const std::string replacing = upload(traveller, picture);
        EXPECT_TRUE(succeeded(
            postAs(traveller, path("uploadDetail"), {{"userId", "1"}, {"paramType", "3"}, {"content", replacing}})));
        EXPECT_EQ(download("/travonix/" + avatar).substr(0, 4), "404 ");
        stopProgram();
    }
    fs::remove(written);
}

} // namespace
