// The stand-in server started on its own with a store folder, over HTTP: accounts, insured persons,
// trip orders and payments are read one user at a time when a request needs them, not at the start.
// A row of one user that cannot be read is named, with its table and key, in that user's requests
// alone; and what is unique across users (a telephone number, an e-mail address, a social id) stays
// so, though the account that holds it was not read since the start.
#include "StoredSandboxTest.h"

#include "SandboxStoreFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class SandboxUserRowsTest : public StoredSandboxTest {
protected:
    // The ids of the caller's insured persons.
    std::set<std::string> insuredIds(const Caller& caller)
    {
        std::set<std::string> ids;
        for (const auto& person : read(caller, path("getAcciInsuredList"), {{"userid", caller.userId}}))
            ids.insert(sandboxText(person, "id"));
        return ids;
    }
    fs::path file() const { return folder / SandboxStoreFile::kFileName; }
    // The seats a class of a flight between Beijing and Shanghai on `date` has left, as the flight
    // query answers them ("A": plenty).
    std::string seatsLeft(const std::string& flightNo, const std::string& seatCode)
    {
        for (const auto& item : flightItems())
            for (const auto& flight : item["flights"])
                if (sandboxText(flight, "flightNo") == flightNo)
                    for (const auto& seat : flight["seatItems"])
                        if (sandboxText(seat, "seatCode") == seatCode)
                            return sandboxText(seat, "seatStatus");
        return "none";
    }
    json flightItems()
    {
        const json reply =
            envelope(postSigned("/flightMessage/allFlightMessageByAV3",
                                {{"orgAirportCode", "北京"}, {"dstAirportCode", "上海"}, {"date", date}}));
        const json flights = json::parse(sandboxText(reply, "msg"), nullptr, false);
        return flights["availableFlightWithPriceAndCommisionReply"]["flightItems"];
    }
};

TEST_F(SandboxUserRowsTest, ARowOfOneUserThatCannotBeReadIsNamedInThatUsersRequestsAloneAndNotReadAtTheStart)
{
    startProgram();
    const Caller traveller = signInAsTraveller();
    ASSERT_NE(buyAndPay(traveller), "");
    const Caller guide = signInAsGuide();
    const auto guidesInsured = insuredIds(guide);
    ASSERT_FALSE(guidesInsured.empty());
    stopProgram();

    // A trip order's or a payment's row is found by its user in the file.
    const std::string tripOrder = firstValue(file(), "SELECT key FROM tripOrders_orders WHERE user = '1'");
    const std::string payment = firstValue(file(), "SELECT key FROM payments_payments WHERE user = '1'");
    ASSERT_NE(tripOrder, "");
    ASSERT_NE(payment, "");
    const std::function<httplib::Result(const Caller&)> travellersSignIn = [&](const Caller&) {
        return postSigned(path("loginAccount"),
                          {{"phone", "13800138001"}, {"type", "1"}, {"password", md5Hex("abc12345")}});
    };
    const std::function<httplib::Result(const Caller&)> travellersPayment = [&](const Caller& caller) {
        return postAs(caller, path("doWeChatRequest"),
                      {{"policyNo", createPolicy(caller)}, {"payType", "0"}, {"price", "19.74"}});
    };
    const struct {
        const char* table;
        std::string key;
        std::function<httplib::Result(const Caller&)> request; // of the traveller, needing the row
    } cases[] = {
        {"accounts_users", "1", travellersSignIn},
        {"people_insured", "301",
         [&](const Caller& caller) {
             return postAs(caller, path("getAcciInsuredList"), {{"userid", "1"}});
         }},
        {"tripOrders_orders", tripOrder,
         [&](const Caller& caller) {
             return postAs(caller, path("getTripOrder"), {{"userId", "1"}, {"status", "1"}});
         }},
        {"payments_payments", payment, travellersPayment},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.table);
        const std::string where = " WHERE key = '" + each.key + "'";
        const std::string kept = firstValue(file(), std::string("SELECT body FROM ") + each.table + where);
        ASSERT_NE(kept, "");
        runSQL(file(), std::string("UPDATE ") + each.table + " SET body = '{\"broken\": true}'" + where);

        // The server starts without reading the row; the guide is served as before.
        startProgram();
        const Caller guideAgain = signInAsGuide();
        EXPECT_EQ(insuredIds(guideAgain), guidesInsured);
        const std::string named = "the sandbox store in " + folder.string() + " cannot be used: its row " + each.key +
                                  " of " + each.table + " does not hold what this build reads";
        for (int ask = 0; ask < 2; ++ask) {
            const auto answer = each.request(traveller);
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 503);
            EXPECT_NE(answerOf(answer).find(named), std::string::npos) << answerOf(answer);
        }
        EXPECT_EQ(insuredIds(guideAgain), guidesInsured) << "the server goes on";
        stopProgram();
        setBody(file(), each.table, each.key, kept);
    }
}

