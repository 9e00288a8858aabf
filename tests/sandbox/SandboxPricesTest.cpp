// The server prices the person, not the client's word, over real HTTP with a client that signs as the
// application does: an identity card's holder is as old as its number, a ticket's type follows the
// birth date on the flight's day, one person counts once, a product not for sale is not sold, an order
// keeps the flight the sandbox flies and no more seats than are left, and a stranger's order is
// answered as a missing one.
#include "TripOrderSandboxTest.h"

#include "AccountStore.h"
#include "FlightOrderStore.h"
#include "FlightSchedule.h"
#include "OrderStore.h"
#include "PeopleStore.h"
#include "SandboxText.h"
#include "TravellerLookup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Each test starts with user "1" signed in as `owner`. Requests go over HTTP through `postAs`,
// while `withState` reads what the server kept or puts in records that the save rules would
// refuse, such as a person whose stored birth date contradicts the card number.
class SandboxPricesTest : public TripOrderSandboxTest {
protected:
    void SetUp() override
    {
        SignedSandboxTest::SetUp();
        owner = signedInAs("1");
    }

    // The person is returned by value, so the result does not follow later saves and has to be
    // read again after them. The id must be one that user "1" holds, because the pointer from the
    // store is dereferenced at once.
    json insuredPerson(const std::string& id)
    {
        return sandbox->withState([&](SandboxState& state) { return *state.store<PeopleStore>().person("1", id); });
    }

    // A seven-day order of the plan (19.74 an adult, 15.79 a child on plan 11) for the persons named.
    httplib::Params insuranceOrder(const std::string& personIds, const std::string& premium,
                                   const std::string& planId = "11")
    {
        // The dates come from the sandbox's own clock, not the machine's. Days 1 to 7 both count,
        // from 00:00:00 to 23:59:59, which makes the seven days that the premiums 19.74 and 15.79
        // are for.
        const auto [start, end] = sandbox->withState(
            [](SandboxState& state) { return std::make_pair(state.clock().date(1), state.clock().date(7)); });
        // The premium is sent as given, so a test can offer a wrong one and read the refusal.
        // `personIds` is the text of a JSON array, such as [301], and goes out unchanged, repeats
        // included.
        return {{"userId", "1"},
                {"productPlanId", planId},
                {"startDate", start + " 00:00:00"},
                {"endDate", end + " 23:59:59"},
                {"premium", premium},
                {"policyUserIdJson", personIds},
                {"count", "1"}};
    }

    // The total for one child in class Y: half the seat fare plus `param2` and `param3` in full.
    // With a fare of 800 and the two amounts 0 and 30 it is 400 + 0 + 30 = 430.
    static long childTotal(const json& flight)
    {
        return seatFare(flight, "Y") / 2 + whole(flight["param2"]) + whole(flight["param3"]);
    }
    // The trip order the server keeps under an id; null when none.
    json tripOrderWithId(const std::string& id)
    {
        // The order is copied out inside the callback, so the store's pointer is not used once
        // `withState` has returned.
        return sandbox->withState([&](SandboxState& state) {
            const json* order = state.store<FlightOrderStore>().find(id);
            return order ? *order : json();
        });
    }
    // A new frequent traveller of the owner's; its id.
    std::string addTraveller(const std::string& name, const std::string& usertype, const std::string& cardtype,
                             const std::string& cardno, const std::string& birthday)
    {
        // The traveller is added by request, so the server's save rules apply to it. The check is
        // EXPECT_TRUE because the ASSERT macros return without a value and cannot stand in a
        // function that returns a string. The reply's `msg` is the id itself, unlike
        // `addPolicyUserTegether`, whose `msg` is an object with an `id`.
        const auto added = postAs(owner, path("addCommonInfoTourist"),
                                  {{"userId", "1"},
                                   {"name", name},
                                   {"usertype", usertype},
                                   {"cardtype", cardtype},
                                   {"cardno", cardno},
                                   {"birthday", birthday}});
        EXPECT_TRUE(succeeded(added)) << name << ": " << answerOf(added);
        return sandboxText(envelope(added)["msg"]);
    }
    // A day as many years before `day` ("yyyy-MM-dd"); a leap day's the day before.
    static std::string yearsBefore(const std::string& day, int years)
    {
        // The month and day are kept and the year is lowered: 2027-03-10 less 12 years is
        // 2015-03-10. A leap day moves to the 28th because the earlier year may have no 29th:
        // 2028-02-29 less 5 years is 2023-02-28.
        return std::to_string(std::stoi(day.substr(0, 4)) - years) +
               (day.substr(4) == "-02-29" ? "-02-28" : day.substr(4));
    }

