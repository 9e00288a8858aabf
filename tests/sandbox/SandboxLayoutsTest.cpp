// The stand-in server started on its own on a store of each older layout: the file is brought to this
// build's layout when opened, before any request, one step a layout, and holds none of the older shapes;
// its users are then served what they kept (a sign-in by e-mail address, an electronic policy's link, a
// code sent before).
#include "StoredSandboxTest.h"

#include "SandboxStoreFile.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A company's address as layout 4 and those before it kept it: as written.
constexpr const char* kWrittenEmail = "Company@Travonix.TEST";

// What each layout wrote in place of the next one's shapes, by the layout it leads to: applied in turn
// from this build's layout down, a store of any older layout is made from one this build wrote.
struct Downgrade {
    int layout; // the layout the file holds afterwards
    std::string sql;
};
const std::vector<Downgrade>& downgrades()
{
    static const std::vector<Downgrade> all = {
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

        // Its users are served what they kept.
        EXPECT_EQ(fetch(link).rfind("%PDF", 0), 0u) << "the e-policy link";
        for (const char* email : {"company@travonix.test", kWrittenEmail}) {
            const auto company = postSigned(path("loginOfCompany"), {{"email", email}, {"password", md5Hex("abc12345")}});
            EXPECT_TRUE(succeeded(company)) << email << ": " << answerOf(company);
        }
        EXPECT_EQ(answerOf(postSigned(path("registerOfCompany"),
                                      {{"email", "COMPANY@travonix.test"}, {"password", md5Hex("abc12345")}})),
                  "该邮箱已注册");
        const auto registered = registerTraveller("13900000078", sent);
        EXPECT_TRUE(succeeded(registered)) << answerOf(registered);
        stopProgram();
    }
    fs::remove(written);
}

} // namespace
