/*
 * Checks the kits that talk to other applications and services: sharing, social login, WeChat
 * payment, installed checks and push. The kits and the application are shared objects or static
 * state, so the fixture resets them before and after each test. The usual path is a request with a
 * callback, then a step of the clock by zero, which runs the next turn and delivers the answer.
 * Callback URLs take a shorter path: the kit decides at once whether the URL is its own.
 */
#include "PlatformTest.h"

#include "PushKit.h"
#include "QQKit.h"
#include "SocialShareKit.h"
#include "UIApplication.h"
#include "WeChatKit.h"

namespace {

class ClientKitsTest : public PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        UIApplication::sharedApplication().reset();
        SocialShareKit::sharedManager().reset();
        WeChatKit::reset();
        PushKit::shared().reset();
    }
    void TearDown() override
    {
        UIApplication::sharedApplication().reset();
        SocialShareKit::sharedManager().reset();
        WeChatKit::reset();
        PushKit::shared().reset();
        PlatformTest::TearDown();
    }
};

TEST_F(ClientKitsTest, TheShareKitTakesOnlyTheCallbackURLsOfItsPlatforms)
{
    auto& kit = SocialShareKit::sharedManager();
    // The first setting of each platform decides the scheme it listens to: wxa1 gives wxwxa1, 1105
    // gives tencent1105 and 2847 gives wb2847. That is why wb9999 is refused below. The scheme
    // alone is not enough, though, as the payment URL under wxwxa1 is refused as well.
    kit.setPlatform("wechat", {"wxa1", "s", "page"});
    kit.setPlatform("qq", {"1105", "k", "page"});
    kit.setPlatform("sina", {"2847", "s", "redirect"});
    struct Case {
        const char* url;
        bool taken;
    };
    const Case cases[] = {
        {"wxwxa1://oauth?code=1", true},
        {"wxwxa1://pay/?ret=0", false},
        {"tencent1105://qzapp/mqzone/0", true},
        {"wb2847://response?id=1", true},
        {"wb9999://response", false},
        {"travonix://safepay/?x=1", false},
        {"not a url", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit.handleOpenURL(c.url), c.taken) << c.url;
    // With this answer set, a URL that was refused in the loop is accepted.
    kit.setOpenURLAnswer(true);
    EXPECT_TRUE(kit.handleOpenURL("travonix://safepay/?x=1"));
    // Refused URLs are recorded too: seven from the table plus this last one make eight.
    EXPECT_EQ(kit.offeredURLs().size(), std::size(cases) + 1);
}

TEST_F(ClientKitsTest, PostsAnswerOnTheNextTurnWithTheChosenCode)
{
    auto& kit = SocialShareKit::sharedManager();
    // Settings are stored per platform, so the later post to sina must not pick up the ones for
    // qq.
    kit.setShareSettings("qq", {"https://x.example/1", "标题"});
    std::vector<int> codes;
    kit.postSNSWithTypes({{"qq"}, "文字", nullptr, std::nullopt, std::nullopt, {}, std::nullopt},
                         [&](int code) { codes.push_back(code); });
    EXPECT_TRUE(codes.empty());
    // The first answer has to be delivered before the response code changes, so that the two codes
    // can be told apart as 200 and 5003.
    clock->advance(0);
    kit.setResponseCode(5003);
    kit.postSNSWithTypes({{"sina"}, "文字", nullptr, std::nullopt, std::nullopt, {}, std::nullopt},
                         [&](int code) { codes.push_back(code); });
    clock->advance(0);
    EXPECT_EQ(codes, (std::vector<int>{200, 5003}));
    // A fatal check, since the next line reads through the optional.
    ASSERT_TRUE(kit.posts()[0].settings.has_value());
    EXPECT_EQ(kit.posts()[0].settings->title, "标题");
    EXPECT_FALSE(kit.posts()[1].settings.has_value());
}

TEST_F(ClientKitsTest, InstalledChecksFollowTheApplicationsMarkedAvailable)
{
    auto& application = UIApplication::sharedApplication();
    EXPECT_FALSE(WeChatKit::isWXAppInstalled());
    EXPECT_FALSE(QQKit::isQQInstalled());
    // The installed checks ask whether the application can open a scheme: weixin for WeChat and
    // mqqapi for QQ.
    application.setURLSchemeAvailable("weixin", true);
    application.setURLSchemeAvailable("mqqapi", true);
    EXPECT_TRUE(WeChatKit::isWXAppInstalled());
    EXPECT_TRUE(QQKit::isQQInstalled());
}

TEST_F(ClientKitsTest, WeChatTakesItsOwnPaymentAnswers)
{
    // Registering fixes the scheme that counts as our own, wx followed by the identifier, hence
    // wxwxa1.
    WeChatKit::registerApp("wxa1");
    // Starts at a value that none of the URLs carries, so the -2 below can only have come from the
    // callback.
    int answer = 1;
    EXPECT_TRUE(WeChatKit::handleOpenURL("wxwxa1://pay/?returnKey=&ret=-2", [&](int code) { answer = code; }));
    EXPECT_EQ(answer, -2);
    // For another application's URL the callback is not run, so the earlier answer stays in place.
    EXPECT_FALSE(WeChatKit::handleOpenURL("wxother://pay/?ret=0", [&](int code) { answer = code; }));
    EXPECT_EQ(answer, -2);
    // A code is the whole value as a number; anything else is an unknown code, never success (0).
    for (const std::string ret : {"4294967296", "0abc", "", "99999999999999999999"}) {
        // 4294967296 is 2 to the power 32 and would become 0 if cut to 32 bits, and a lenient
        // parser would read 0abc as 0. Either slip would report an unpaid order as paid.
        EXPECT_TRUE(WeChatKit::handleOpenURL("wxwxa1://pay/?ret=" + ret, [&](int code) { answer = code; }));
        EXPECT_EQ(answer, -1) << ret;
    }
    // The code is found by its key: here ret comes first, while in the first URL it came after
    // returnKey.
    EXPECT_TRUE(WeChatKit::handleOpenURL("wxwxa1://pay/?ret=0&returnKey=", [&](int code) { answer = code; }));
    EXPECT_EQ(answer, 0);

    WeChatKit::SendMessageRequest request;
    request.message.webpageUrl = "https://x.example";
    request.scene = WeChatKit::SceneTimeline;
    // The request is recorded although sending fails, which lets the scene be checked without
    // WeChat being installed.
    EXPECT_FALSE(WeChatKit::sendReq(request)) << "WeChat is not installed";
    ASSERT_EQ(WeChatKit::sentRequests().size(), 1u);
    EXPECT_EQ(WeChatKit::sentRequests()[0].scene, WeChatKit::SceneTimeline);
}

TEST_F(ClientKitsTest, PushRegistersThroughTheApplicationAndKeepsAliasAndTags)
{
    auto& push = PushKit::shared();
    push.registerForRemoteNotificationTypes(UIUserNotificationTypeBadge | UIUserNotificationTypeAlert);
    EXPECT_TRUE(UIApplication::sharedApplication().isRegisteredForRemoteNotifications());
    // Starts at -1 because 0 is the success code; a callback that never ran would otherwise look
    // like success.
    int answered = -1;
    push.setTags({"2"}, "42", [&](int code, const std::set<std::string>&, const std::string& alias) {
        answered = code;
        EXPECT_EQ(alias, "42");
    });
    clock->advance(0);
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(push.tags(), std::set<std::string>{"2"});
    EXPECT_EQ(push.alias(), "42");
}

} // namespace