    Caller owner;
};

// The cases run in order against one server, and the last one follows the save that puts a card of
// 1990-05-12 on the profile. The stored records are read afterwards, since a refusal text alone
// would not show that nothing was written.
TEST_F(SandboxPricesTest, AnIdentityCardsHolderIsAsOldAsItsNumberOnEverySaveAndInThePrice)
{
    // Each save of a birth date beside an identity card number (insured persons "01", travellers "1",
    // the profile "01"): one that the number does not hold is refused, the one it holds is kept.
    struct Case {
        const char* name;
        std::string path;
        httplib::Params params;
        std::string refusal; // "" when kept
    };
    // The seventh to fourteenth digits of the number are the birth date: 110101 19900307 1233
    // holds 1990-03-07. So 2012-01-01 is refused for this person and 1990-03-07 is kept.
    const auto person = [](const std::string& birthDate) {
        return httplib::Params{{"userid", "1"},   {"policyUserId", "301"},         {"name", "张伟"},
                               {"docType", "01"}, {"docNo", "110101199003071233"}, {"birthDate", birthDate}};
    };
    const auto traveller = [](const std::string& birthday) {
        return httplib::Params{{"Id", "101"},
                               {"name", "王小明"},
                               {"usertype", "1"},
                               {"cardtype", "1"},
                               {"cardno", "110105199003071239"},
                               {"birthday", birthday}};
    };
    // This request carries no birth date, so the number is compared with the one on the profile.
    // 110105199005120014 holds 1990-05-12 and is kept, while 110101199003071233 holds 1990-03-07
    // and is refused.
    const auto card = [](const std::string& number) {
        return httplib::Params{
            {"userId", "1"}, {"name", "王小明"}, {"credentialsNo", number}, {"credentialsType", "01"}};
    };
    // The two numbers for 张小明 differ in the last digit, which is the check digit.
    // 110105201501011239 is well formed and fails on its date, 2015 against 2016.
    // 110105201501011230 has the matching date but a wrong check digit, so it is refused for its
    // format.
    const std::vector<Case> cases = {
        {"an insured person made younger", path("updatePolicyUser"), person("2012-01-01"), "出生日期与证件号码不符"},
        {"an insured person at the number's date", path("updatePolicyUser"), person("1990-03-07"), ""},
        {"a new insured person of another date",
         path("addPolicyUserTegether"),
         {{"userid", "1"},
          {"name", "张小明"},
          {"docType", "01"},
          {"docNo", "110105201501011239"},
          {"birthDate", "2016-01-01"}},
         "出生日期与证件号码不符"},
        {"a new insured person whose number is none",
         path("addPolicyUserTegether"),
         {{"userid", "1"},
          {"name", "张小明"},
          {"docType", "01"},
          {"docNo", "110105201501011230"},
          {"birthDate", "2015-01-01"}},
         "证件号码格式不正确"},
        {"a traveller made younger", path("editCommonInfoTourist"), traveller("2012-01-01"), "出生日期与证件号码不符"},
        {"a traveller at the number's date", path("editCommonInfoTourist"), traveller("1990-03-07"), ""},
        // The owner's profile says 1990-05-12.
        {"a card of another birth date", path("updateCredentianlsNo"), card("110101199003071233"),
         "出生日期与证件号码不符"},
        {"a card of the profile's birth date", path("updateCredentianlsNo"), card("110105199005120014"), ""},
        {"the profile's birth date moved off the card",
         path("updateBirthday"),
         {{"userId", "1"}, {"birthday", "2012-01-01"}},
         "出生日期与证件号码不符"},
    };
    for (const auto& c : cases)
        expectAnswer(postAs(owner, c.path, c.params), c.refusal, c.name);
    // The server holds the numbers' dates.
    EXPECT_EQ(insuredPerson("301")["birthDate"], "1990-03-07");
    // The profile still has its own date after the refused change to 2012-01-01, and the refused
    // new person's document is not on record.
    sandbox->withState([](SandboxState& state) {
        EXPECT_EQ(sandboxTravellerOf(state, "1", "101")->value("birthday", ""), "1990-03-07");
        EXPECT_EQ(state.store<AccountStore>().userWithId("1")->value("birthday", ""), "1990-05-12");
        EXPECT_FALSE(state.store<PeopleStore>().hasDocument("1", "110105201501011239"));
    });

    // A record kept before the rule still prices by its number: the adult's premium, not the child's.
    sandbox->withState(
        [](SandboxState& state) { (*state.store<PeopleStore>().person("1", "301"))["birthDate"] = "2012-01-01"; });
    // By the stored 2012-01-01 this person would be a child at 15.79. The refusal names 19.74,
    // which shows that the price was worked out from the 1990 date in the number.
    EXPECT_EQ(answerOf(postAs(owner, path("createLocalOrder"), insuranceOrder("[301]", "15.79"))),
              "保费与所选方案、保险期间和份数不符，应为19.74");
    // The same order with the adult's premium goes through, so the amount was the sole reason for
    // the refusal before.
    const auto adult = postAs(owner, path("createLocalOrder"), insuranceOrder("[301]", "19.74"));
    EXPECT_TRUE(succeeded(adult)) << answerOf(adult);
}

