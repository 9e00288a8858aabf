/*
 * Calls the common-information service directly, without a screen, and checks the parameters sent
 * and the way replies are turned into records or errors. The service answers through callbacks, so
 * the helpers wait for the answer and hand it back as an ordinary value: listOf for the two lists,
 * outcome for changes. The tests for changes run whole life cycles against the sandbox, where the
 * id returned by an add is needed for the edit and the delete that follow.
 */
#include "SandboxFixture.h"

#include "usercenter/CommonInfoCore.h"

#include <optional>
#include <string>
#include <vector>

namespace {

class CommonInfoServiceTest : public SandboxFixture {
protected:
    // The base fixture is set up before signing in. User 1 is the default, and a test for another
    // user signs in again, since records are tied to the account.
    void SetUp() override
    {
        SandboxFixture::SetUp();
        signIn("1", "1");
    }
    // Model selects which list is asked for. The result is empty on a failure, whose error is
    // copied to `failure` if the caller passed one. An empty vector, by contrast, is a successful
    // answer without records.
    template <class Model>
    std::optional<std::vector<Model>> listOf(bool travellers, const std::string& userId, NSError* failure = nullptr)
    {
        bool done = false;
        std::optional<std::vector<Model>> found;
        // Writes to this function's locals by reference, so the wait below has to come before the
        // return.
        auto answered = [&](const Expected<std::vector<Model>>& records) {
            if (records)
                found = *records;
            else if (failure)
                *failure = records.error();
            done = true;
        };
        // Decided at compile time: `answered` takes only lists of Model, so the call for the other
        // kind of record must be discarded and not just skipped at run time.
        if constexpr (std::is_same_v<Model, CommonVisitorInfoModel>)
            CommonInfoCore::getCommonInfoTourist(userId, answered);
        else
            CommonInfoCore::getCommonInfoAddress(userId, answered);
        EXPECT_TRUE(waitFor([&] { return done; }));
        (void)travellers;
        return found;
    }
    std::optional<std::vector<CommonVisitorInfoModel>> travellers(const std::string& userId, NSError* failure = nullptr)
    {
        return listOf<CommonVisitorInfoModel>(true, userId, failure);
    }
    std::optional<std::vector<CommonAddressModel>> addresses(const std::string& userId, NSError* failure = nullptr)
    {
        return listOf<CommonAddressModel>(false, userId, failure);
    }
    // Waits for the answer; the failure's text, or nothing on success.
    template <class Call> std::optional<std::string> outcome(Call call)
    {
        bool done = false;
        std::optional<std::string> failure;
        call([&](const auto& reply) {
            if (!reply)
                failure = reply.error().localizedDescription;
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return failure;
    }
};

TEST_F(CommonInfoServiceTest, TravellersAreListedAddedEditedAndDeletedWithTheirOwnKeys)
{
    auto listed = travellers("1");
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 2u);
    // The list of travellers is asked for with "userid", all in small letters, while adding one
    // sends "userId". The keys differ between the calls and must be kept as they are.
    EXPECT_EQ(lastParameters("/commonInfo/getCommonInfoTourist"), (nlohmann::json{{"userid", "1"}}));
    EXPECT_EQ((*listed)[0].addId, "101");
    EXPECT_EQ((*listed)[1].cardname, "护照");

    std::string newId;
    EXPECT_EQ(outcome([&](auto done) {
                  CommonInfoCore::addCommonInfoTourist(
                      "1", {"张三", true, "1", "110105199003071239", "二代身份证", "1990-03-07"},
                      [&, done](const Expected<std::string>& id) {
                          if (id)
                              newId = *id;
                          done(id);
                      });
              }),
              std::nullopt);
    EXPECT_EQ(lastParameters("/commonInfo/addCommonInfoTourist"), (nlohmann::json{{"userId", "1"},
                                                                                  {"name", "张三"},
                                                                                  {"usertype", "1"},
                                                                                  {"cardtype", "1"},
                                                                                  {"cardno", "110105199003071239"},
                                                                                  {"cardname", "二代身份证"},
                                                                                  {"birthday", "1990-03-07"}}));
    EXPECT_FALSE(newId.empty());

    EXPECT_EQ(outcome([&](auto done) {
                  // The false in the record is sent and stored as user type "0", and true as "1",
                  // as the add above shows.
                  CommonInfoCore::EditCommonInfoTourist(newId, {"张三丰", false, "2", "E7654321", "护照", "2015-01-01"},
                                                        done);
              }),
              std::nullopt);
    // The edit names its record by "Id" alone; a small "id" beside it would be a mistake.
    EXPECT_EQ(lastParameters("/commonInfo/editCommonInfoTourist")["Id"], newId);
    EXPECT_FALSE(lastParameters("/commonInfo/editCommonInfoTourist").contains("id"));
    listed = travellers("1");
    ASSERT_EQ(listed->size(), 3u);
    // The added traveller is listed first, before the two that were there, and keeps that place
    // after the edit.
    EXPECT_EQ(listed->front().name, "张三丰");
    EXPECT_EQ(listed->front().usertype, "0");

    EXPECT_EQ(outcome([&](auto done) { CommonInfoCore::deleteCommonInfoTourist(newId, done); }), std::nullopt);
    EXPECT_EQ(lastParameters("/commonInfo/deleteCommonInfoTourist"), (nlohmann::json{{"id", newId}}));
    EXPECT_EQ(travellers("1")->size(), 2u);
    // A second delete of the same id is a failure with the server's text, not a silent success.
    EXPECT_EQ(outcome([&](auto done) { CommonInfoCore::deleteCommonInfoTourist(newId, done); }), "该常用用户不存在");
    // Another user's traveller is neither changed nor deleted.
    signIn("2", "2");
    // Traveller 101 is in user 1's list. For user 2 the answer is the same as for an id that does
    // not exist.
    EXPECT_EQ(outcome([&](auto done) { CommonInfoCore::deleteCommonInfoTourist("101", done); }), "该常用用户不存在");
    EXPECT_EQ(
        outcome([&](auto done) {
            CommonInfoCore::EditCommonInfoTourist("101", {"甲", true, "2", "E1234567", "护照", "1990-01-01"}, done);
        }),
        "该常用用户不存在");
}

TEST_F(CommonInfoServiceTest, AnEmptyListIsAnsweredSixHundred)
{
    NSError failure;
    signIn("2", "2");
    // Here an empty list arrives as a failure, not as an empty vector. isEmptyList lets a caller
    // tell it from a real error, for both travellers and addresses.
    EXPECT_FALSE(travellers("2", &failure));
    EXPECT_TRUE(CommonInfoCore::isEmptyList(failure));
    EXPECT_EQ(failure.localizedDescription, "暂无常用用户");
    signIn("3", "3");
    EXPECT_FALSE(addresses("3", &failure));
    EXPECT_TRUE(CommonInfoCore::isEmptyList(failure));
}

TEST_F(CommonInfoServiceTest, AddressesAreSavedWithEightOrNineParameters)
{
    signIn("2", "2");
    std::string newId;
    // One call serves both purposes: without an id it adds an address, with one it changes that
    // address. In both cases the id from the reply ends up in newId.
    auto save = [&](const std::optional<std::string>& addId) {
        return outcome([&](auto done) {
            CommonInfoCore::EditorAddCommonInfoAddress(
                "2", addId, {"李娜", "北京市", "北京市", "朝阳区", "建国路1号", "", "13800138002"},
                [&, done](const Expected<std::string>& id) {
                    if (id)
                        newId = *id;
                    done(id);
                });
        });
    };
    EXPECT_EQ(save(std::nullopt), std::nullopt);
    auto sent = lastParameters("/commonInfo/editorAddCommonInfoAddress");
    EXPECT_EQ(sent.size(), 8u);
    // For a new address the key is absent altogether and not sent as an empty text, which is why
    // there are eight parameters and not nine.
    EXPECT_FALSE(sent.contains("id"));
    EXPECT_EQ(sent["recipientsName"], "李娜");
    EXPECT_EQ(sent["zipcode"], "");
    ASSERT_FALSE(newId.empty());
    // Copied because the next save overwrites newId. The comparison afterwards shows that a change
    // returns the id it was given.
    const std::string added = newId;

    EXPECT_EQ(save(added), std::nullopt);
    sent = lastParameters("/commonInfo/editorAddCommonInfoAddress");
    EXPECT_EQ(sent.size(), 9u);
    EXPECT_EQ(sent["id"], added);
    EXPECT_EQ(newId, added);

    const auto listed = addresses("2");
    ASSERT_TRUE(listed);
    // Still one address after two saves, so the second changed the record and did not add another.
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ(listed->front().recipientsname, "李娜");
    EXPECT_EQ(listed->front().joinedAddress(), "北京市北京市朝阳区建国路1号");
    EXPECT_EQ(lastParameters("/commonInfo/getCommonInfoAddress"), (nlohmann::json{{"userId", "2"}}));

    EXPECT_EQ(outcome([&](auto done) { CommonInfoCore::deleteCommonAddressInfo(added, done); }), std::nullopt);
    EXPECT_EQ(lastParameters("/commonInfo/deleteCommonAddressInfo"), (nlohmann::json{{"id", added}}));
}

TEST_F(CommonInfoServiceTest, ListRepliesOfEveryShape)
{
    struct Case {
        const char* body;
        std::optional<size_t> count;
    };
    // A single object in place of a list counts as one record, and an empty or missing "msg" as a
    // list of none. The list whose second record has no "addtime" yields nothing at all, not even
    // its first record, and neither does a body that is not JSON.
    const Case cases[] = {
        {R"({"resultCode":"0","msg":{"userid":"1","addtime":1,"id":"5","name":"甲"}})", 1},
        {R"({"resultCode":"0","msg":[]})", 0},
        {R"({"resultCode":"0"})", 0},
        {R"({"resultCode":"0","msg":[{"userid":"1","addtime":1},{"userid":"1"}]})", std::nullopt},
        {"<html>", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        answerWith(c.body);
        NSError failure;
        const auto listed = travellers("1", &failure);
        // Whether there is a list is compared first, and a mismatch ends the test, so the expected
        // count is read only where it exists.
        ASSERT_EQ(listed.has_value(), c.count.has_value());
        if (listed) {
            EXPECT_EQ(listed->size(), *c.count);
        }
    }
}

TEST(CommonAddressModelTest, AnAbsentPartIsWrittenAsNothing)
{
    // The city is never set and the district holds the text "(null)". Both must vanish from the
    // joined address, leaving just the province and the street.
    CommonAddressModel model;
    model.province = "上海市";
    model.area = "(null)";
    model.address = "世纪大道1号";
    EXPECT_EQ(model.joinedAddress(), "上海市世纪大道1号");
}

} // namespace
