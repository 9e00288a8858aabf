// The points, record, gold and team services against the sandbox and small stubs, over HTTP.
#include "SandboxFixture.h"

#include "AccountStore.h"
#include "NSError.h"
#include "RecordStore.h"
#include "SandboxState.h"
#include "rewards/IntegralCore.h"
#include "rewards/MyTeamAndGoldCore.h"
#include "rewards/MyWallteCore.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// What one call answered: its success value or its failure, and how many blocks ran.
template <class T> struct Answer {
    std::optional<T> value;
    std::optional<NSError> error;
    int blocks = 0;
};

// Drives the reward services over HTTP against the sandbox. Each helper makes one service call
// through ask and returns its Answer. The helpers that act for a user sign that user in first. The
// tests then check the decoded reply, the parameters the request carried, or both. Where the
// sandbox has no fitting data, answerWith supplies the reply body.
class RewardServicesTest : public SandboxFixture {
protected:
    // Turns a callback service into a plain return value. T is the success type and has to be
    // named by the caller, because it cannot be deduced from the generic lambda that is passed in.
    // The block stores the reply as either value or error, so a test can tell an empty success
    // from a failure.
    template <class T, class Call> Answer<T> ask(Call call)
    {
        Answer<T> answer;
        call([&](const Expected<T>& reply) {
            if (reply)
                answer.value = *reply;
            else
                answer.error = reply.error();
            // Counted after the reply is stored, so the wait below cannot end on an answer that
            // has neither value nor error.
            ++answer.blocks;
        });
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so does
        // not compile in a function that returns one.
        EXPECT_TRUE(waitFor([&] { return answer.blocks > 0; }));
        // Gives a second run of the block time to happen. Without this pause the count below would
        // be read right after the first run, and a service that answers twice could pass.
        letRepliesArrive();
        EXPECT_EQ(answer.blocks, 1);
        return answer;
    }

    Answer<std::vector<IntegralModel>> goods()
    {
        return ask<std::vector<IntegralModel>>([](auto done) { IntegralCore::getIntegralProductWithType("0", done); });
    }
    Answer<std::vector<IntegralRuleModel>> rules()
    {
        return ask<std::vector<IntegralRuleModel>>([](auto done) { IntegralCore::getIntegralRuleSuccess(done); });
    }
    Answer<std::string> points(const std::string& userId)
    {
        signIn(userId, "2"); // the caller acts for that user only with its session
        return ask<std::string>([&](auto done) { IntegralCore::getUserAvailIntergralWithUserId(userId, done); });
    }
    // The name, address and count are fixed here, and the exchange test looks for the same three
    // values in the request. Change them in both places.
    Answer<Done> exchange(const std::string& goodsId, const std::string& userId)
    {
        signIn(userId, "2"); // the caller acts for that user only with its session
        return ask<Done>([&](auto done) {
            IntegralCore::exchangeIntegralToGoods(goodsId, userId, "李娜", "建国路88号", "1", done);
        });
    }
    // The type is passed as a number but travels as text: 0 arrives in the request as "0".
    Answer<std::vector<RecordsModel>> wallet(const std::string& userId, int type)
    {
        signIn(userId, "2"); // the caller acts for that user only with its session
        return ask<std::vector<RecordsModel>>(
            [&](auto done) { MyWallteCore::getUserRecodeByTransactionTypeWithUserId(userId, type, done); });
    }
    Answer<std::vector<IntegralRecordModel>> pointRecords(const std::string& userId)
    {
        signIn(userId, "2"); // the caller acts for that user only with its session
        return ask<std::vector<IntegralRecordModel>>(
            [&](auto done) { MyWallteCore::getIntegralDetailedWithUserId(userId, done); });
    }
    Answer<std::vector<MyTeamModel>> team(const std::string& userId)
    {
        signIn(userId, "2"); // the caller acts for that user only with its session
        return ask<std::vector<MyTeamModel>>(
            [&](auto done) { MyTeamAndGoldCore::getMyteamListWithUserId(userId, done); });
    }
    Answer<GoldFigures> gold(const std::string& userId, const std::string& type)
    {
        signIn(userId, "2"); // the caller acts for that user only with its session
        return ask<GoldFigures>([&](auto done) { MyTeamAndGoldCore::getMyGoldDataWithUserId(userId, type, done); });
    }
    Answer<ShareLinks> shareLink(const std::string& userId)
    {
        signIn(userId, "2"); // the caller acts for that user only with its session
        return ask<ShareLinks>([&](auto done) { MyTeamAndGoldCore::getShareUrlWithUserId(userId, done); });
    }

