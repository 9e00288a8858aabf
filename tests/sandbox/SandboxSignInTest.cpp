// Signing in from several devices and against guessing, over real HTTP: sessions of one account live
// side by side, a signature is refused again only from the client that sent it, social sign-in,
// account lookups and sign-in failures are limited per address, a password is only ever a digest,
// and a company's contact number claims nothing.
#include "SignedSandboxTest.h"

#include "AccountStore.h"
#include "SandboxText.h"
#include "SocialShareKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;

constexpr const char* kTriedTooOften = "尝试次数过多，请稍后再试";

class SandboxSignInTest : public SignedSandboxTest {
protected:
    void SetUp() override
    {
        SignedSandboxTest::SetUp();
        // Limits count on the sandbox's clock: fixed, so that a slow run stays within one span.
        sandbox->withState([](SandboxState& state) { state.clock().setNow(state.clock().now()); });
    }

    std::string codeFor(const std::string& target)
    {
        return sandbox->withState([&](SandboxState& state) { return state.store<AccountStore>().codeSentTo(target); });
    }
    std::string wechatOpenid() const { return SocialShareKit::sampleAccount("wxsession").openId; }
    httplib::Result wechatLogin(const std::string& address, const std::string& openid)
    {
        return postFrom(address, path("wechatLogin"), {{"openid", openid}, {"type", "1"}});
    }
    // Registers a company (approval pending) by e-mail that gives `contact` as its mobile number.
    void registerCompany(const std::string& email, const std::string& contact)
    {
        ASSERT_TRUE(succeeded(postSigned(path("getEmailCode"), {{"email", email}, {"type", "1"}})));
        ASSERT_TRUE(succeeded(postSigned(path("checkEmailCode"), {{"email", email}, {"code", codeFor(email)}})));
        const httplib::MultipartFormDataItems licence = {
            {"uploadFile", "\x89PNG\r\n\x1a\nlicence", "l.png", "image/png"}};
        const auto upload = client().Post("/travonix/UploadServlet", licence);
        ASSERT_TRUE(upload);
        const auto company = postCompanyRegistration(email, contact, upload->body);
        ASSERT_EQ(answerOf(company), "注册成功，请等待审核");
    }
};

TEST_F(SandboxSignInTest, SessionsOfOneAccountLiveSideBySide)
{
    // A phone by password, a tablet by code and a third device by WeChat, one after another.
    const Caller phone = sessionOf(
        postSigned(path("loginAccount"), {{"phone", "13800138001"}, {"type", "1"}, {"password", md5Hex("abc12345")}}));
    ASSERT_TRUE(succeeded(postSigned(path("getCheckCode"), {{"phone", "13800138001"}, {"type", "2"}, {"role", "1"}})));
    const Caller tablet = sessionOf(
        postSigned(path("loginByCode"), {{"phone", "13800138001"}, {"type", "1"}, {"code", codeFor("13800138001")}}));
    const Caller third = sessionOf(wechatLogin("127.0.0.1", wechatOpenid()));

    for (const Caller* device : {&phone, &tablet, &third}) {
        EXPECT_EQ(device->userId, "1");
        EXPECT_FALSE(device->sessionId.empty());
    }
    EXPECT_NE(phone.sessionId, tablet.sessionId);
    EXPECT_NE(tablet.sessionId, third.sessionId);
    // Each device goes on working with its own session after the later sign-ins.
    for (const Caller* device : {&phone, &tablet, &third}) {
        const auto profile = postAs(*device, path("getUserInfo"), {{"userId", "1"}});
        EXPECT_TRUE(succeeded(profile)) << answerOf(profile);
        EXPECT_EQ(sessionOf(profile).sessionId, device->sessionId);
    }
}