// Each case sends a total that fits one reading of the passenger's age. The answer shows which
// reading the server took, and for accepted orders the stored `usertype` confirms it.
TEST_F(SandboxPricesTest, ATicketsTypeFollowsTheBirthDateOnTheFlightsDay)
{
    const json flight = scheduledFlight();
    const long adult = adultTotal(flight, "Y");
    const long child = childTotal(flight);
    // If the two totals were equal, the amounts below could not tell an adult's ticket from a
    // child's.
    ASSERT_GT(adult, child);

    // An adult retyped as a child is still an adult.
    const auto retyped = postAs(owner, path("editCommonInfoTourist"),
                                {{"Id", "101"},
                                 {"name", "王小明"},
                                 {"usertype", "0"},
                                 {"cardtype", "1"},
                                 {"cardno", "110105199003071239"},
                                 {"birthday", "1990-03-07"}});
    ASSERT_TRUE(succeeded(retyped)) << answerOf(retyped);
    // A child typed as an adult; one who is eleven today and twelve on the flight's day; a passport
    // holder born five years ago.
    const std::string typedAdult = addTraveller("王小宝", "1", "2", "E10000001", yearsBefore(date, 5));
    // Born exactly twelve years before the flight's day, so the twelfth birthday falls on that day
    // and the adult fare is due although the record says "0". The document is a passport, whose
    // number holds no birth date, so the birthday given here decides.
    const std::string turnsTwelve = addTraveller("王中宝", "0", "2", "E10000002", yearsBefore(date, 12));

    struct Case {
        const char* name;
        httplib::Params order;
        std::string refusal;
        // One character for each passenger, joined in the order of the ids: "10" is an adult
        // followed by a child. It stays empty for refused cases, which the loop leaves before
        // looking for an order.
        const char* usertypes; // of the passengers kept, in order
    };
    const std::vector<Case> cases = {
        {"an adult at the child fare", tripOrder(flight, "Y", "101", child), "订单金额不正确", ""},
        {"an adult retyped as a child, at the adult fare", tripOrder(flight, "Y", "101", adult), "", "1"},
        {"a child typed as an adult, at the adult fare", tripOrder(flight, "Y", typedAdult, adult), "订单金额不正确",
         ""},
        {"a child typed as an adult, with an adult at their fares",
         tripOrder(flight, "Y", "102;" + typedAdult, adult + child), "", "10"},
        {"a child on a seat without child tickets", tripOrder(flight, "B", typedAdult, adultTotal(flight, "B")),
         "本舱位不能添加儿童票", ""},
        {"twelve on the flight's day", tripOrder(flight, "Y", turnsTwelve, adult), "", "1"},
    };
    for (const auto& c : cases) {
        const auto made = postAs(owner, "/flightMessage/addorder", c.order);
        EXPECT_EQ(orderRefusal(made), c.refusal) << c.name;
        if (!c.refusal.empty())
            continue;
        std::string kept;
        const json order = tripOrderWithId(sandboxText(envelope(made)["msg"]));
        for (const auto& passenger : order["flightuser"])
            kept += sandboxText(passenger, "usertype");
        EXPECT_EQ(kept, c.usertypes) << c.name;
    }
}