    // Asks for the goods anew on each call, so a stock figure read after an exchange reflects it.
    // The result is -1 when the goods are not listed or the call failed, which cannot be mistaken
    // for a stock of 0.
    long long stockOf(const std::string& goodsId)
    {
        // value_or gives back a vector by value, and the loop keeps that vector alive. Looping
        // over the optional's content directly would leave a reference into a destroyed Answer.
        for (const auto& item : goods().value.value_or(std::vector<IntegralModel>{}))
            if (item.goodsid == goodsId)
                return item.stock;
        return -1;
    }
};

TEST_F(RewardServicesTest, GoodsComeInServerOrderWithBothHeaders)
{
    const auto answer = goods();
    ASSERT_TRUE(answer.value);
    // Fatal, because the lines below index into the list up to position 3.
    ASSERT_EQ(answer.value->size(), 7u);
    EXPECT_EQ((*answer.value)[0].goodsid, "G01");
    EXPECT_EQ((*answer.value)[0].goodsname, "旅行颈枕");
    EXPECT_EQ((*answer.value)[0].consumptionintegral, 300);
    EXPECT_EQ((*answer.value)[3].stock, 0);
    // The whole parameter object is compared, so an additional parameter fails this as much as a
    // missing one.
    EXPECT_EQ(lastParameters("/integral/getIntegraProduct"), (nlohmann::json{{"type", "0"}}));
    const auto record = lastRequest("/integral/getIntegraProduct");
    ASSERT_TRUE(record);
    // Checks that both headers were sent, not what they hold.
    EXPECT_EQ(record->headers.count("x-travonix-req"), 1u);
    EXPECT_EQ(record->headers.count("x-travonix-sec"), 1u);
}

TEST_F(RewardServicesTest, GoodsPayloadShapes)
{
    struct Case {
        const char* body;
        std::vector<std::string> ids;
    };
    // The goods reader is lenient about shape. A single object counts as a list of one, nested
    // arrays are flattened in order, and elements that are no objects are skipped:
    // [[A],[[B]],7,"x"] gives A, B. An empty, absent or null msg is a success with no goods.
    const Case cases[] = {
        {R"({"resultCode":"0","msg":{"id":"A","stock":3}})", {"A"}},
        {R"({"resultCode":"0","msg":[{"id":"A"},{"id":"B"},{"id":"C"}]})", {"A", "B", "C"}},
        {R"({"resultCode":"0","msg":[[{"id":"A"}],[[{"id":"B"}]],7,"x"]})", {"A", "B"}},
        {R"({"resultCode":"0","msg":[]})", {}},
        {R"({"resultCode":"0"})", {}},
        {R"({"resultCode":"0","msg":null})", {}},
    };
    for (const auto& c : cases) {
        answerWith(c.body);
        const auto answer = goods();
        ASSERT_TRUE(answer.value) << c.body;
        std::vector<std::string> ids;
        // Goods without an id enter the list as an empty text, so they still show up in the
        // comparison instead of vanishing.
        for (const auto& item : *answer.value)
            ids.push_back(item.goodsid.value_or(""));
        EXPECT_EQ(ids, c.ids) << c.body;
    }
    // Figures the server leaves out read as 0 and do not cost the goods their place in the list.
    answerWith(R"({"resultCode":"0","msg":{"id":"A","goodsname":"伞"}})");
    const auto missing = goods();
    ASSERT_TRUE(missing.value);
    EXPECT_EQ((*missing.value)[0].stock, 0);
    EXPECT_EQ((*missing.value)[0].consumptionintegral, 0);
}