TEST_F(SandboxUserRowsTest, WhatIsUniqueAcrossUsersStaysSoThoughItsAccountWasNotReadSinceTheStart)
{
    startProgram();
    ASSERT_TRUE(succeeded(postSigned(path("getCheckCode"), {{"phone", "13900000077"}, {"type", "1"}, {"role", "1"}})));
    const auto code = program->waitFor(std::regex("verification code for 13900000077: (\\d+)"), 60);
    ASSERT_TRUE(code) << program->output();
    const auto registered = postSigned(path("registerAccount"), {{"phone", "13900000077"},
                                                                 {"type", "1"},
                                                                 {"code", (*code)[1].str()},
                                                                 {"password", md5Hex("abc12345")},
                                                                 {"nickname", "小周"}});
    ASSERT_TRUE(succeeded(registered)) << answerOf(registered);
    stopProgram();

    startProgram();
    for (const char* phone : {"13900000077", "13800138001"}) {
        SCOPED_TRACE(phone);
        EXPECT_EQ(answerOf(postSigned(path("registerAccount"), {{"phone", phone},
                                                                {"type", "2"},
                                                                {"code", "123456"},
                                                                {"password", md5Hex("abc12345")},
                                                                {"nickname", "小吴"}})),
                  "该手机号已注册");
        EXPECT_EQ(answerOf(postSigned(path("getCheckCode"), {{"phone", phone}, {"type", "1"}, {"role", "1"}})),
                  "该手机号已注册");
    }
    EXPECT_EQ(answerOf(postSigned(path("registerOfCompany"),
                                  {{"email", "company@travonix.test"}, {"password", md5Hex("abc12345")}})),
              "该邮箱已注册");
    EXPECT_EQ(answerOf(postSigned(path("getEmailCode"), {{"email", "company@travonix.test"}, {"type", "1"}})),
              "该邮箱已注册");
    // The sample traveller's social id signs in, and no other account may take it.
    const auto social = postSigned(path("wechatLogin"), {{"openid", "oJFMQKepqS-_hKemIXlbRVoOvbLL"}, {"type", "1"}});
    ASSERT_TRUE(succeeded(social)) << answerOf(social);
    EXPECT_EQ(sessionOf(social).userId, "1");
    stopProgram();
    startProgram();
    const auto signedIn =
        postSigned(path("loginAccount"), {{"phone", "13900000077"}, {"type", "1"}, {"password", md5Hex("abc12345")}});
    ASSERT_TRUE(succeeded(signedIn)) << answerOf(signedIn);
    const Caller newcomer = sessionOf(signedIn);
    EXPECT_EQ(answerOf(postAs(newcomer, path("blindWechat"),
                              {{"id", newcomer.userId}, {"type", "0"}, {"openid", "oJFMQKepqS-_hKemIXlbRVoOvbLL"}})),
              "该账号已被其他用户绑定");
}