TEST_F(SandboxSignInTest, ASignatureIsRefusedAgainOnlyFromTheClientThatSentIt)
{
    const std::string banners = "/travonix" + path("getCircleImage");
    // One request, signed at one millisecond, as every device asking for the banners then signs it.
    const auto params =
        signedParams({{"pictureType", "1"}}, false, std::to_string(static_cast<long long>(clock->now() * 1000)));
    const auto identity = [](const std::string& userId, const std::string& requestId, const std::string& sessionId) {
        return httplib::Headers{{"x-travonix-req", "200/1/1/1/" + userId + "/test/" + requestId + "/" + sessionId}};
    };
    const Caller first = signedInAs("1");
    const Caller second = signedInAs("1");
    struct Send {
        const char* name;
        std::string address;
        httplib::Headers headers;
        bool taken;
    };
    const std::vector<Send> sends = {
        {"a visitor's device", "127.0.0.1", identity("0", "request-a", ""), true},
        {"another visitor's device", "127.0.0.1", identity("0", "request-b", ""), true},
        {"a client naming no request", "127.0.0.1", {}, true},
        {"a client naming no request elsewhere", "127.0.0.2", {}, true},
        {"a session", "127.0.0.1", identity("1", "request-c", first.sessionId), true},
        {"another session of the same account", "127.0.0.1", identity("1", "request-d", second.sessionId), true},
        {"the visitor's request again", "127.0.0.1", identity("0", "request-a", ""), false},
        {"the visitor's request again from elsewhere", "127.0.0.3", identity("0", "request-a", ""), false},
        {"no request named, again from the same address", "127.0.0.1", {}, false},
        {"the session's request again", "127.0.0.1", identity("1", "request-c", first.sessionId), false},
        {"the session's request again under a new name", "127.0.0.1", identity("1", "request-e", first.sessionId),
         false},
    };
    for (const auto& send : sends) {
        const auto result = clientFrom(send.address).Post(banners, send.headers, params);
        ASSERT_TRUE(result) << send.name;
        EXPECT_EQ(succeeded(result), send.taken) << send.name << ": " << answerOf(result);
        if (!send.taken) {
            EXPECT_EQ(answerOf(result), SandboxServer::kStaleRequestText) << send.name;
        }
    }

    // Many devices asking at once, each round at one millisecond for all of them: every one answered.
    constexpr int kDevices = 8;
    constexpr int kRounds = 10;
    const long long start = static_cast<long long>(clock->now() * 1000) + 1000;
    std::vector<httplib::Params> rounds;
    for (int round = 0; round < kRounds; ++round)
        rounds.push_back(signedParams({{"pictureType", "1"}}, false, std::to_string(start + round)));
    std::atomic<int> answered{0};
    std::vector<std::thread> devices;
    for (int device = 0; device < kDevices; ++device)
        devices.emplace_back([&] {
            auto http = client();
            for (const auto& round : rounds)
                if (succeeded(http.Post(banners, identity("0", randomUUIDString(), ""), round)))
                    ++answered;
        });
    for (auto& device : devices)
        device.join();
    EXPECT_EQ(answered.load(), kDevices * kRounds);
}

TEST_F(SandboxSignInTest, WeChatSignInTakesAnUnguessableOpenidAndLimitsGuesses)
{
    // The sample account's WeChat identity is the one the social kit hands out for it.
    const auto owner = wechatLogin("127.0.0.1", wechatOpenid());
    EXPECT_EQ(sessionOf(owner).userId, "1");
    EXPECT_EQ(answerOf(owner), "登录成功");
    EXPECT_GE(wechatOpenid().size(), 28u);
    EXPECT_EQ(answerOf(wechatLogin("127.0.0.2", "wx-openid-1001")), "该账号尚未绑定手机号");

    // Guesses from one address are refused after a few; the owner's own identity still signs in there.
    int notBound = 0;
    int limited = 0;
    for (int guess = 0; guess < 200; ++guess) {
        const std::string answer = answerOf(wechatLogin("127.0.0.2", "wx-openid-" + std::to_string(1002 + guess)));
        notBound += answer == "该账号尚未绑定手机号";
        limited += answer == kTriedTooOften;
    }
    EXPECT_LE(notBound, 10);
    EXPECT_EQ(limited + notBound, 200);
    EXPECT_EQ(answerOf(wechatLogin("127.0.0.2", wechatOpenid())), "登录成功");
    EXPECT_EQ(answerOf(wechatLogin("127.0.0.3", wechatOpenid())), "登录成功") << "another address";

    // One identity tried from many addresses is refused after a few tries, wherever they come from.
    int signedIn = 0;
    for (int address = 0; address < 20; ++address)
        signedIn += succeeded(wechatLogin("127.0.1." + std::to_string(address + 1), wechatOpenid()));
    EXPECT_LE(signedIn, 10);
    EXPECT_EQ(answerOf(wechatLogin("127.0.2.1", wechatOpenid())), kTriedTooOften);

    // The spans pass: the owner signs in again.
    sandbox->withState([](SandboxState& state) { state.clock().advance(3601); });
    EXPECT_EQ(answerOf(wechatLogin("127.0.0.2", wechatOpenid())), "登录成功");
}

