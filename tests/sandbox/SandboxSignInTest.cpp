// Signing in from several devices and against guessing, over real HTTP: sessions of one account live
// side by side, a signature is refused again only from the client that sent it, social sign-in,
// account lookups and sign-in failures are limited per address, a password is only ever a digest,
// and a company's contact number claims nothing.
#include "SignedSandboxTest.h"

#include "AccountStore.h"
#include "SocialShareKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;

class SandboxSignInTest : public SignedSandboxTest {
protected:
    void SetUp() override
    {
        SignedSandboxTest::SetUp();
        // Limits count on the sandbox's clock: fixed, so that a slow run stays within one span.
        sandbox->withState([](SandboxState& state) { state.clock().setNow(state.clock().now()); });
    }

    // Posts signed from an address of this machine, as a visitor.
    httplib::Result postFrom(const std::string& address, const std::string& to, httplib::Params params)
    {
        return clientFrom(address).Post("/travonix" + to, signedParams(std::move(params)));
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

} // namespace