TEST_F(SandboxPricesTest, APersonCountsOnceInAnOrder)
{
    const json flight = scheduledFlight();
    // The count before the refused orders; comparing it again afterwards shows that none of them
    // was stored, whatever the sample data holds.
    const size_t before =
        sandbox->withState([](SandboxState& state) { return state.store<OrderStore>().all().size(); });
    // The id comes as a number and as text, in both orders, so the repeat has to be seen across
    // JSON types. For two ids 39.48 is the right amount, 2 x 19.74, which leaves the repeat as the
    // reason for refusal.
    for (const char* ids : {"[301,\"301\"]", "[\"301\",301]", "[301,302,301]"})
        EXPECT_EQ(answerOf(postAs(owner, path("createLocalOrder"), insuranceOrder(ids, "39.48"))),
                  "同一被保险人不能重复投保")
            << ids;
    EXPECT_EQ(sandbox->withState([](SandboxState& state) { return state.store<OrderStore>().all().size(); }), before);

    // The traveller 101 kept again as an insured person: one person under two records.
    const auto again = postAs(owner, path("addPolicyUserTegether"),
                              {{"userid", "1"},
                               {"name", "王小明"},
                               {"docType", "01"},
                               {"docNo", "110105199003071239"},
                               {"birthDate", "1990-03-07"}});
    ASSERT_TRUE(succeeded(again)) << answerOf(again);
    // Two different ids with the same identity card number. Comparing ids would miss this repeat;
    // the document has to be compared.
    const std::string alias = "101;" + sandboxText(envelope(again)["msg"]["id"]);
    // `alias.c_str()` gives the braced list a single element type, const char*, and `alias`
    // outlives the loop. The total is that of nine adults, as in the second list. The other two
    // name two passengers, so their amount is wrong as well, yet the answer is about the repeat.
    for (const std::string ids : {"101;101", "101;102;101;101;101;101;101;101;101", alias.c_str()})
        EXPECT_EQ(orderRefusal(postAs(owner, "/flightMessage/addorder",
                                      tripOrder(flight, "Y", ids, 9 * adultTotal(flight, "Y")))),
                  "同一乘机人不能重复预订")
            << ids;
    // A refused order must not keep seats back from later buyers.
    const size_t held = sandbox->withState(
        [&](SandboxState& state) { return state.store<FlightOrderStore>().seatsHeld(date, flight["flightNo"], "Y"); });
    EXPECT_EQ(held, 0u);
}

TEST_F(SandboxPricesTest, AProductNotForSaleIsNeitherOrderedNorPaid)
{
    // Product 21 is marked not for sale; its plan 211 costs 32.90 for an adult over seven days.
    EXPECT_EQ(answerOf(postAs(owner, path("createLocalOrder"), insuranceOrder("[301]", "32.90", "211"))),
              "该产品暂不可购买");
    // An unpaid order of it made before it was withdrawn is not paid either.
    sandbox->withState([](SandboxState& state) {
        // The order is put straight into the store, because ordering plan 211 by request is
        // refused. The payment below offers the same 32.90, so the amount gives no ground for
        // refusal.
        state.store<OrderStore>().add({{"policyNo", "TRXWITHDRAWN"},
                                       {"userId", "1"},
                                       {"state", "0"},
                                       {"status", "0"},
                                       {"price", "32.90"},
                                       {"productId", "21"},
                                       {"productPlanId", "211"},
                                       {"startDate", state.clock().date(1)}});
    });
    EXPECT_EQ(answerOf(postAs(owner, path("doWeChatRequest"),
                              {{"policyNo", "TRXWITHDRAWN"}, {"payType", "0"}, {"price", "32.90"}})),
              "该产品暂不可购买");
    // The refused payment must also leave the order in state "0", as it was added.
    sandbox->withState([](SandboxState& state) {
        EXPECT_EQ(state.store<OrderStore>().find("TRXWITHDRAWN")->value("state", ""), "0");
    });
}