TEST_F(SandboxSignInTest, LookingForAccountsIsLimitedPerAddress)
{
    struct Probe {
        const char* name;
        std::string urlKey;
        std::function<httplib::Params(int)> params;
        std::string unknownAnswer;
        std::string limitAnswer;
    };
    const std::vector<Probe> probes = {
        {"code requests for numbers of nobody", "getCheckCode",
         [](int i) {
             return httplib::Params{{"phone", "1390000" + std::to_string(1000 + i)}, {"type", "2"}, {"role", "1"}};
         },
         "该手机号未注册", "验证码发送过于频繁，请稍后再试"},
        {"sign-ins of nobody", "loginAccount",
         [](int i) {
             return httplib::Params{
                 {"phone", "1390000" + std::to_string(1000 + i)}, {"type", "1"}, {"password", md5Hex("abc12345")}};
         },
         "该账号不存在", kTriedTooOften},
        {"sign-ins by code of nobody", "loginByCode",
         [](int i) {
             return httplib::Params{{"phone", "1390000" + std::to_string(1000 + i)}, {"type", "1"}, {"code", "123456"}};
         },
         "该账号不存在", kTriedTooOften},
    };
    int address = 10;
    for (const auto& probe : probes) {
        const std::string from = "127.0.0." + std::to_string(address++);
        int unknown = 0;
        int limited = 0;
        for (int i = 0; i < 50; ++i) {
            const std::string answer = answerOf(postFrom(from, path(probe.urlKey.c_str()), probe.params(i)));
            unknown += answer == probe.unknownAnswer;
            limited += answer == probe.limitAnswer;
        }
        EXPECT_LE(unknown, 10) << probe.name;
        EXPECT_EQ(unknown + limited, 50) << probe.name;
        // Someone at another address is answered.
        EXPECT_EQ(
            answerOf(postFrom("127.0.0." + std::to_string(address++), path(probe.urlKey.c_str()), probe.params(99))),
            probe.unknownAnswer)
            << probe.name;
    }
    // A right password still signs in from an address that never failed.
    EXPECT_TRUE(succeeded(postFrom("127.0.0.30", path("loginAccount"),
                                   {{"phone", "13800138001"}, {"type", "1"}, {"password", md5Hex("abc12345")}})));
}

// Wrong passwords are counted for the account from each address apart: guesses from strangers'
// addresses lock out only those addresses, never the owner at theirs, and a sign-in by code always
// works. The stranger stays locked out for as long as they keep trying.
TEST_F(SandboxSignInTest, StrangersGuessingAPasswordLockOnlyThemselvesOut)
{
    const auto signIn = [&](const std::string& address, const std::string& password) {
        return answerOf(
            postFrom(address, path("loginAccount"), {{"phone", "13800138001"}, {"type", "1"}, {"password", password}}));
    };
    const std::string right = md5Hex("abc12345");
    const std::string locked = "密码错误次数过多，请15分钟后再试";
    struct Try {
        const char* who;
        std::string address;
        std::string password;
        std::string answer;
    };
    std::vector<Try> tries;
    for (const char* stranger : {"127.0.0.41", "127.0.0.42", "127.0.0.43", "127.0.0.44", "127.0.0.45"})
        tries.push_back({"a stranger's wrong guess", stranger, md5Hex("guess"), "密码错误"});
    for (int i = 1; i < AccountStore::kMostPasswordTries; ++i)
        tries.push_back({"one stranger's guesses", "127.0.0.46", md5Hex("guess" + std::to_string(i)), "密码错误"});
    const std::vector<Try> then = {
        {"that stranger past the limit", "127.0.0.46", md5Hex("guess"), locked},
        {"that stranger with the right password", "127.0.0.46", right, locked},
        {"the owner at their own address", "127.0.0.47", right, "登录成功"},
        {"another stranger's first guess", "127.0.0.48", md5Hex("guess"), "密码错误"},
    };
    tries.insert(tries.end(), then.begin(), then.end());
    for (const auto& t : tries)
        EXPECT_EQ(signIn(t.address, t.password), t.answer) << t.who << " from " << t.address;
    // The owner signs in by code from the stranger's own address as well.
    ASSERT_TRUE(succeeded(
        postFrom("127.0.0.46", path("getCheckCode"), {{"phone", "13800138001"}, {"type", "2"}, {"role", "1"}})));
    EXPECT_EQ(answerOf(postFrom("127.0.0.46", path("loginByCode"),
                                {{"phone", "13800138001"}, {"type", "1"}, {"code", codeFor("13800138001")}})),
              "登录成功");
}