// The seats a trip order holds are counted for everyone after a restart, though its owner was not
// read since: the orders of a flight and day are found by their looked-up value.
TEST_F(SandboxUserRowsTest, SeatsBookedBeforeARestartAreHeldThoughTheirOwnerWasNotReadSince)
{
    startProgram();
    std::optional<std::pair<json, std::string>> counted; // a flight, and a class with its seats counted
    for (int day = 1; day < 30 && !counted; ++day) {
        date = SandboxClock().date(day);
        for (const auto& item : flightItems())
            for (const auto& flight : item["flights"])
                for (const auto& seat : flight["seatItems"]) {
                    const std::string left = sandboxText(seat, "seatStatus");
                    if (!counted && left.size() == 1 && left >= "2" && left <= "9")
                        counted = std::make_pair(flight, sandboxText(seat, "seatCode"));
                }
    }
    ASSERT_TRUE(counted) << "no seat class with its seats counted in the schedule";
    const auto& [flight, seatCode] = *counted;
    const std::string flightNo = sandboxText(flight, "flightNo");
    const std::string before = seatsLeft(flightNo, seatCode);
    const Caller traveller = signInAsTraveller();
    const auto booked =
        postAs(traveller, "/flightMessage/addorder", tripOrder(flight, seatCode, "101", adultTotal(flight, seatCode)));
    ASSERT_EQ(orderRefusal(booked), "");
    const std::string held = std::to_string(std::stol(before) - 1);
    EXPECT_EQ(seatsLeft(flightNo, seatCode), held);
    stopProgram();
    startProgram();
    EXPECT_EQ(seatsLeft(flightNo, seatCode), held) << "asked by no one signed in, before the owner is read";
}

// A store as the layout before this one wrote it: no rows of the accounts' e-mail addresses, no payer
// in a payment, codes and password guesses under no user.
TEST_F(SandboxUserRowsTest, AStoreOfTheLayoutBeforeIsConvertedOnceAndItsAccountsAndPaymentsFoundByWhatTheyHold)
{
    startProgram();
    const Caller traveller = signInAsTraveller();
    ASSERT_NE(buyAndPay(traveller), "");
    ASSERT_TRUE(succeeded(postSigned(path("getCheckCode"), {{"phone", "13900000078"}, {"type", "1"}, {"role", "1"}})));
    const auto code = program->waitFor(std::regex("verification code for 13900000078: (\\d+)"), 60);
    ASSERT_TRUE(code) << program->output();
    const std::string sent = (*code)[1].str();
    stopProgram();
    const std::string payment = firstValue(file(), "SELECT key FROM payments_payments WHERE user = '1'");
    ASSERT_NE(payment, "");
    runSQL(file(), "DROP TABLE accounts_emails;"
                   "UPDATE payments_payments SET user = '', body = json_remove(body, '$.userId');"
                   "UPDATE accounts_codes SET user = '';"
                   "UPDATE accounts_passwordGuesses SET user = key, body = json_remove(body, '$.userId');"
                   "UPDATE meta SET value = '3' WHERE key = 'schema'");
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the start that converts it" : "a later start");
        startProgram();
        EXPECT_EQ(answerOf(postSigned(path("registerOfCompany"),
                                      {{"email", "company@travonix.test"}, {"password", md5Hex("abc12345")}})),
                  "该邮箱已注册");
        const auto company =
            postSigned(path("loginOfCompany"), {{"email", "company@travonix.test"}, {"password", md5Hex("abc12345")}});
        EXPECT_TRUE(succeeded(company)) << answerOf(company);
        stopProgram();
        EXPECT_EQ(firstValue(file(), "SELECT value FROM meta WHERE key = 'schema'"),
                  std::to_string(SandboxStoreFile::kSchemaVersion));
        EXPECT_EQ(firstValue(file(), "SELECT user FROM payments_payments WHERE key = '" + payment + "'"), "1");
        EXPECT_EQ(firstValue(file(), "SELECT user FROM accounts_codes WHERE key = '13900000078'"), "13900000078");
        EXPECT_EQ(firstValue(file(), "SELECT user FROM accounts_emails WHERE lookup = 'company@travonix.test'"), "3");
    }
    // The code sent before the conversion still registers its number.
    startProgram();
    const auto registered = registerTraveller("13900000078", sent);
    EXPECT_TRUE(succeeded(registered)) << answerOf(registered);
}

} // namespace