TEST_F(SandboxPricesTest, ATripOrderKeepsTheFlightTheSandboxFlies)
{
    const json flight = scheduledFlight();
    // The passenger and the total are right and the flight details added below are false. The
    // order is expected to go through with the schedule's values in place of the caller's, so such
    // fields are overruled and not refused.
    auto forged = tripOrder(flight, "Y", "101", adultTotal(flight, "Y"));
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{{"dettime", "03:00"},
                                                                                     {"arrtime", "23:59"},
                                                                                     {"depCode", "XXX"},
                                                                                     {"arrCode", "YYY"},
                                                                                     {"airline", "假航空ZZ9999"},
                                                                                     {"timelong", "0分"},
                                                                                     {"orgflight", "别处T9"},
                                                                                     {"dstflight", "别处T8"},
                                                                                     {"policyId", "P-forged"}})
        forged.emplace(key, value);
    const auto made = postAs(owner, "/flightMessage/addorder", forged);
    ASSERT_EQ(orderRefusal(made), "");
    const json order = tripOrderWithId(sandboxText(envelope(made)["msg"]));

    const long departure = whole(flight["depTime"]);
    const long arrival = whole(flight["arriTime"]);
    // The schedule writes a time as a whole number, hours times 100 plus minutes. 905 gives 905 /
    // 100 = 9 and 905 % 100 = 5, so the text is 09:05.
    const auto clock = [](long time) {
        char text[32];
        std::snprintf(text, sizeof text, "%02ld:%02ld", time / 100, time % 100);
        return std::string(text);
    };
    long minutes = (arrival / 100 - departure / 100) * 60 + arrival % 100 - departure % 100;
    // A negative result means that the flight lands on the next day. From 2330 to 115 it is (1 -
    // 23) * 60 + 15 - 30 = -1335, and adding 1440 gives 105 minutes, written 1小时45分.
    minutes += minutes < 0 ? 24 * 60 : 0;
    const std::string number = flight["flightNo"];
    EXPECT_EQ(order["dettime"], clock(departure));
    EXPECT_EQ(order["arrtime"], clock(arrival));
    EXPECT_EQ(order["departuretime"], date + " " + clock(departure));
    EXPECT_EQ(order["orgairport"], flight["orgCity"]);
    EXPECT_EQ(order["dstairport"], flight["dstCity"]);
    // The stored airline text has to end with the flight number; what stands before the number is
    // left open here.
    EXPECT_EQ(sandboxText(order, "airline").substr(sandboxText(order, "airline").size() - number.size()), number);
    EXPECT_NE(order["airline"], "假航空ZZ9999");
    EXPECT_EQ(order["timelong"], std::to_string(minutes / 60) + "小时" + std::to_string(minutes % 60) + "分");
    EXPECT_EQ(sandboxText(order, "orgflight").find("别处"), std::string::npos);
    // The last two bytes of the text are compared with the flight's `orgJetquay`, so that value
    // has to be two bytes long for the check to hold.
    EXPECT_EQ(sandboxText(order, "orgflight").substr(sandboxText(order, "orgflight").size() - 2),
              sandboxText(flight, "orgJetquay"));
    EXPECT_EQ(order["policyid"], flight["seatItems"][0]["policyData"][0]["policyId"]);
}