TEST_F(SandboxSignInTest, APasswordIsOnlyEverADigest)
{
    const auto askCode = [&](const std::string& phone, const char* type) {
        sandbox->withState([](SandboxState& state) { state.clock().advance(61); });
        return succeeded(postSigned(path("getCheckCode"), {{"phone", phone}, {"type", type}, {"role", "1"}}));
    };
    const auto registerWith = [&](const std::string& password) {
        return postSigned(path("registerAccount"), {{"phone", "13900000055"},
                                                    {"type", "1"},
                                                    {"code", codeFor("13900000055")},
                                                    {"password", password},
                                                    {"nickname", "小赵"}});
    };
    const auto signIn = [&](const std::string& password) {
        return postSigned(path("loginAccount"), {{"phone", "13900000055"}, {"type", "1"}, {"password", password}});
    };
    ASSERT_TRUE(askCode("13900000055", "1"));
    for (const std::string& password :
         {std::string("a"), std::string("abc12345"), md5Hex("a").substr(1), md5Hex("a") + "0", std::string(32, 'g')})
        EXPECT_EQ(answerOf(registerWith(password)), "密码格式不正确") << password;
    EXPECT_FALSE(succeeded(signIn("a")));
    EXPECT_EQ(answerOf(registerWith(md5Hex("a"))), "注册成功");
    EXPECT_FALSE(succeeded(signIn("a")));
    EXPECT_TRUE(succeeded(signIn(md5Hex("a"))));

    // A new password is a digest too.
    ASSERT_TRUE(askCode("13900000055", "2"));
    const auto reset = [&](const std::string& password) {
        return postSigned(
            path("forgetPassword"),
            {{"phone", "13900000055"}, {"type", "1"}, {"code", codeFor("13900000055")}, {"password", password}});
    };
    EXPECT_EQ(answerOf(reset("b")), "密码格式不正确");
    EXPECT_EQ(answerOf(reset(md5Hex("b"))), "密码修改成功");
}

// Two companies whose addresses differ only by the case of their letters, kept from before addresses
// were compared so: each signs in with its own address as written and its own password.
TEST_F(SandboxSignInTest, AccountsWhoseAddressesDifferOnlyByCaseKeepSigningIn)
{
    const std::string elder = sandbox->withState([](SandboxState& state) {
        auto& accounts = state.store<AccountStore>();
        nlohmann::json twin = accounts.newAccount("3");
        twin["email"] = "Company@travonix.test";
        twin["password"] = md5Hex("twin1234");
        return sandboxText(accounts.add(std::move(twin)), "id");
    });
    struct Case {
        const char* email;
        const char* password;
        std::string user; // empty: refused
    };
    const std::vector<Case> cases = {
        {"company@travonix.test", "abc12345", "3"},
        {"Company@travonix.test", "twin1234", elder},
        {"Company@travonix.test", "abc12345", ""},
    };
    for (const auto& c : cases) {
        const auto result = postSigned(path("loginOfCompany"), {{"email", c.email}, {"password", md5Hex(c.password)}});
        EXPECT_EQ(succeeded(result) ? sessionOf(result).userId : std::string(), c.user) << c.email << " " << c.password;
    }
}

