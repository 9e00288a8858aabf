// Who a person is, as the stand-in server started on its own judges it over HTTP: one certificate is
// one person on a flight however the name is written, a company holder is checked as a company and
// keeps only what a company has, and a name must show something.
#include "StoredSandboxTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;

class SandboxPeopleRulesTest : public StoredSandboxTest {
protected:
    void SetUp() override
    {
        StoredSandboxTest::SetUp();
        startProgram();
        owner = signInAsTraveller();
    }

    Caller signInAsGuide()
    {
        const auto answer = postSigned(path("loginAccount"),
                                       {{"phone", "13800138002"}, {"type", "2"}, {"password", md5Hex("abc12345")}});
        EXPECT_TRUE(succeeded(answer)) << answerOf(answer);
        return sessionOf(answer);
    }
    // An insured person the caller adds: its id, or the refusal's text.
    std::string addInsured(const Caller& caller, const std::string& name, const std::string& number)
    {
        const auto added = postAs(caller, path("addPolicyUserTegether"),
                                  {{"userid", caller.userId},
                                   {"name", name},
                                   {"docType", "01"},
                                   {"docNo", number},
                                   {"birthDate", "1985-01-01"}});
        return succeeded(added) ? sandboxText(envelope(added)["msg"]["id"]) : answerOf(added);
    }
    // A flight between Beijing and Shanghai five days on with a seat class of three seats or more left,
    // as the program answers the query; sets `date` and `seat`.
    json flightWithSeats()
    {
        date = SandboxClock().date(5);
        const json reply =
            envelope(postSigned("/flightMessage/allFlightMessageByAV3",
                                {{"orgAirportCode", "北京"}, {"dstAirportCode", "上海"}, {"date", date}}));
        const json flights = json::parse(sandboxText(reply, "msg"), nullptr, false);
        for (const auto& flight : flights["availableFlightWithPriceAndCommisionReply"]["flightItems"][0]["flights"])
            for (const auto& item : flight["seatItems"]) {
                const std::string left = sandboxText(item, "seatStatus");
                if (left == "A" || (!left.empty() && left.find_first_not_of("0123456789") == std::string::npos &&
                                    std::stol(left) >= 3)) {
                    seat = sandboxText(item, "seatCode");
                    return flight;
                }
            }
        return json();
    }
    // The caller books the passengers ("7;8") on the flight: "" for a new order, else the refusal.
    std::string book(const Caller& caller, const json& flight, const std::string& passengers, long count)
    {
        return orderRefusal(orderAs(caller, flight, seat, passengers, count));
    }

    // A new order of plan 11 for 张伟 (301), a week from tomorrow, by the traveller, with these holder
    // fields.
    httplib::Params orderWithHolder(const std::vector<std::pair<std::string, std::string>>& holder)
    {
        const SandboxClock today;
        httplib::Params params = {{"userId", "1"},
                                  {"productPlanId", "11"},
                                  {"startDate", today.date(1) + " 00:00:00"},
                                  {"endDate", today.date(7) + " 23:59:59"},
                                  {"premium", "19.74"},
                                  {"policyUserIdJson", "[301]"},
                                  {"count", "1"}};
        for (const auto& [key, value] : holder)
            params.emplace(key, value);
        return params;
    }

    Caller owner;
    std::string seat;
};