// The orders build on each other and must stay in this sequence. Of three seats, four are refused
// and two sold, then two more are refused with one left, one is sold, and a last one is refused
// with none left.
TEST_F(SandboxPricesTest, AnOrderTakesNoMoreSeatsThanAreLeft)
{
    // A fare of a flight in the schedule with three seats left, and four adults to fly.
    const auto found = seatClassWithSeatsLeft("3");
    ASSERT_TRUE(found);
    // These names refer into `found`, which therefore has to live until the end of the test.
    const auto& [flight, seat] = *found;
    const long fare = adultTotal(flight, seat);

    EXPECT_EQ(
        orderRefusal(postAs(owner, "/flightMessage/addorder", tripOrder(flight, seat, "101;102;301;303", 4 * fare))),
        "该舱位余票不足");
    EXPECT_EQ(orderRefusal(postAs(owner, "/flightMessage/addorder", tripOrder(flight, seat, "101;102", 2 * fare))), "");
    EXPECT_EQ(orderRefusal(postAs(owner, "/flightMessage/addorder", tripOrder(flight, seat, "301;303", 2 * fare))),
              "该舱位余票不足");
    EXPECT_EQ(orderRefusal(postAs(owner, "/flightMessage/addorder", tripOrder(flight, seat, "303", fare))), "");
    EXPECT_EQ(orderRefusal(postAs(owner, "/flightMessage/addorder", tripOrder(flight, seat, "301", fare))),
              "该舱位余票不足");
    // Two seats and one seat from the accepted orders make 3; the three refused orders add
    // nothing.
    EXPECT_EQ(sandbox->withState([&](SandboxState& state) {
        return state.store<FlightOrderStore>().seatsHeld(date, flight["flightNo"], seat);
    }),
              3u);
}

TEST_F(SandboxPricesTest, AnOrderChangeAnswersAStrangerAsForNothing)
{
    // Takes the first order of user "1" that is in state "0" from the sample data. Without one the
    // result is empty and the test stops at the assertion below, as there would be nothing to try
    // to change.
    const std::string ownersOrder = sandbox->withState([](SandboxState& state) {
        for (const auto& order : state.store<OrderStore>().all())
            if (order["userId"] == "1" && order["state"] == "0")
                return order["policyNo"].get<std::string>();
        return std::string();
    });
    ASSERT_FALSE(ownersOrder.empty());
    const Caller stranger = signedInAs("3");
    const auto change = [&](const std::string& policyNo) {
        return postAs(stranger, "/policy/updateOrder", {{"policyNo", policyNo}, {"userid", "3"}, {"name", "改名"}});
    };
    const auto owners = change(ownersOrder);
    const auto missing = change("TRX00000000000000");
    // Both replies must have arrived before their bodies are read.
    ASSERT_TRUE(owners && missing);
    // The bodies are compared whole, so that a stranger cannot tell from any part of the reply
    // whether an order number exists.
    EXPECT_EQ(owners->body, missing->body);
    EXPECT_EQ(answerOf(owners), "订单不存在");
    sandbox->withState([&](SandboxState& state) {
        // The reply does not show whether the change was made, so the name is read from the store.
        EXPECT_NE(state.store<OrderStore>().find(ownersOrder)->value("name", ""), "改名");
    });
}

} // namespace

