// What one user may leave on the server: an order keeps only the fields an order has, every kind of
// record is kept up to a number per user, and uploaded files count against their user's share, the
// pictures they replace released. Over real HTTP, signed as the application signs.
#include "SignedSandboxTest.h"

#include "AccountStore.h"
#include "OrderStore.h"
#include "PeopleStore.h"
#include "SandboxLimits.h"
#include "SandboxText.h"
#include "SandboxUploadRoutes.h"
#include "SandboxUploads.h"

#include "net/UploadFileCore.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

class SandboxSharesTest : public SignedSandboxTest {
protected:
    // Uploads `bytes` as the application's form does, as `caller` (or before sign-in); answers the
    // servlet's text.
    std::string upload(const std::string& bytes, const std::optional<Caller>& caller = std::nullopt)
    {
        const httplib::MultipartFormDataItems form = {{"uploadFile", bytes, "头像1.png", "image/png"}};
        auto result = client().Post("/travonix/UploadServlet", identityOf(caller), form);
        return result ? result->body : std::string("no reply");
    }
    bool isServed(const std::string& stored)
    {
        auto result = client().Get("/travonix/" + stored);
        return result && result->status == 200;
    }

    // A new order of user 1 with these fields besides its own.
    httplib::Params orderOfUserOne(httplib::Params extra = {}) const
    {
        httplib::Params params = {{"startDate", "2030-05-01 00:00:00"},
                                  {"endDate", "2030-05-03 23:59:59"},
                                  {"premium", "9.00"},
                                  {"saleType", "2"},
                                  {"userId", "1"},
                                  {"customType", "1"},
                                  {"name", "王五"},
                                  {"docType", "03"},
                                  {"docNo", "E12345678"},
                                  {"birthDate", "1988-08-08"},
                                  {"productPlanId", "11"},
                                  {"policyUserIdJson", "[\"301\"]"},
                                  {"count", "1"}};
        params.insert(extra.begin(), extra.end());
        return params;
    }
};

TEST_F(SandboxSharesTest, AnOrderKeepsOnlyTheFieldsAnOrderHas)
{
    const Caller owner = signedInAs("1");
    const std::string extra(6500, 'x');
    auto created = postAs(owner, path("createLocalOrder"), orderOfUserOne({{"extra", extra}}));
    ASSERT_TRUE(succeeded(created)) << answerOf(created);
    const std::string policyNo = envelope(created)["msg"].value("policyNo", "");
    ASSERT_FALSE(policyNo.empty());

    auto detail = postAs(owner, "/policy/policyDetial", {{"userId", "1"}, {"policyNo", policyNo}});
    ASSERT_TRUE(succeeded(detail)) << answerOf(detail);
    EXPECT_EQ(detail->body.find("xxxxxxxxxx"), std::string::npos);
    const json order = envelope(detail)["msg"];
    EXPECT_FALSE(order.contains("extra"));
    EXPECT_EQ(sandboxText(order, "name"), "王五");
    EXPECT_EQ(sandboxText(order, "productPlanId"), "11");
    EXPECT_EQ(sandboxText(order, "count"), "1");
}