TEST_F(ClientKitsTest, SocialLoginAnswersOnceAndKeepsTheAuthorisedAccount)
{
    auto& kit = SocialShareKit::sharedManager();
    EXPECT_FALSE(kit.getSocialPlatformWithName("wechat"));
    auto qq = kit.getSocialPlatformWithName("qq");
    // The platform is dereferenced in the loop, so the test cannot go on without it.
    ASSERT_TRUE(qq);
    struct Case {
        SocialShareKit::LoginAnswer answer;
        int code;
        bool holdsAccount;
    };
    // The order matters for the last case: the authorised login before it leaves an account
    // behind, and a login without an account must not go on showing that one.
    for (const Case& c : {Case{SocialShareKit::LoginAnswer::Cancelled, SocialShareKit::kCancelledCode, false},
                          Case{SocialShareKit::LoginAnswer::Refused, SocialShareKit::kRefusedCode, false},
                          Case{SocialShareKit::LoginAnswer::Authorised, 200, true},
                          Case{SocialShareKit::LoginAnswer::AuthorisedWithoutAccount, 200, false}}) {
        // The same account is handed over in each case, so it is the answer alone that decides
        // whether it is kept.
        kit.setLoginAnswer("qq", c.answer, SocialShareKit::SnsAccount{"open-1", "usid-1", "name", "icon"});
        std::vector<int> codes;
        kit.loginClickHandler(*qq, {}, [&](int code) { codes.push_back(code); });
        EXPECT_TRUE(codes.empty()); // answered on a later turn
        clock->advance(0);
        // The list is new in each round, and comparing it whole catches a second callback as well
        // as a wrong code.
        EXPECT_EQ(codes, std::vector<int>{c.code});
        EXPECT_EQ(kit.getSnsAccount("qq").has_value(), c.holdsAccount);
        if (c.holdsAccount) {
            EXPECT_EQ(kit.getSnsAccount("qq")->openId, "open-1");
        }
    }
    EXPECT_EQ(kit.loginRequests().size(), 4u);
}