TEST_F(RewardServicesTest, ExchangeLowersPointsAndStockOrIsRefusedWithTheServerText)
{
    // The starting figures the later ones follow from: G01 costs 300 points, so 1200 becomes 900,
    // and one piece is taken, so 25 becomes 24.
    ASSERT_EQ(points("2").value, "1200");
    ASSERT_EQ(stockOf("G01"), 25);
    EXPECT_TRUE(exchange("G01", "2").value);
    EXPECT_EQ(lastParameters("/integral/exchangeIntegralToGoods"), (nlohmann::json{{"goodsId", "G01"},
                                                                                   {"userId", "2"},
                                                                                   {"exchangeUser", "李娜"},
                                                                                   {"address", "建国路88号"},
                                                                                   {"exchangeCount", "1"}}));
    EXPECT_EQ(points("2").value, "900");
    EXPECT_EQ(stockOf("G01"), 24);

    // Both refusals come after the successful exchange, with 900 points left. Each carries the
    // server's own text, and the balance read afterwards is still 900, so a refused exchange takes
    // nothing.
    const auto outOfStock = exchange("G04", "2");
    ASSERT_TRUE(outOfStock.error);
    EXPECT_EQ(outOfStock.error->localizedDescription, "库存不足，兑换失败");
    const auto tooDear = exchange("G06", "2");
    ASSERT_TRUE(tooDear.error);
    EXPECT_EQ(tooDear.error->localizedDescription, "积分不足，兑换失败");
    EXPECT_EQ(points("2").value, "900");

    // An exchange needs no msg in the reply: the result code alone makes it a success.
    answerWith(R"({"resultCode":"0"})");
    EXPECT_TRUE(exchange("G01", "2").value);
}

TEST_F(RewardServicesTest, RulesInServerOrderOrNoneWithoutAReadableList)
{
    const auto fromSandbox = rules();
    ASSERT_TRUE(fromSandbox.value);
    ASSERT_EQ(fromSandbox.value->size(), 4u);
    EXPECT_EQ((*fromSandbox.value)[0].sort, "1");
    // A call without parameters sends an empty object, not null.
    EXPECT_EQ(lastParameters("/integral/getIntegralRule"), nlohmann::json::object());

    struct Case {
        const char* body;
        std::vector<std::string> sorts;
    };
    // Rules are read more strictly than goods. One rule without a sort empties the whole list
    // instead of dropping just that rule, and a lone object is not taken as a list of one. Numeric
    // sorts become text and the server's order is kept, so 2 before 1 stays that way. None of
    // these shapes is a failure.
    const Case cases[] = {
        {R"({"resultCode":"0"})", {}},
        {R"({"resultCode":"0","msg":[{"id":1,"ruleitem":"a","sort":2},{"id":2,"ruleitem":"b","sort":1}]})",
         std::vector<std::string>{"2", "1"}},
        {R"({"resultCode":"0","msg":[{"id":1,"ruleitem":"a","sort":2},{"id":2,"ruleitem":"b"}]})", {}},
        {R"({"resultCode":"0","msg":{"id":1,"ruleitem":"a","sort":2}})", std::vector<std::string>{}},
    };
    for (const auto& c : cases) {
        answerWith(c.body);
        const auto answer = rules();
        ASSERT_TRUE(answer.value) << c.body;
        std::vector<std::string> sorts;
        for (const auto& rule : *answer.value)
            sorts.push_back(rule.sort);
        EXPECT_EQ(sorts, c.sorts) << c.body;
    }
}

TEST_F(RewardServicesTest, AvailablePointsAsTextAndAFigureMissingIsAFailure)
{
    EXPECT_EQ(points("1").value, "320");
    EXPECT_EQ(lastParameters("/integral/getIntegralsByUserId"), (nlohmann::json{{"userId", "1"}}));
    // A number is accepted and handed on as text, so 120 becomes "120". With no msg at all the
    // call fails, where the list calls answer with an empty list.
    answerWith(R"({"resultCode":"0","msg":120})");
    EXPECT_EQ(points("1").value, "120");
    answerWith(R"({"resultCode":"0"})");
    EXPECT_TRUE(points("1").error);
}

TEST_F(RewardServicesTest, PointsCallsFailWithOneText)
{
    struct Case {
        const char* body;
        const char* header;
        const char* text;
    };
    // The server's resultMsg is used when there is one, and 请求失败 stands in when there is none. A
    // resultCode of 0 sent as a number counts as a damaged reply, as does a body that is not JSON.
    // In the last row the body reports success, yet the header given with it makes the call fail.
    const Case cases[] = {
        {R"({"resultCode":"7","resultMsg":"商品已下架"})", "", "商品已下架"},
        {R"({"resultCode":"7"})", "", "请求失败"},
        // A code that cannot be read is a damaged reply, as for every service.
        {R"({"resultCode":0,"msg":[]})", "", ServiceError::kBadReplyText},
        {"not json", "", ServiceError::kBadReplyText},
        {R"({"resultCode":"0","msg":[]})", "3/0/x/y/0", "请求失败"},
    };
    for (const auto& c : cases) {
        answerWith(c.body, c.header);
        // The four calls run one after another, left to right, against the same set answer, so the
        // services for goods, rules, points and exchange must all report the same text.
        for (const auto& error : {goods().error, rules().error, points("1").error, exchange("G01", "1").error}) {
            ASSERT_TRUE(error) << c.body;
            EXPECT_EQ(error->localizedDescription, c.text) << c.body;
        }
    }
    // With nothing listening there is no reply to take a text from, so just the presence of an
    // error is checked.
    pointAtClosedPort();
    EXPECT_TRUE(goods().error);
}