TEST_F(SandboxSharesTest, AUserKeepsAtMostSoManyRecordsOfEachKind)
{
    const Caller owner = signedInAs("1");
    struct Kind {
        const char* name;
        std::function<httplib::Result(size_t n)> add;
        std::function<size_t()> count;
        std::function<void(SandboxState&, size_t n)> addDirectly; // quicker, where the store is at hand
    };
    const auto listSize = [&](const char* urlKey, const char* userKey) {
        const json reply = envelope(postAs(owner, path(urlKey), {{userKey, "1"}}));
        return reply.contains("msg") && reply["msg"].is_array() ? reply["msg"].size() : 0;
    };
    const std::vector<Kind> kinds = {
        {"orders", [&](size_t) { return postAs(owner, path("createLocalOrder"), orderOfUserOne()); },
         [&] {
             return sandbox->withState([](SandboxState& state) {
                 const auto& all = state.store<OrderStore>().all();
                 return static_cast<size_t>(std::count_if(
                     all.begin(), all.end(), [](const json& order) { return sandboxText(order, "userId") == "1"; }));
             });
         },
         [](SandboxState& state, size_t n) {
             state.store<OrderStore>().add({{"policyNo", "TRXFILL" + std::to_string(n)}, {"userId", "1"}});
         }},
        {"insured persons",
         [&](size_t n) {
             return postAs(owner, path("addPolicyUserTegether"),
                           {{"userid", "1"},
                            {"name", "李四"},
                            {"docType", "03"},
                            {"docNo", "E" + std::to_string(10000000 + n)},
                            {"birthDate", "1990-01-01"},
                            {"appliRelation", "2"},
                            {"phoneNo", ""},
                            {"passportcode", ""}});
         },
         [&] {
             return sandbox->withState([](SandboxState& state) { return state.store<PeopleStore>().personCount("1"); });
         },
         [](SandboxState& state, size_t n) {
             state.store<PeopleStore>().addPerson("1", {{"name", "李四"}, {"docNo", "F" + std::to_string(n)}});
         }},
        {"travellers",
         [&](size_t n) {
             return postAs(owner, path("addCommonInfoTourist"),
                           {{"userId", "1"},
                            {"name", "王小宝"},
                            {"usertype", "1"},
                            {"cardtype", "2"},
                            {"cardno", "E" + std::to_string(10000000 + n)},
                            {"birthday", "1990-03-07"}});
         },
         [&] { return listSize("getCommonInfoTourist", "userid"); }, nullptr},
        {"addresses",
         [&](size_t) {
             return postAs(owner, path("EditorAddCommonInfoAddress"),
                           {{"userId", "1"},
                            {"recipientsName", "王五"},
                            {"province", "广东省"},
                            {"city", "广州市"},
                            {"area", "天河区"},
                            {"address", "天河路 1 号"},
                            {"zipcode", "510000"},
                            {"telephone", "13800138000"}});
         },
         [&] { return listSize("getCommonInfoAddress", "userId"); }, nullptr},
    };
    for (const auto& kind : kinds) {
        // Added one after another up to the cap (sample records count too), then refused with the text.
        const size_t before = kind.count();
        if (kind.addDirectly)
            sandbox->withState([&](SandboxState& state) {
                for (size_t n = before; n + 1 < SandboxLimits::kMostRecordsPerUser; ++n)
                    kind.addDirectly(state, n);
            });
        std::string refusal;
        for (size_t n = 0; n <= SandboxLimits::kMostRecordsPerUser && refusal.empty(); ++n) {
            auto added = kind.add(n);
            if (!succeeded(added))
                refusal = answerOf(added);
        }
        EXPECT_EQ(refusal, SandboxLimits::kTooManyRecordsText) << kind.name;
        EXPECT_EQ(kind.count(), SandboxLimits::kMostRecordsPerUser) << kind.name;
    }
    // Another user still adds their own.
    const Caller other = signedInAs("2");
    auto theirs = postAs(other, path("addCommonInfoTourist"),
                         {{"userId", "2"},
                          {"name", "赵六"},
                          {"usertype", "1"},
                          {"cardtype", "2"},
                          {"cardno", "E20000001"},
                          {"birthday", "1990-03-07"}});
    EXPECT_TRUE(succeeded(theirs)) << answerOf(theirs);
}

} // namespace