namespace {

// A number that is an identity card's is priced by the birth date it holds whatever type it is
// labelled, and each certificate type's number has that type's format.
TEST_F(SandboxPricesTest, AnIdentityCardNumberIsPricedByItsDateWhateverItsLabel)
{
    // An adult's identity card number (born 1985-06-12) labelled as other certificates, with a child's
    // birth date: no save keeps it.
    const std::string adultCard = "11010519850612123X";
    struct Case {
        const char* name;
        std::string path;
        httplib::Params params;
        std::string refusal; // "" when kept
    };
    // Insured persons and travellers use different codes for a passport, "03" here and "2" for
    // `traveller`; "11" is the permit in both.
    const auto insured = [](const std::string& docType, const std::string& docNo, const std::string& birthDate) {
        return httplib::Params{
            {"userid", "1"}, {"name", "钱小明"}, {"docType", docType}, {"docNo", docNo}, {"birthDate", birthDate}};
    };
    const auto traveller = [](const std::string& cardtype, const std::string& cardno, const std::string& birthday) {
        return httplib::Params{{"userId", "1"},        {"name", "钱小明"}, {"usertype", "1"},
                               {"cardtype", cardtype}, {"cardno", cardno}, {"birthday", birthday}};
    };
    // The identity card number fails here on the format of the type it is labelled with, before
    // its date could matter. Real passport and permit numbers with the same birth date,
    // 2018-06-01, are kept, so the date itself is not what is refused.
    const std::vector<Case> cases = {
        {"an identity card as a passport", path("addPolicyUserTegether"), insured("03", adultCard, "2018-06-01"),
         "证件号码格式不正确"},
        {"an identity card as a permit", path("addPolicyUserTegether"), insured("11", adultCard, "2018-06-01"),
         "证件号码格式不正确"},
        {"a certificate of no known type", path("addPolicyUserTegether"), insured("99", "E10000009", "2018-06-01"),
         "证件类型有误"},
        {"a passport of no passport's format", path("addPolicyUserTegether"), insured("03", "ABC", "2018-06-01"),
         "证件号码格式不正确"},
        {"a permit of no permit's format", path("addPolicyUserTegether"), insured("11", "H123", "2018-06-01"),
         "证件号码格式不正确"},
        {"a passport", path("addPolicyUserTegether"), insured("03", "E10000003", "2018-06-01"), ""},
        {"a permit", path("addPolicyUserTegether"), insured("11", "H1000000011", "2018-06-01"), ""},
        {"a traveller's identity card as a passport", path("addCommonInfoTourist"),
         traveller("2", adultCard, "2018-06-01"), "证件号码格式不正确"},
        {"a traveller's permit of no permit's format", path("addCommonInfoTourist"),
         traveller("11", "M12", "2018-06-01"), "证件号码格式不正确"},
        {"a traveller's permit", path("addCommonInfoTourist"), traveller("11", "M10000011", "2018-06-01"), ""},
        {"a profile's identity card as a passport",
         path("updateCredentianlsNo"),
         {{"userId", "1"}, {"name", "王小明"}, {"credentialsNo", adultCard}, {"credentialsType", "03"}},
         "证件号码格式不正确"},
    };
    for (const auto& c : cases)
        expectAnswer(postAs(owner, c.path, c.params), c.refusal, c.name);

    // One kept before these rules is priced as the adult the number says: the adult's premium (19.74,
    // not the child's 15.79) and the adult's fare.
    const std::string id = sandbox->withState([&](SandboxState& state) {
        // `addPerson` writes to the store directly, which lets in the mismatch that the requests
        // above refuse. The record it returns supplies the id for the orders below.
        return sandboxText(
            state.store<PeopleStore>().addPerson(
                "1", {{"name", "钱小明"}, {"docType", "03"}, {"docNo", adultCard}, {"birthDate", "2018-06-01"}}),
            "id");
    });
    EXPECT_EQ(answerOf(postAs(owner, path("createLocalOrder"), insuranceOrder("[" + id + "]", "15.79"))),
              "保费与所选方案、保险期间和份数不符，应为19.74");
    const json flight = scheduledFlight();
    // A ticket order accepts an insured person's id as a passenger too, so the same record is
    // priced a second time, now by fare. The child's total is refused.
    EXPECT_EQ(orderRefusal(postAs(owner, "/flightMessage/addorder", tripOrder(flight, "Y", id, childTotal(flight)))),
              "订单金额不正确");
    const auto adult = postAs(owner, "/flightMessage/addorder", tripOrder(flight, "Y", id, adultTotal(flight, "Y")));
    ASSERT_EQ(orderRefusal(adult), "");
    // The stored passenger type has to agree with the price paid: "1", an adult, despite the birth
    // date of 2018 on the record.
    EXPECT_EQ(tripOrderWithId(sandboxText(envelope(adult)["msg"]))["flightuser"][0]["usertype"], "1");
}

} // namespace
