// Calls the server no longer counts as signed in ("请先登录"): the user is signed out once, in the
// server's words, and what a visitor may see is asked for as a visitor.
#include "PlatformTest.h"
#include "SandboxFixture.h"

#include "NSNotificationCenter.h"
#include "NSUserDefaults.h"
#include "common/AccountManager.h"
#include "net/ServiceCall.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Answer {
    std::optional<ServiceCall::Reply> reply;
};

class SignedOutRepliesTest : public WithSandbox<PlatformTest> {
protected:
    void SetUp() override
    {
        WithSandbox::SetUp();
        startSandbox();
        observation = NotificationObservation(NSNotificationCenter::defaultCenter().addObserverForName(
            kLoginFailureNotification, nullptr,
            [this](const NSNotification& note) { told.push_back(note.userInfo.value(kLogoutReasonKey, "")); }));
    }

    std::shared_ptr<Answer> call(const std::string& key, nlohmann::json parameters, bool anyResultCode = false)
    {
        auto answer = std::make_shared<Answer>();
        auto request = ServiceRequest::atKey(key, std::move(parameters));
        request.anyResultCode = anyResultCode;
        ServiceCall::send(request, [answer](ServiceCall::Reply reply) { answer->reply = std::move(reply); });
        return answer;
    }
    bool arrived(const std::vector<std::shared_ptr<Answer>>& answers)
    {
        return waitFor([&] {
            for (const auto& answer : answers)
                if (!answer->reply)
                    return false;
            return true;
        });
    }
    static bool refusedAsSignedOut(const Answer& answer)
    {
        return answer.reply && !*answer.reply && answer.reply->error().code == 1 &&
               answer.reply->error().localizedDescription == "请先登录";
    }
    void forgetSessionsOf(const std::string& userId)
    {
        sandbox->withState([&](SandboxState& state) { state.store<SandboxSessions>().closeAll(userId); });
    }
    static bool sessionStored()
    {
        auto& defaults = NSUserDefaults::standardUserDefaults();
        return defaults.stringForKey("kUid").has_value() || defaults.stringForKey("kSid").has_value();
    }

    std::vector<std::string> told;
    NotificationObservation observation;
};

// The server forgot the session (another sign-in ended it, or it expired): every call in flight is
// refused, the user is signed out once with the server's words, and the product detail (which names
// the user only for the favourite mark) still arrives, asked again as a visitor.
TEST_F(SignedOutRepliesTest, AnEndedSessionSignsOutOnceAndPublicDataStillArrives)
{
    signIn("1", "1");
    forgetSessionsOf("1");
    const std::vector<std::shared_ptr<Answer>> answers = {
        call("getProductDetial", {{"productId", "1"}, {"userId", "1"}}),
        call("getUserInfo", {{"userId", "1"}, {"type", "1"}}, true),
        call("getProductDetial", {{"productId", "2"}, {"userId", "1"}}),
    };
    ASSERT_TRUE(arrived(answers));
    clock->advance(1);

    EXPECT_EQ(told, std::vector<std::string>{"请先登录"});
    EXPECT_FALSE(AccountManager::loginStatus());
    EXPECT_FALSE(AccountManager::signedInUser());
    EXPECT_FALSE(sessionStored());
    for (size_t product : {0u, 2u}) {
        ASSERT_TRUE(*answers[product]->reply) << answers[product]->reply->error().localizedDescription;
        EXPECT_TRUE((*answers[product]->reply)->msg && (*answers[product]->reply)->msg->is_object());
    }
    EXPECT_TRUE(refusedAsSignedOut(*answers[1])) << "a call for the user alone stays refused, in the server's words";
    // The visitor's second asking names nobody.
    const auto details = requestsTo("/guaranteeProduct/getProductDetial");
    ASSERT_EQ(details.size(), 4u);
    EXPECT_FALSE(details.back().contains("userId"));
}

// A refusal of a session that a newer sign-in has replaced signs nobody out; a visitor's refusal
// tells nobody either.
TEST_F(SignedOutRepliesTest, OnlyTheSessionTheCallWasSentWithIsEnded)
{
    signIn("1", "1");
    forgetSessionsOf("1");
    auto late = call("getUserInfo", {{"userId", "1"}, {"type", "1"}}, true);
    signIn("1", "1"); // a new session before the refusal of the old one arrives
    ASSERT_TRUE(arrived({late}));
    EXPECT_TRUE(refusedAsSignedOut(*late));
    EXPECT_TRUE(AccountManager::loginStatus());
    EXPECT_TRUE(sessionStored());

    auto current = call("getUserInfo", {{"userId", "1"}, {"type", "1"}}, true);
    ASSERT_TRUE(arrived({current}));
    EXPECT_TRUE(*current->reply && (*current->reply)->succeeded());

    AccountManager::logout();
    told.clear();
    auto visitor = call("getUserInfo", {{"userId", "1"}, {"type", "1"}}, true);
    ASSERT_TRUE(arrived({visitor}));
    clock->advance(1);
    EXPECT_TRUE(refusedAsSignedOut(*visitor));
    EXPECT_TRUE(told.empty());
}

} // namespace
