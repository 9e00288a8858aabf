// The stand-in server started on its own holds its rules for every caller that signs its requests
// (anyone can: the secret ships in the application): what a stranger or an owner tries against the
// running program, over HTTP, each with the answer the rule gives.
#include "StoredSandboxTest.h"

#include "SandboxUploads.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

class SandboxCallerRulesTest : public StoredSandboxTest {
protected:
    // The traveller's orders of a list tab ("1" paid), every page.
    std::vector<json> ordersOfTab(const Caller& owner, const char* tab)
    {
        std::vector<json> all;
        // Stops at page 19 at the latest, so a server that answers every page with success cannot
        // keep the test looping.
        for (int page = 1; page < 20; ++page) {
            const json reply = envelope(postAs(owner, "/policy/myPolicy",
                                               {{"userId", "1"}, {"type", tab}, {"pageIndex", std::to_string(page)}}));
            // A missing resultCode reads as "" and ends the loop too. A failure on page 1 gives an
            // empty list, which the caller's assertions on the chosen orders then catch.
            if (reply.value("resultCode", "") != "0")
                break;
            for (const auto& order : reply["msg"])
                all.push_back(order);
        }
        return all;
    }
    // The first of the traveller's paid orders in `state`; an empty object when none is.
    static json firstInState(const std::vector<json>& orders, const char* state)
    {
        for (const auto& order : orders)
            if (sandboxText(order, "state") == state)
                return order;
        return json::object();
    }
    // A file sent before sign-in from `address`: whether it was taken.
    bool uploadedFrom(const std::string& address, size_t bytes)
    {
        httplib::MultipartFormDataItems items = {{"uploadFile", std::string(bytes, 'x'), "a.png", "image/png"}};
        const auto result = clientFrom(address).Post("/travonix/UploadServlet", items);
        // No reply at all counts as not taken, and the body is read only after that check. rfind
        // with position 0 is a prefix test: the body must begin with "upload/".
        return result && result->body.rfind("upload/", 0) == 0;
    }
    // A new order of plan 11 for 张伟 (301) next week, whose holder is 张伟 with `changed` fields.
    httplib::Params orderWithHolder(const std::vector<std::pair<std::string, std::string>>& changed)
    {
        const SandboxClock today;
        httplib::Params params = {{"userId", "1"},
                                  {"productPlanId", "11"},
                                  {"startDate", today.date(3) + " 00:00:00"},
                                  {"endDate", today.date(5) + " 23:59:59"},
                                  {"premium", "9.00"},
                                  {"policyUserIdJson", "[301]"},
                                  {"count", "1"},
                                  {"customType", "1"}};
        // The holder is merged as JSON first because assigning to a key replaces its value. Params
        // is a multimap, so emplacing a changed name after the default one would send both.
        json holder = {
            {"name", "张伟"}, {"docType", "01"}, {"docNo", "110101199003071233"}, {"birthDate", "1990-03-07"}};
        for (const auto& [key, value] : changed)
            holder[key] = value;
        for (const auto& [key, value] : holder.items())
            params.emplace(key, value.get<std::string>());
        return params;
    }
};