TEST_F(SandboxPeopleRulesTest, OneCertificateIsOnePersonOnAFlightHoweverTheNameIsWritten)
{
    const Caller guide = signInAsGuide();
    const json flight = flightWithSeats();
    ASSERT_FALSE(flight.is_null());
    const std::string booked = addTraveller(owner, "赵六", "11010519850101016X");
    ASSERT_EQ(book(owner, flight, booked, 1), "");

    struct Case {
        const char* what;
        const char* name;
        const char* number;
        bool insured; // an insured person of the guide, not a frequent traveller
    };
    const Case cases[] = {
        {"the traditional characters", "趙六", "11010519850101016X", false},
        {"full-width letters", "Ｚｈａｏ Ｌｉｕ", "11010519850101016X", false},
        {"a middle dot", "赵·六", "11010519850101016X", false},
        {"a braille blank", "赵\u2800六", "11010519850101016X", false},
        {"full-width digits", "赵六", "１１０１０５１９８５０１０１０１６ｘ", false},
        {"spaces in the number", "赵六", "110105 19850101 016x", false},
        {"an insured person of another name", "赵小六", "11010519850101016X", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Not booked again by another account...
        const std::string theirs =
            c.insured ? addInsured(guide, c.name, c.number) : addTraveller(guide, c.name, c.number);
        EXPECT_EQ(book(guide, flight, theirs, 1), "该乘机人已预订该航班");
        // ...nor twice in one order.
        const std::string mine = addTraveller(owner, c.name, c.number);
        EXPECT_EQ(book(owner, flight, booked + ";" + mine, 2), "同一乘机人不能重复预订");
    }
    // The names are kept as they were written.
    std::vector<std::string> names;
    for (const auto& record : read(guide, path("getCommonInfoTourist"), {{"userid", guide.userId}}))
        names.push_back(sandboxText(record, "name"));
    for (const char* name : {"趙六", "Ｚｈａｏ Ｌｉｕ", "赵·六", "赵\u2800六"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST_F(SandboxPeopleRulesTest, ACompanyHolderIsCheckedAsACompanyAndKeepsWhatACompanyHas)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> holder;
        const char* answer;
    };
    const std::vector<std::pair<std::string, std::string>> company = {{"customType", "2"},
                                                                      {"name", "环球旅行社有限公司"},
                                                                      {"docType", "13"},
                                                                      {"docNo", "91110000600037341L"},
                                                                      {"noticePhone", "13800138003"},
                                                                      {"email", "company@travonix.test"}};
    // The company holder with some fields changed or added.
    const auto with = [&](const std::vector<std::pair<std::string, std::string>>& changes) {
        auto holder = company;
        for (const auto& [key, value] : changes) {
            const auto field =
                std::find_if(holder.begin(), holder.end(), [&](const auto& f) { return f.first == key; });
            if (field == holder.end())
                holder.emplace_back(key, value);
            else
                field->second = value;
        }
        return holder;
    };
    const std::vector<Case> cases = {
        {"document type zz, number abc and no real birth date",
         with({{"docType", "zz"}, {"docNo", "abc"}, {"birthDate", "2026-02-30"}}), "证件类型有误"},
        {"an identity card for a company", with({{"docType", "01"}, {"docNo", "110101199003071233"}}), "证件类型有误"},
        {"a credit code that is no credit code", with({{"docNo", "abc"}}), "证件号码格式不正确"},
        {"a credit code of seventeen characters", with({{"docNo", "91110000600037341"}}), "证件号码格式不正确"},
        {"a credit code starting with a letter no code has", with({{"docNo", "Z1110000600037341L"}}),
         "证件号码格式不正确"},
        {"no name", with({{"name", ""}}), "投保单位名称格式不正确"},
        {"a company of another type code", with({{"customType", "3"}}), "下单成功"},
        {"a credit code written in small letters", with({{"docNo", "91110000600037341l"}}), "下单成功"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answerOf(postAs(owner, path("createLocalOrder"), orderWithHolder(c.holder))), c.answer) << c.what;

    // A company sends a birth date it has not: not kept, in the order or as the stored holder.
    const auto made = postAs(owner, path("createLocalOrder"), orderWithHolder(with({{"birthDate", "1990-01-01"}})));
    ASSERT_TRUE(succeeded(made)) << answerOf(made);
    const json detail =
        read(owner, "/policy/policyDetial", {{"policyNo", sandboxText(envelope(made)["msg"], "policyNo")}});
    EXPECT_FALSE(detail.contains("birthDate")) << detail.dump();
    EXPECT_EQ(sandboxText(detail["customer"], "birthDate"), "");
    EXPECT_EQ(sandboxText(detail["customer"], "docNo"), "91110000600037341L");
    const json stored = read(owner, "/policy/getPolicyone", {{"userid", "1"}});
    ASSERT_TRUE(stored.is_array() && !stored.empty()) << stored.dump();
    EXPECT_EQ(sandboxText(stored[0], "customtype"), "2");
    EXPECT_EQ(sandboxText(stored[0], "birthdate"), "");
}

TEST_F(SandboxPeopleRulesTest, ANameThatShowsNothingOnItsOwnIsRefused)
{
    const char* const invisible[] = {
        "\u0301\u0301",        // combining acute accents
        "\u2800",              // the braille blank
        " \u0301\u2800\u20DD", // a blank, a mark, the braille blank, an enclosing circle
        "\u3000\u0E31",        // an ideographic space and a Thai vowel sign
    };
    struct Route {
        const char* what;
        std::function<std::string(const std::string&)> answer;
        const char* refusal;
    };
    const std::vector<Route> routes = {
        {"a frequent traveller",
         [&](const std::string& name) { return addTraveller(owner, name, "11010519850101016X"); }, "姓名格式不正确"},
        {"an insured person", [&](const std::string& name) { return addInsured(owner, name, "11010519850101016X"); },
         "姓名格式不正确"},
        {"a person holding an order",
         [&](const std::string& name) {
             return answerOf(postAs(owner, path("createLocalOrder"),
                                    orderWithHolder({{"customType", "1"},
                                                     {"name", name},
                                                     {"docType", "01"},
                                                     {"docNo", "110101199003071233"},
                                                     {"birthDate", "1990-03-07"}})));
         },
         "姓名格式不正确"},
        {"a company holding an order",
         [&](const std::string& name) {
             return answerOf(postAs(
                 owner, path("createLocalOrder"),
                 orderWithHolder(
                     {{"customType", "2"}, {"name", name}, {"docType", "13"}, {"docNo", "91110000600037341L"}})));
         },
         "姓名格式不正确"},
    };
    for (const auto& route : routes)
        for (const char* name : invisible)
            EXPECT_EQ(route.answer(name), route.refusal) << route.what << ": " << json(name).dump();
    // A name with a mark on a letter is a name.
    EXPECT_NE(addTraveller(owner, "Jose\u0301", "11010519850101016X"), "姓名格式不正确");
}

} // namespace
