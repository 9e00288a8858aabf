/*
 * Calls UserInfoCore directly, with no screen in between, and checks both ends of the exchange:
 * the parameters that reached the sandbox server and the outcome the callback received. answerInto
 * builds the callback, which fills a ProfileAnswer; await or loadProfile waits for its done flag
 * before the test reads the rest. SetUp signs in user 1, and a test that needs another user signs
 * in again. Tests of malformed or unusual replies set the server's answer with answerWith before
 * they make the call.
 */
#include "SandboxFixture.h"

#include "PushKit.h"
#include "net/AFNetworkCore.h"
#include "usercenter/UserInfoCore.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// What one call of the profile service answered.
struct ProfileAnswer {
    // Turns true on a failure as well as on a success, so a wait on it ends either way and the
    // other two fields then tell which it was.
    bool done = false;
    bool succeeded = false;
    std::string failure;
};

class ProfileServiceTest : public SandboxFixture {
protected:
    void SetUp() override
    {
        SandboxFixture::SetUp();
        signIn("1", "1");
    }
    // Records the outcome in `answer`, and the value in `value` when given.
    template <class T = Done> ServiceAnswer<T> answerInto(ProfileAnswer& answer, std::optional<T>* value = nullptr)
    {
        // The callback keeps a reference to `answer` and the bare pointer `value`, so both must
        // stay alive until the reply has come.
        return [&answer, value](const Expected<T>& reply) {
            answer = {true, reply.has_value(), reply ? std::string() : reply.error().localizedDescription};
            // A failed reply leaves `*value` untouched, so an optional that started empty stays
            // empty.
            if (reply && value)
                *value = *reply;
        };
    }
    void await(const ProfileAnswer& answer)
    {
        // The assertion leaves only this helper: after a timeout the test is marked failed, but it
        // runs on with `answer` still at its defaults.
        ASSERT_TRUE(waitFor([&] { return answer.done; }));
    }

    // The profile of `userId`, or the failure's text.
    std::optional<TouristModel> loadProfile(const std::string& userId, std::optional<UserRole> role,
                                            std::string* failure = nullptr)
    {
        ProfileAnswer answer;
        std::optional<TouristModel> loaded;
        UserInfoCore::requestUserInfoWithUserId(userId, role, answerInto(answer, &loaded));
        // The result of the wait is dropped. After a timeout the profile and the failure text are
        // both empty, so callers must check one of them.
        waitFor([&] { return answer.done; });
        if (failure)
            *failure = answer.failure;
        return loaded;
    }
};