TEST_F(SandboxSignInTest, ACompanysContactNumberClaimsNothing)
{
    const std::string email = "contact@travonix.test";
    const std::string contact = "13900000088";
    registerCompany(email, contact);

    // The company does not sign in by the number it gave, by code or by password.
    ASSERT_TRUE(succeeded(postSigned(path("getCheckCode"), {{"phone", contact}, {"type", "1"}, {"role", "1"}})));
    EXPECT_EQ(
        answerOf(postSigned(path("loginByCode"), {{"phone", contact}, {"type", "3"}, {"code", codeFor(contact)}})),
        "该账号不存在");
    EXPECT_EQ(answerOf(postSigned(path("loginAccount"),
                                  {{"phone", contact}, {"type", "3"}, {"password", md5Hex("abc12345")}})),
              "该账号不存在");

    // The number's owner registers it and signs in with it; the company keeps its e-mail sign-in.
    sandbox->withState([](SandboxState& state) { state.clock().advance(61); });
    ASSERT_TRUE(succeeded(postSigned(path("getCheckCode"), {{"phone", contact}, {"type", "1"}, {"role", "1"}})));
    EXPECT_EQ(answerOf(postSigned(path("registerAccount"), {{"phone", contact},
                                                            {"type", "1"},
                                                            {"code", codeFor(contact)},
                                                            {"password", md5Hex("mine1234")},
                                                            {"nickname", "号主"}})),
              "注册成功");
    EXPECT_TRUE(succeeded(
        postSigned(path("loginAccount"), {{"phone", contact}, {"type", "1"}, {"password", md5Hex("mine1234")}})));
    const auto byEmail = postSigned(path("loginOfCompany"), {{"email", email}, {"password", md5Hex("abc12345")}});
    EXPECT_TRUE(succeeded(byEmail)) << answerOf(byEmail);
    EXPECT_EQ(envelope(byEmail)["msg"].value("telephone", ""), contact) << "still the company's contact";
}

// A signed-in person binds the number a company gave unproven, with the number's code.
TEST_F(SandboxSignInTest, ACompanysContactNumberIsBoundByItsOwner)
{
    const std::string contact = "13900000089";
    registerCompany("bound-contact@travonix.test", contact);
    Caller owner = signedInAs("1");
    const auto askCode = [&](const std::string& target) {
        return postSigned(path("getCheckCode"), {{"phone", target}, {"type", "3"}, {"role", "1"}});
    };
    ASSERT_TRUE(succeeded(askCode("13800138001")));
    ASSERT_TRUE(succeeded(
        postAs(owner, path("verifyOldTelephone"), {{"telephone", "13800138001"}, {"code", codeFor("13800138001")}})));
    sandbox->withState([](SandboxState& state) { state.clock().advance(61); });
    ASSERT_TRUE(succeeded(askCode(contact)));
    const auto bound = postAs(owner, path("updateTelephone"),
                              {{"userId", "1"}, {"type", "1"}, {"code", codeFor(contact)}, {"telephone", contact}});
    EXPECT_TRUE(succeeded(bound)) << answerOf(bound);
}

} // namespace

namespace {

// A session lives while it is used: each use keeps it for thirty days more; unused for thirty days it
// has ended, and the device signs in again.
TEST_F(SandboxSignInTest, ASessionUnusedForThirtyDaysEnds)
{
    const Caller phone = sessionOf(
        postSigned(path("loginAccount"), {{"phone", "13800138001"}, {"type", "1"}, {"password", md5Hex("abc12345")}}));
    const auto profileAfter = [&](double days) {
        sandbox->withState([&](SandboxState& state) { state.clock().advance(days * 86400); });
        return postAs(phone, path("getUserInfo"), {{"userId", "1"}});
    };
    for (const double days : {29.0, 29.0, 29.9}) {
        const auto profile = profileAfter(days);
        EXPECT_TRUE(succeeded(profile)) << days << ": " << answerOf(profile);
    }
    EXPECT_EQ(answerOf(profileAfter(30)), "请先登录");
    EXPECT_EQ(answerOf(profileAfter(0)), "请先登录") << "an ended session stays ended";
    // A new sign-in gives a new session.
    const Caller again = sessionOf(
        postSigned(path("loginAccount"), {{"phone", "13800138001"}, {"type", "1"}, {"password", md5Hex("abc12345")}}));
    EXPECT_TRUE(succeeded(postAs(again, path("getUserInfo"), {{"userId", "1"}})));
}

} // namespace