TEST_F(RewardServicesTest, WalletRecordsByMonthAndKind)
{
    // The rows the sample orders left, as the sandbox holds them.
    const auto held = [&](WalletKind kind) {
        // The expected months are read from the sandbox's store and not written out, so this test
        // keeps working when the sample orders change.
        return sandbox->withState(
            [&](SandboxState& state) { return state.store<RecordStore>().walletMonths("2", kind); });
    };
    const nlohmann::json paidMonths = held(WalletKind::Payment);
    // Guards the [0] lookups below, and keeps two empty lists from passing as a match.
    ASSERT_FALSE(paidMonths.empty());
    const auto spent = wallet("2", 0);
    ASSERT_TRUE(spent.value);
    ASSERT_EQ(spent.value->size(), paidMonths.size());
    EXPECT_EQ((*spent.value)[0].month, paidMonths[0]["month"]);
    ASSERT_EQ((*spent.value)[0].records.size(), paidMonths[0]["records"].size());
    // The price was parsed on the way in. Turning it back into text has to give what the store
    // holds.
    EXPECT_EQ(Price::text((*spent.value)[0].records[0].payprice), paidMonths[0]["records"][0]["payprice"]);
    EXPECT_EQ(lastParameters("/money/selectByTransactionType"), (nlohmann::json{{"userid", "2"}, {"type", "0"}}));

    const auto refunded = wallet("2", 1);
    ASSERT_TRUE(refunded.value);
    EXPECT_EQ(refunded.value->size(), held(WalletKind::Refund).size());
    EXPECT_EQ(lastParameters("/money/selectByTransactionType"), (nlohmann::json{{"userid", "2"}, {"type", "1"}}));

    // This local hides the points() helper for the rest of the test.
    const auto points = pointRecords("2");
    ASSERT_TRUE(points.value);
    ASSERT_EQ(points.value->size(), 3u);
    // The first month holds records of both directions: the first adds points, the second takes
    // them away.
    EXPECT_TRUE((*points.value)[0].list[0].addsPoints());
    EXPECT_FALSE((*points.value)[0].list[1].addsPoints());
    EXPECT_EQ(lastParameters("/integral/getIntegralDetailed"), (nlohmann::json{{"userId", "2"}}));
}

TEST_F(RewardServicesTest, RecordsWithoutAnyAreAnEmptySuccessAndOtherFailuresFail)
{
    // A user with no orders has no wallet rows.
    const auto none = wallet("4", 0);
    // Having no records is a success with an empty list. A screen can then tell "nothing yet" from
    // "could not load".
    ASSERT_TRUE(none.value);
    EXPECT_TRUE(none.value->empty());
    const auto noPoints = pointRecords("4");
    ASSERT_TRUE(noPoints.value);
    EXPECT_TRUE(noPoints.value->empty());

    answerWith(R"({"resultCode":"5","resultMsg":"查询失败"})");
    // value_or supplies a blank error when the call unexpectedly succeeds, so the test reports a
    // wrong text instead of reading an empty optional.
    EXPECT_EQ(wallet("2", 0).error.value_or(NSError()).localizedDescription, "查询失败");
    answerWith(R"({"resultCode":"0","msg":[]})", "3/0/x/y/0");
    EXPECT_EQ(pointRecords("2").error.value_or(NSError()).localizedDescription, "请求失败");
    pointAtClosedPort();
    EXPECT_TRUE(wallet("2", 1).error);
}