TEST_F(ProfileServiceTest, EachSavingCallSendsItsParametersAndSucceeds)
{
    struct Case {
        const char* path;
        std::function<void(UserInfoCore::DoneBlock)> call;
        nlohmann::json parameters;
    };
    // The sandbox's state carries over from one case to the next, so the order matters where a
    // call changes what the user has stored.
    const std::vector<Case> cases = {
        {"/user/uploadDetail",
         [](auto done) { UserInfoCore::uploadDetailWithUserId("1", UserRole::PersonalTraveller, "小王", 1, done); },
         {{"userId", "1"}, {"type", "1"}, {"content", "小王"}, {"paramType", "1"}}},
        {"/user/updateBirthday",
         [](auto done) {
             UserInfoCore::updateBirthdayWithUserId("1", "1991-02-03", UserRole::PersonalTraveller, done);
         },
         {{"userId", "1"}, {"type", "1"}, {"birthday", "1991-02-03"}}},
        {"/user/updateCredentianlsNo",
         [](auto done) {
             // This call needs a user with no certificate yet. User 1 starts without one, while
             // the same call for user 2 is refused in RefusalsCarryTheServersText. The arguments
             // "123456" and "13900000000" appear nowhere in the expected parameters, so sending
             // them would fail the case.
             UserInfoCore::updateCredentianlsNoWithUserId("1", UserRole::PersonalTraveller, "123456", "13900000000",
                                                          "王小明", "E12345678", "03", done);
         },
         {{"userId", "1"},
          {"type", "1"},
          {"credentialsNo", "E12345678"},
          {"credentialsType", "03"},
          {"name", "王小明"}}},
        {"/user/updateCredentianlsNoNew",
         [](auto done) { UserInfoCore::reviseCredentianlsNoNewWithUserId("1", "王小明", "H12345678", "11", done); },
         {{"userId", "1"}, {"credentialsNo", "H12345678"}, {"credentialsType", "11"}, {"name", "王小明"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ProfileAnswer answer;
        c.call(answerInto(answer));
        await(answer);
        EXPECT_TRUE(answer.succeeded) << answer.failure;
        // Compares the whole object: a missing or an extra key fails, and so does a number in
        // place of text, since the role and the parameter type travel as "1", not 1.
        EXPECT_EQ(lastParameters(c.path), c.parameters);
        EXPECT_TRUE(lastRequest(c.path)->signatureValid);
    }
}

TEST_F(ProfileServiceTest, TelephoneAndEmailCallsVerifyWithTheSentCodes)
{
    // The bound number's code, then a new number's code.
    sandbox->withState([](SandboxState& state) {
        state.store<AccountStore>().issueCode("13800138001");
        state.store<AccountStore>().issueCode("13911112222");
        state.store<AccountStore>().issueCode("wang@travonix.test");
    });
    ProfileAnswer wrong;
    UserInfoCore::sendOldTelephoneWithPhone("13800138001", "999999x", answerInto(wrong));
    await(wrong);
    EXPECT_FALSE(wrong.succeeded);
    EXPECT_FALSE(wrong.failure.empty());
    EXPECT_EQ(lastParameters("/user/verifyOldTelephone"),
              (nlohmann::json{{"code", "999999x"}, {"telephone", "13800138001"}}));

    ProfileAnswer old;
    // The refused attempt above does not use up the issued code, which still verifies here.
    UserInfoCore::sendOldTelephoneWithPhone("13800138001", sentCode("13800138001"), answerInto(old));
    await(old);
    EXPECT_TRUE(old.succeeded) << old.failure;

    ProfileAnswer fresh;
    UserInfoCore::updateTelephoneWithUserId("1", UserRole::PersonalTraveller, sentCode("13911112222"), "13911112222",
                                            answerInto(fresh));
    await(fresh);
    EXPECT_TRUE(fresh.succeeded) << fresh.failure;
    EXPECT_EQ(lastParameters("/user/updateTelephone")["telephone"], "13911112222");
    // Four parameters and no more: an added field fails here, although the telephone is the one
    // value compared.
    EXPECT_EQ(lastParameters("/user/updateTelephone").size(), 4u);

    ProfileAnswer email;
    UserInfoCore::updateEmailWithUserId("1", UserRole::PersonalTraveller, sentCode("wang@travonix.test"),
                                        "wang@travonix.test", UserInfoCore::EmailBinding::First, answerInto(email));
    await(email);
    EXPECT_TRUE(email.succeeded) << email.failure;
    EXPECT_EQ(lastParameters("/user/updateEmail")["flag"], "1");
    // Reads the profile back through the server, which shows that the new number was stored and
    // not merely accepted.
    EXPECT_EQ(loadProfile("1", UserRole::PersonalTraveller)->telephone, "13911112222");

    ProfileAnswer oldEmail;
    UserInfoCore::sendOldEmailCodeWithEmail("wang@travonix.test", "123", answerInto(oldEmail));
    await(oldEmail);
    EXPECT_FALSE(oldEmail.succeeded);
    EXPECT_EQ(lastParameters("/user/verifyOldEmailCode"),
              (nlohmann::json{{"code", "123"}, {"email", "wang@travonix.test"}}));
}

TEST_F(ProfileServiceTest, RefusalsCarryTheServersText)
{
    ProfileAnswer blank;
    // Two spaces count as no nickname at all.
    UserInfoCore::uploadDetailWithUserId("1", UserRole::PersonalTraveller, "  ", UserInfoCore::kNickname,
                                         answerInto(blank));
    await(blank);
    EXPECT_EQ(blank.failure, "昵称不能为空");

    ProfileAnswer avatar;
    // For an avatar the content is the path of a picture, and a path with no picture behind it is
    // refused.
    UserInfoCore::uploadDetailWithUserId("1", UserRole::PersonalTraveller, "upload/none.jpg", UserInfoCore::kAvatar,
                                         answerInto(avatar));
    await(avatar);
    EXPECT_EQ(avatar.failure, "图片不存在,请重新上传");

    // User 2 already has a certificate, so binding a first one must be refused.
    signIn("2", "2");
    ProfileAnswer bound;
    UserInfoCore::updateCredentianlsNoWithUserId("2", UserRole::TourGuide, "", "", "李娜", "110101198611030027", "01",
                                                 answerInto(bound));
    await(bound);
    EXPECT_EQ(bound.failure, "已绑定证件,请修改");
}

TEST_F(ProfileServiceTest, UserInformationBuildsTheRecordAndSetsThePushAlias)
{
    // PushKit is shared by the whole process, so an alias left from earlier is cleared before the
    // one expected below is set.
    PushKit::shared().reset();
    signIn("3", "3");
    const auto company = loadProfile("3", UserRole::Company);
    ASSERT_TRUE(company);
    EXPECT_EQ(lastParameters("/user/getUserInfo"), (nlohmann::json{{"userId", "3"}, {"type", "3"}}));
    // The parts of the address are joined with no separator, and equal neighbours are kept: 北京市
    // stands twice, as province and as city.
    EXPECT_EQ(company->detailAddress, "北京市北京市朝阳区建国路88号");
    EXPECT_EQ(PushKit::shared().alias(), "3");
    signIn("1", "1");
    const auto traveller = loadProfile("1", UserRole::PersonalTraveller);
    ASSERT_TRUE(traveller);
    EXPECT_EQ(traveller->detailAddress, "");
    EXPECT_EQ(traveller->nickname, "旅行者小王");
    EXPECT_EQ(lastParameters("/user/getUserInfo")["type"], "1");
    // A stored role the device does not know is asked for as no role.
    EXPECT_TRUE(loadProfile("1", std::nullopt));
    EXPECT_EQ(lastParameters("/user/getUserInfo")["type"], "0");
}

TEST_F(ProfileServiceTest, UserInformationWithoutAUserRecordFails)
{
    struct Case {
        const char* body;
        bool record;
    };
    // What decides is a `msg` with an `id`, not the result code. The third body has code "0" and a
    // nickname but no id, and fails; the last has code "1" and still gives a record, whose address
    // is 浙江省 and 杭州市 joined.
    const Case cases[] = {
        {"not json", false},
        {R"({"resultCode":"0","resultMsg":"成功"})", false},
        {R"({"resultCode":"0","msg":{"nickname":"无名"}})", false},
        {R"({"resultCode":"1","resultMsg":"x","msg":{"id":"7","province":"浙江省","city":"杭州市"}})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        answerWith(c.body);
        std::string failure;
        const auto model = loadProfile("7", UserRole::PersonalTraveller, &failure);
        EXPECT_EQ(model.has_value(), c.record);
        if (model)
            EXPECT_EQ(model->detailAddress, "浙江省杭州市");
        else
            EXPECT_FALSE(failure.empty());
    }
}

TEST_F(ProfileServiceTest, AReplyHeaderCodeFailsWithItsMeaning)
{
    // The body alone would pass as a success, so the failure can come only from the header, whose
    // first field, 1003, is the code looked up below.
    answerWith(R"({"resultCode":"0"})", "1003/0/x/y/1");
    ProfileAnswer answer;
    UserInfoCore::uploadDetailWithUserId("1", UserRole::PersonalTraveller, "a", 1, answerInto(answer));
    await(answer);
    EXPECT_FALSE(answer.succeeded);
    // Falls back to the general text when the code has no meaning of its own, as the service is
    // expected to do.
    EXPECT_EQ(answer.failure, AFNetworkCore::resCodeMeaning(1003).value_or("请求失败"));
}

TEST_F(ProfileServiceTest, CertificateQueryAnswersARecordOrAnEmptyList)
{
    for (const auto& [userId, count] : std::vector<std::pair<std::string, size_t>>{{"2", 1}, {"1", 0}}) {
        SCOPED_TRACE(userId);
        // The sample users have equal ids and roles, so one string serves for both.
        signIn(userId, userId);
        ProfileAnswer answer;
        std::optional<std::vector<CertificateModel>> found;
        UserInfoCore::queryCredentianlsNoWithUserId(userId, answerInto(answer, &found));
        await(answer);
        EXPECT_TRUE(answer.succeeded) << answer.failure;
        // A missing list becomes an empty one here. For user 1, who expects no records, it is the
        // check of `succeeded` above that tells an empty answer from none.
        const auto records = found.value_or(std::vector<CertificateModel>{});
        ASSERT_EQ(records.size(), count);
        EXPECT_EQ(lastParameters("/user/queryCredentianlsNo"), (nlohmann::json{{"userId", userId}}));
        if (count) {
            EXPECT_EQ(records[0], (CertificateModel{"李娜", "01", "110101198611030027"}));
        }
    }
}

TEST_F(ProfileServiceTest, HeaderFiguresAreAskedWithTheLowerCaseKey)
{
    std::optional<UserInfoCore::ProductsAndIndex> figures;
    ProfileAnswer answer;
    UserInfoCore::getProductsAndHappyIndexWithUserId("1", answerInto(answer, &figures));
    await(answer);
    EXPECT_EQ(lastParameters("/user/getProductsAndHappyIndex"), (nlohmann::json{{"userid", "1"}}));
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->productNames, (std::vector<std::string>{"境外旅游险", "国内自驾险"}));
    EXPECT_EQ(figures->happyIndex, "86");

    // Splitting at the commas keeps the empty name in the middle, giving three entries, and the
    // index comes as the number 72 but is handed on as text.
    answerWith(R"({"resultCode":"0","msg":{"productNames":"甲,,乙","happinessindex":72}})");
    // Without this reset `done` would still be true from the previous call, and await would return
    // at once with the old outcome.
    answer = {};
    figures.reset();
    UserInfoCore::getProductsAndHappyIndexWithUserId("1", answerInto(answer, &figures));
    await(answer);
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->productNames, (std::vector<std::string>{"甲", "", "乙"}));
    EXPECT_EQ(figures->happyIndex, "72");

    // No products: an empty list, not one nameless product.
    answerWith(R"({"resultCode":"0","msg":{"productNames":"","happinessindex":75}})");
    answer = {};
    figures.reset();
    UserInfoCore::getProductsAndHappyIndexWithUserId("1", answerInto(answer, &figures));
    await(answer);
    ASSERT_TRUE(figures);
    EXPECT_TRUE(figures->productNames.empty());
}

} // namespace