namespace {

TEST_F(SandboxSharesTest, UploadsCountAgainstTheirUsersShareAndReplacedPicturesAreReleased)
{
    const Caller user = signedInAs("1");
    const auto setPicture = [&](const char* paramType, const std::string& stored, const Caller& as) {
        return postAs(as, path("uploadDetail"), {{"userId", as.userId}, {"paramType", paramType}, {"content", stored}});
    };
    const std::string full(SandboxUploads::kMaxFileBytes, 'p');
    // One file over the most a file may be, in a body within what an upload may state: refused with
    // its reason once its part is in, and kept nowhere.
    const auto over = nlohmann::json::parse(upload(full + "p", user), nullptr, false);
    EXPECT_EQ(over, (json{{"resultCode", "413"}, {"resultMsg", SandboxUploadRoutes::tooLargeText()}}));

    // An avatar and a background in use, and one more waiting: the user's share is full.
    const std::string avatar = upload(full, user);
    const std::string background = upload(full, user);
    ASSERT_EQ(avatar.rfind("upload/", 0), 0u) << avatar;
    ASSERT_EQ(background.rfind("upload/", 0), 0u) << background;
    ASSERT_TRUE(succeeded(setPicture("3", avatar, user)));
    ASSERT_TRUE(succeeded(setPicture("4", background, user)));
    const std::string next = upload(full, user);
    ASSERT_EQ(next.rfind("upload/", 0), 0u) << next;
    EXPECT_EQ(upload("more", user), UploadFileCore::kUploadFailedText) << "a full share takes no more";

    // Others upload meanwhile, signed in or not.
    const Caller other = signedInAs("2");
    const std::string theirs = upload(full, other);
    EXPECT_EQ(theirs.rfind("upload/", 0), 0u) << theirs;
    EXPECT_EQ(upload("licence").rfind("upload/", 0), 0u);

    // The new avatar releases the old one, and with it room in the share.
    ASSERT_TRUE(succeeded(setPicture("3", next, user)));
    EXPECT_FALSE(isServed(avatar));
    EXPECT_TRUE(isServed(next));
    EXPECT_TRUE(isServed(background));
    EXPECT_EQ(upload(full, user).rfind("upload/", 0), 0u);

    // A picture is only its own user's, and one sent before sign-in is nobody's picture.
    const std::string anonymous = upload("anonymous");
    for (const auto& [stored, as] :
         std::vector<std::pair<std::string, Caller>>{{theirs, user}, {background, other}, {anonymous, user}})
        EXPECT_EQ(answerOf(setPicture("3", stored, as)), "图片不存在,请重新上传") << stored;
    EXPECT_TRUE(isServed(background));
}

// The application's upload names its signed-in user, whose picture it then becomes.
TEST_F(SandboxSharesTest, TheApplicationsUploadIsItsSignedInUsers)
{
    signIn("1", "1");
    std::optional<Expected<std::string>> answer;
    UploadFileCore::create()->uploadFile(std::string("\xFF\xD8\xFF\xE0 picture", 12),
                                         [&](Expected<std::string> reply) { answer = std::move(reply); });
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->has_value()) << answer->error().localizedDescription;
    const std::string stored = **answer;
    ASSERT_EQ(stored.rfind("upload/", 0), 0u) << stored;

    const Caller user = signedInAs("1");
    auto set = postAs(user, path("uploadDetail"), {{"userId", "1"}, {"paramType", "3"}, {"content", stored}});
    EXPECT_TRUE(succeeded(set)) << answerOf(set);
}

} // namespace

namespace {

// One caller registering company after company, each with a licence as large as a file may be, holds
// no more than its own share: others still upload, signed in or not. Licences of registrations that
// are never approved lapse and free it.
TEST_F(SandboxSharesTest, OneCallerNeverStopsAnothersUploadAndUnapprovedLicencesLapse)
{
    sandbox->withState([](SandboxState& state) { state.clock().setNow(state.clock().now()); });
    const std::string licence(SandboxUploads::kMaxFileBytes, 'L');
    std::vector<std::string> registered;
    for (int i = 0; i < 32; ++i) {
        const std::string stored = upload(licence);
        if (stored.rfind("upload/", 0) != 0)
            break;
        const std::string email = "firm" + std::to_string(i) + "@travonix.test";
        sandbox->withState([&](SandboxState& state) { state.store<AccountStore>().markVerified(email); });
        const auto company = postCompanyRegistration(email, "13900000088", stored);
        ASSERT_EQ(answerOf(company), "注册成功，请等待审核");
        registered.push_back(stored);
    }
    EXPECT_EQ(registered.size(), SandboxUploads::kMaxBytesPerSender / SandboxUploads::kMaxFileBytes)
        << "the caller's own share";

    // Another person's licence before sign-in, and a signed-in user's avatar.
    const httplib::MultipartFormDataItems form = {{"uploadFile", licence, "licence.png", "image/png"}};
    const auto theirs = clientFrom("127.0.0.3").Post("/travonix/UploadServlet", form);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->body.rfind("upload/", 0), 0u) << theirs->body;
    const Caller user = signedInAs("1");
    const std::string avatar = upload(licence, user);
    ASSERT_EQ(avatar.rfind("upload/", 0), 0u) << avatar;
    EXPECT_TRUE(
        succeeded(postAs(user, path("uploadDetail"), {{"userId", "1"}, {"paramType", "3"}, {"content", avatar}})));

    // A week on, no registration was approved: their licences are gone, the avatar stays.
    sandbox->withState([](SandboxState& state) { state.clock().advance(SandboxUploads::kWaitingLicenceSeconds); });
    EXPECT_EQ(upload(licence).rfind("upload/", 0), 0u);
    for (const auto& stored : registered)
        EXPECT_FALSE(isServed(stored)) << stored;
    EXPECT_TRUE(isServed(avatar));
}

} // namespace