TEST_F(RewardServicesTest, RecordMonthsThatCannotBeReadAreLeftOut)
{
    // Of four months two survive. The record of 2月 has no payprice, and 3月 has no records, so both
    // are left out. The last one stays: an empty record list is readable, and a month without a
    // label is allowed.
    answerWith(R"({"resultCode":"0","msg":[
        {"month":"1月","records":[{"paytime":1,"refoudtime":2,"type":1,"payprice":"3"}]},
        {"month":"2月","records":[{"paytime":1,"type":1}]},
        {"month":"3月"},
        {"records":[]}]})");
    const auto months = wallet("2", 0);
    ASSERT_TRUE(months.value);
    ASSERT_EQ(months.value->size(), 2u);
    EXPECT_EQ((*months.value)[0].month, "1月");
    EXPECT_FALSE((*months.value)[1].month);

    // A single month object is not taken as a list of one, unlike single goods. The call still
    // succeeds, with nothing in it.
    answerWith(R"({"resultCode":"0","msg":{"month":"1月","list":[]}})");
    const auto notAList = pointRecords("2");
    ASSERT_TRUE(notAList.value);
    EXPECT_TRUE(notAList.value->empty());
}

TEST_F(RewardServicesTest, TeamMembersGoldAndRecruitingLink)
{
    const auto members = team("2");
    ASSERT_TRUE(members.value);
    ASSERT_EQ(members.value->size(), 4u);
    EXPECT_EQ((*members.value)[0].name, "王芳");
    EXPECT_EQ((*members.value)[3].docNo, "D-4401-627318");
    EXPECT_EQ(lastParameters("/money/queryUserDownList.do"), (nlohmann::json{{"userid", "2"}}));
    // The fallback holds one member on purpose. If the call failed, the list would not be empty
    // and the check would fail, where an empty fallback would hide the failure.
    EXPECT_TRUE(team("1").value.value_or(std::vector<MyTeamModel>{1}).empty());

    const auto figures = gold("2", "1");
    ASSERT_TRUE(figures.value);
    EXPECT_EQ(figures.value->allmoney, "2500");
    EXPECT_EQ(lastParameters("/money/queryMoney.do"), (nlohmann::json{{"userid", "2"}, {"type", "1"}}));
    // A user without gold gets a failure, not zero figures. The server's code 600 and its text
    // both reach the caller.
    const auto noGold = gold("1", "2");
    ASSERT_TRUE(noGold.error);
    EXPECT_EQ(noGold.error->code, 600);
    EXPECT_EQ(noGold.error->localizedDescription, "暂时没有数据");

    const auto link = shareLink("2");
    ASSERT_TRUE(link.value);
    EXPECT_EQ(link.value->regUrl, "http://travonix.test/register?inviter=2");
    // The picture's address holds the port the sandbox runs on, so it is put together at run time,
    // while the registration link is a fixed text.
    EXPECT_EQ(link.value->imageUrl,
              "http://127.0.0.1:" + std::to_string(sandbox->port()) + "/travonixweb/rewards/recruit-2.png");
}

TEST_F(RewardServicesTest, TeamPayloadShapes)
{
    struct Case {
        const char* body;
        size_t members;
    };
    // Members are read from msg.list, and without that list the team is empty but the call
    // succeeds. Elements that are no objects are dropped, while an empty object still counts as a
    // member: of {"name":"a"}, 7, "x" and {} two remain.
    const Case cases[] = {
        {R"({"resultCode":"0","msg":{}})", 0},
        {R"({"resultCode":"0","msg":{"list":[]}})", 0},
        {R"({"resultCode":"0","msg":{"list":[{"name":"a"},7,"x",{}]}})", 2},
        {R"({"resultCode":"0","msg":[1,2]})", 0},
    };
    for (const auto& c : cases) {
        answerWith(c.body);
        const auto answer = team("2");
        ASSERT_TRUE(answer.value) << c.body;
        EXPECT_EQ(answer.value->size(), c.members) << c.body;
    }
    // The code 600 comes as a number here and the server's text is still passed on, whereas a
    // numeric 0 is treated as a damaged reply by the points calls above.
    answerWith(R"({"resultCode":600,"resultMsg":"暂时没有数据"})");
    EXPECT_EQ(gold("2", "1").error.value_or(NSError()).localizedDescription, "暂时没有数据");
}

// Needs no sandbox or fixture, since the type follows from the role alone.
TEST(RewardGoldType, TourGuidesAskForTypeOneEveryoneElseForTypeTwo)
{
    EXPECT_EQ(MyTeamAndGoldCore::goldTypeForRole("2"), "1");
    // The role is compared exactly. " 2" with a leading space is not trimmed into "2", and a
    // missing role falls to type "2" like the others.
    for (const std::optional<std::string>& role : {std::optional<std::string>("1"), std::optional<std::string>("3"),
                                                   std::optional<std::string>(" 2"), std::optional<std::string>()})
        EXPECT_EQ(MyTeamAndGoldCore::goldTypeForRole(role), "2");
}

} // namespace