TEST_F(SandboxCallerRulesTest, TheRunningServerHoldsItsRulesForEveryCaller)
{
    startProgram();
    const Caller owner = signInAsTraveller();
    // The requests below write userId "1" out literally, so the session has to belong to that
    // user.
    ASSERT_EQ(owner.userId, "1");
    const std::vector<json> paid = ordersOfTab(owner, "1");
    const json inForce = firstInState(paid, "3");
    const json ended = firstInState(paid, "5");
    // The table indexes into these orders, for example inForce["users"][0], so an empty object
    // must stop the test here.
    ASSERT_FALSE(inForce.empty());
    ASSERT_FALSE(ended.empty());
    // A person of a policy bought by the traveller: 张伟 of an issued or an in-force order.
    json bought;
    // The null check keeps the first match, since the loops run on to the end. A person without an
    // epolicyno is passed over because the number is needed for the policy check.
    for (const auto& order : paid)
        for (const auto& person : order["users"])
            if (bought.is_null() && sandboxText(person, "docNo") == "110101199003071233" &&
                !sandboxText(person, "epolicyno").empty())
                bought = person;
    ASSERT_FALSE(bought.is_null());

    const auto answer = [&](const std::string& to, httplib::Params params) {
        return answerOf(postAs(owner, to, std::move(params)));
    };
    const auto addInsured = [&](const std::string& name, const std::string& number) {
        // The fixed birth date agrees with the number used below: digits 7 to 14 of
        // 11010519850101016X are 19850101.
        return answer(
            path("addPolicyUserTegether"),
            {{"userid", "1"}, {"name", name}, {"docType", "01"}, {"docNo", number}, {"birthDate", "1985-01-01"}});
    };
    struct Case {
        const char* what;
        std::function<std::string()> attempt; // its answer
        std::string answer;
    };
    // The order of rows matters: the duplicate insured person is refused only because the row
    // before it added that person. The lambdas capture by reference and do nothing until the loop
    // calls them.
    const std::vector<Case> cases = {
        {"a whole order in force surrendered",
         [&] {
             return answer("/policy/surrender", {{"policyNo", sandboxText(inForce, "policyNo")}, {"type", "1"}});
         },
         "已生效不能退保"},
        {"a whole order whose cover ended surrendered",
         [&] {
             return answer("/policy/surrender", {{"policyNo", sandboxText(ended, "policyNo")}, {"type", "1"}});
         },
         "已终保不能退保"},
        {"a person in force surrendered",
         [&] {
             // The braces make a one-element array, so dump() sends ["number"]. Type "2" is sent
             // such a list, while type "1" above is sent the bare policy number.
             const json numbers = {sandboxText(inForce["users"][0], "epolicyno")};
             return answer("/policy/surrender", {{"policyNo", numbers.dump()}, {"type", "2"}});
         },
         "已生效不能退保"},
        {"an insured person added once", [&] { return addInsured("赵六", "11010519850101016X"); }, "添加成功"},
        {"the same person again, spaced and with a small x",
         [&] { return addInsured(" 赵 六 ", "11010519850101016x"); }, "该证件号码的被保险人已存在"},
        {"a holder of sixty characters",
         [&] {
             std::string name;
             for (int i = 0; i < 60; ++i)
                 name += "张";
             return answer(path("createLocalOrder"), orderWithHolder({{"name", name}}));
         },
         "姓名格式不正确"},
        {"a holder born on the 30th of February",
         [&] {
             // The document changes along with the date because the default number carries
             // 19900307 and would contradict any other birthday. This way the impossible date is
             // the only thing to refuse.
             return answer(path("createLocalOrder"),
                           orderWithHolder({{"docType", "03"}, {"docNo", "E12345678"}, {"birthDate", "2026-02-30"}}));
         },
         "出生日期有误"},
        {"a holder's certificate of type zz",
         [&] {
             return answer(path("createLocalOrder"), orderWithHolder({{"docType", "zz"}, {"docNo", "abc"}}));
         },
         "证件类型有误"},
        {"a nickname of variation selectors",
         [&] {
             // Two code points make the content non-empty, yet they draw nothing by themselves, so
             // a check for length or spaces alone would let them through.
             return answer(path("uploadDetail"), {{"userId", "1"}, {"paramType", "1"}, {"content", "\uFE0F\uFE0F"}});
         },
         "昵称格式不正确"},
        {"a traveller named by a Khmer invisible vowel",
         [&] {
             return answer(path("addCommonInfoTourist"), {{"userId", "1"},
                                                          {"name", "\u17B4"},
                                                          {"usertype", "1"},
                                                          {"cardtype", "2"},
                                                          {"cardno", "E22345678"},
                                                          {"birthday", "1988-08-08"}});
         },
         "姓名格式不正确"},
        {"a page count of 1.5",
         [&] {
             // A lenient integer parse would stop at the point and read 1, so this shows that the
             // whole text must be a number.
             return answer("/activity/getActivityList", {{"pageIndex", "1"}, {"pageCount", "1.5"}});
         },
         "参数错误"},
        {"a policy checked by its printed number, without a session",
         [&] {
             // postSigned is given no caller, unlike postAs. The expected reply masks what it
             // finds: 张伟 becomes 张*, and the document number keeps its first six and last four
             // digits, hiding the eight of the birth date.
             const json found =
                 envelope(postSigned("/policyCheck/checkByQRcode", {{"content", sandboxText(bought, "epolicyno")}}));
             return sandboxText(found["msg"], "Name") + " " + sandboxText(found["msg"], "DocNo");
         },
         "张* 110101********1233"},
        {"the owner signing in after five strangers guessed wrong",
         [&] {
             // Each wrong guess comes from a different address, and the right password from a
             // sixth. A lock counted on the phone number alone could shut the owner out here.
             // EXPECT reports a mismatch and lets the remaining guesses go on.
             for (const char* stranger : {"127.0.0.61", "127.0.0.62", "127.0.0.63", "127.0.0.64", "127.0.0.65"})
                 EXPECT_EQ(answerOf(postFrom(stranger, path("loginAccount"),
                                             {{"phone", "13800138001"}, {"type", "1"}, {"password", md5Hex("guess")}})),
                           "密码错误");
             return answerOf(postFrom("127.0.0.66", path("loginAccount"),
                                      {{"phone", "13800138001"}, {"type", "1"}, {"password", md5Hex("abc12345")}}));
         },
         "登录成功"},
        {"a newcomer's licence after four addresses sent all they could",
         [&] {
             // Eight files of the largest size are sent, two per address, and their results are
             // ignored since some may be refused. What counts is that a fifth address can still
             // store 51200 bytes afterwards.
             for (const char* sender : {"127.0.0.71", "127.0.0.72", "127.0.0.73", "127.0.0.74"})
                 for (int i = 0; i < 2; ++i)
                     uploadedFrom(sender, SandboxUploads::kMaxFileBytes);
             return std::string(uploadedFrom("127.0.0.75", 50 * 1024) ? "taken" : "upload failed");
         },
         "taken"},
    };
    // EXPECT lets the later rows run after a mismatch, and the row's text tells which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(c.attempt(), c.answer) << c.what;

    // Nothing was booked for the cover refused: the orders read as they did.
    const json detail =
        envelope(postAs(owner, "/policy/policyDetial", {{"policyNo", sandboxText(inForce, "policyNo")}}));
    // State "3" is what this order was picked by, and both the whole-order and the single-person
    // surrender were aimed at it.
    EXPECT_EQ(sandboxText(detail["msg"], "state"), "3");
}

} // namespace
