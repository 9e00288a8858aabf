/*
 * Exercises LoginCore against a sandbox server: sign-in by password, email, code and social
 * account, sign-up by phone binding, password reset, and binding of social accounts. Each call
 * answers into an Outcome; the test waits for it and then compares the recorded user, the push
 * registration or the parameters last sent. A verification code has to be requested before the
 * call that uses it. Tests that point the client at a closed port do so last, because their
 * earlier calls need the server.
 */
#include "AccountServiceTest.h"

#include "accounts/LoginCore.h"
#include "accounts/LoginNotifications.h"
#include "accounts/RegisterCore.h"
#include "common/AccountManager.h"
#include "net/NXAccountManager.h"
#include "net/ServiceFailure.h"

#include "NSNotificationCenter.h"
#include "PushKit.h"
#include "SocialShareKit.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// What one call answered.
struct Outcome {
    // Nothing sets this back to false, so each call needs its own Outcome; with a reused one the
    // wait would end before the new answer arrived.
    bool done = false;
    bool succeeded = false;
    // Stays empty on success, as does the error, because record() returns before filling them.
    std::string message;
    std::optional<NSError> error;

    // The returned callback holds this object's address, so the Outcome must neither move nor go
    // out of scope before the reply arrives.
    LoginCore::Answer answer()
    {
        return [this](const Expected<Done>& reply) { record(reply); };
    }
    void record(const Expected<Done>& reply)
    {
        done = true;
        succeeded = reply.has_value();
        if (succeeded)
            return;
        message = reply.error().localizedDescription;
        error = reply.error();
    }
};

class LoginCoreTest : public AccountServiceTest {
protected:
    bool wait(const Outcome& outcome)
    {
        return waitFor([&] { return outcome.done; });
    }
    // Makes a complete code request by phone and then reads the code from what the sandbox sent to
    // that number, since the reply itself carries only success or failure. The role is given as
    // the server's text and converted here.
    std::string requestCode(const std::string& phone, CodePurpose purpose, const std::string& role)
    {
        Outcome sent;
        RegisterCore::getCheckCodeWithTelephone(phone, purpose, UserRoles::fromServerText(role), "", sent.answer());
        EXPECT_TRUE(wait(sent));
        EXPECT_TRUE(sent.succeeded) << sent.message;
        return sentCode(phone);
    }
};

TEST_F(LoginCoreTest, PasswordSignInRecordsTheUserAndTellsObserversFirst)
{
    // The observer and the answer callback append to the same list, so its final order shows which
    // of them ran first.
    std::vector<std::string> order;
    NotificationObservation observation(NSNotificationCenter::defaultCenter().addObserverForName(
        kLoginSuccessNotification, nullptr, [&](const NSNotification& note) {
            EXPECT_EQ(note.object, LoginNotifications::sender());
            // Observers may rely on the user being recorded already when the notification reaches
            // them.
            EXPECT_TRUE(AccountManager::loginStatus());
            order.push_back("notification");
        }));
    // Starts signed out, so that the login status seen by the observer can only come from this
    // sign-in.
    AccountManager::logout();
    Outcome outcome;
    LoginCore::loginAppWithAccount("13800138001", kPassword, UserRole::PersonalTraveller,
                                   [&](const Expected<Done>& reply) {
                                       order.push_back(reply ? "success" : "failure");
                                       outcome.record(reply);
                                   });
    ASSERT_TRUE(wait(outcome));
    EXPECT_EQ(order, (std::vector<std::string>{"notification", "success"}));
    auto profile = AccountManager::signedInUser();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->userId, "1");
    EXPECT_EQ(profile->role, "1");
    // The alias is the user id and the tag is the role. Both happen to be "1" for this account.
    EXPECT_EQ(PushKit::shared().alias(), "1");
    EXPECT_EQ(PushKit::shared().tags(), (std::set<std::string>{"1"}));
    // Later calls name the user by the session the reply's header gave.
    EXPECT_EQ(NXAccountManager::readUID(), "1");
    EXPECT_FALSE(NXAccountManager::readSID().value_or("").empty());
    // The password leaves the device only as its digest.
    EXPECT_EQ(lastParameters("/user/login.action")["password"], "d68e90776b7859116da6eb9f673192b2");
}

TEST_F(LoginCoreTest, RefusedOrFailedSignInsLeaveTheUserSignedOut)
{
    struct Case {
        const char* account;
        const char* password;
        UserRole role;
        const char* message;
    } cases[] = {
        {"13800138001", "wrong-password", UserRole::PersonalTraveller, "密码错误"},
        {"13900000000", kPassword, UserRole::PersonalTraveller, "该账号不存在"},
        {"13800138001", kPassword, UserRole::TourGuide,
         "该账号不存在"}, // a traveller's number is no tour guide's account
    };
    for (const auto& c : cases) {
        Outcome outcome;
        LoginCore::loginAppWithAccount(c.account, c.password, c.role, outcome.answer());
        ASSERT_TRUE(wait(outcome));
        EXPECT_FALSE(outcome.succeeded) << c.account;
        // The text tells the refusals apart. The third row has a correct password yet gets the
        // same answer as an unknown number, because the account is looked up together with its
        // role.
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_FALSE(AccountManager::loginStatus());
    }
    // Comes after the loop because the rows above need a server that answers.
    pointAtClosedPort();
    Outcome offline;
    LoginCore::loginAppWithAccount("13800138001", kPassword, UserRole::PersonalTraveller, offline.answer());
    ASSERT_TRUE(wait(offline));
    EXPECT_FALSE(offline.succeeded);
    // The wording of a connection failure is left open; it only has to give the user something to
    // read.
    EXPECT_FALSE(offline.message.empty());
    EXPECT_FALSE(AccountManager::loginStatus());
}

TEST_F(LoginCoreTest, CompanySignInJoinsTheDetailAddress)
{
    Outcome outcome;
    // No role is passed for a company; the "3" checked below has to come out of the sign-in
    // itself.
    LoginCore::loginAppWithEmail("company@travonix.test", kPassword, outcome.answer());
    ASSERT_TRUE(wait(outcome));
    ASSERT_TRUE(outcome.succeeded) << outcome.message;
    auto profile = AccountManager::signedInUser();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->role, "3");
    // The doubled 北京市 is expected: the parts of the address are joined as they come, and a
    // repeated name is not dropped.
    EXPECT_EQ(profile->detailAddress, "北京市北京市朝阳区建国路88号");
    EXPECT_EQ(PushKit::shared().alias(), profile->userId.value_or(""));
    EXPECT_EQ(PushKit::shared().tags(), (std::set<std::string>{"3"}));
}

TEST_F(LoginCoreTest, SuccessWithoutAProfileIsAFailureAndStoresNothing)
{
    // The reply reports success with code "0", but its profile has a nickname and no user id. The
    // result code alone must therefore not count as a sign-in.
    answerWith(R"({"resultCode":"0","resultMsg":"成功","msg":{"nickname":"无编号"}})");
    Outcome outcome;
    LoginCore::loginAppWithAccount("13800138001", kPassword, UserRole::PersonalTraveller, outcome.answer());
    ASSERT_TRUE(wait(outcome));
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.message, LoginCore::kNoProfileText);
    // The domain separates a reply that cannot be used from a refusal by the server, which has
    // kServerDomain, and from a failed connection, which has NSURLErrorDomain.
    EXPECT_EQ(outcome.error->domain, ServiceError::kBadReplyDomain);
    EXPECT_FALSE(AccountManager::loginStatus());
    EXPECT_FALSE(AccountManager::signedInUser());
}

TEST_F(LoginCoreTest, CodeSignInWithTheCodeTheServerSent)
{
    const std::string code = requestCode("13800138002", CodePurpose::Registered, "2");
    // Stops here if no proper code was sent, since the choice of a wrong one below would then mean
    // nothing.
    ASSERT_EQ(code.size(), 6u);
    Outcome wrong;
    // Picks a code that is certain to be wrong: normally "123456", but "654321" if the server
    // happened to send "123456".
    LoginCore::loginAppWithCode(code == "123456" ? "654321" : "123456", "13800138002", UserRole::TourGuide,
                                wrong.answer());
    ASSERT_TRUE(wait(wrong));
    EXPECT_EQ(wrong.message, "验证码错误");
    Outcome right;
    // The same code is still accepted after the failed try, so one wrong entry does not use it up.
    LoginCore::loginAppWithCode(code, "13800138002", UserRole::TourGuide, right.answer());
    ASSERT_TRUE(wait(right));
    EXPECT_TRUE(right.succeeded) << right.message;
    EXPECT_EQ(AccountManager::signedInUser()->role, "2");
}

TEST_F(LoginCoreTest, ExpiredCodeIsRefused)
{
    const std::string code = requestCode("13800138001", CodePurpose::Registered, "1");
    // The limit is changed after the code was sent and still applies to it. With a lifetime of 0
    // and the clock moved on by 1, the code is one second too old, and the test need not really
    // wait.
    setVerificationCodeLifetime(0);
    // A second later on the server's clock.
    sandbox->withState([](SandboxState& state) { state.clock().setNow(state.clock().now() + 1); });
    Outcome outcome;
    LoginCore::loginAppWithCode(code, "13800138001", UserRole::PersonalTraveller, outcome.answer());
    ASSERT_TRUE(wait(outcome));
    // An expired code gets its own message, different from the one for a wrong code, so the user
    // knows to ask for a new one.
    EXPECT_EQ(outcome.message, "验证码已过期，请重新获取");
    EXPECT_FALSE(AccountManager::loginStatus());
}

TEST_F(LoginCoreTest, SocialSignInAnswersTheCodeOrSignsIn)
{
    Outcome unknown;
    LoginCore::wechatLoginWithAccount("wx-never-seen", UserRole::PersonalTraveller, unknown.answer());
    ASSERT_TRUE(wait(unknown));
    ASSERT_TRUE(unknown.error);
    EXPECT_EQ(unknown.error->domain, ServiceError::kServerDomain);
    // The server's result code is passed on in the error, so a caller can tell an account without
    // a phone number from other failures without comparing texts.
    EXPECT_EQ(unknown.error->code, 101);
    EXPECT_EQ(unknown.message, "该账号尚未绑定手机号");

    Outcome known;
    // The sample WeChat account is already tied to user "1", so its id alone is enough to sign in.
    LoginCore::wechatLoginWithAccount(SocialShareKit::sampleAccount("wxsession").openId, UserRole::PersonalTraveller,
                                      known.answer());
    ASSERT_TRUE(wait(known));
    EXPECT_TRUE(known.succeeded) << known.message;
    EXPECT_EQ(AccountManager::signedInUser()->userId, "1");

    pointAtClosedPort();
    Outcome offline;
    LoginCore::wechatLoginWithAccount(SocialShareKit::sampleAccount("wxsession").openId, UserRole::PersonalTraveller,
                                      offline.answer());
    ASSERT_TRUE(wait(offline));
    ASSERT_TRUE(offline.error);
    EXPECT_EQ(offline.error->domain, NSURLErrorDomain); // the transport's error, no result code
}

TEST_F(LoginCoreTest, PhoneBindingSendsTheGuideNumberOnlyForGuides)
{
    // Sets recognisable push values beforehand; without them, the checks after the sign-up could
    // not tell an untouched registration from an empty one.
    PushKit::shared().setTags({"keep"}, "kept", nullptr);
    const std::string code = requestCode("13912345678", CodePurpose::Unregistered, "");
    Outcome traveller;
    LoginCore::wechatRegisterWithAccount({.openId = "qq-open-1",
                                          .telephone = "13912345678",
                                          .phoneCode = code,
                                          .nickname = "小周",
                                          .gender = Gender::Female,
                                          .role = UserRole::PersonalTraveller,
                                          .platform = SocialPlatform::QQ},
                                         traveller.answer());
    ASSERT_TRUE(wait(traveller));
    ASSERT_TRUE(traveller.succeeded) << traveller.message;
    auto sent = lastParameters("/user/wechat/regUserByPhone");
    // Eight parameters for a traveller against nine for a guide; the extra one is guidemun.
    EXPECT_EQ(sent.size(), 8u);
    EXPECT_FALSE(sent.contains("guidemun"));
    EXPECT_EQ(sent["gender"], "2");
    EXPECT_EQ(sent["idtype"], "1");
    // The open id is stored under the platform it came from, here QQ, which the request named with
    // idtype "1".
    EXPECT_EQ(AccountManager::signedInUser()->qq, "qq-open-1");
    // The sign-up leaves the push registration as it was.
    EXPECT_EQ(PushKit::shared().alias(), "kept");
    EXPECT_EQ(PushKit::shared().tags(), (std::set<std::string>{"keep"}));

    // Uses a second number, because the first one now belongs to the traveller's new account.
    const std::string guideCode = requestCode("13912345679", CodePurpose::Unregistered, "");
    Outcome guide;
    LoginCore::wechatRegisterWithAccount({.openId = "wb-open-2",
                                          .telephone = "13912345679",
                                          .phoneCode = guideCode,
                                          .nickname = "小吴",
                                          .role = UserRole::TourGuide,
                                          .platform = SocialPlatform::Weibo},
                                         guide.answer());
    ASSERT_TRUE(wait(guide));
    ASSERT_TRUE(guide.succeeded) << guide.message;
    sent = lastParameters("/user/wechat/regUserByPhone");
    // The count matters more than the value read next: an empty text by itself would not show that
    // guidemun was sent. The role decides whether it is included, even when no guide number was
    // given.
    EXPECT_EQ(sent.size(), 9u);
    EXPECT_EQ(sent["guidemun"], "");
    EXPECT_EQ(sent["type"], "2");
}

TEST_F(LoginCoreTest, PasswordResetChangesThePasswordAndSignsNobodyIn)
{
    const std::string code = requestCode("13800138001", CodePurpose::Registered, "1");
    Outcome reset;
    LoginCore::setNewPasswordWithAccount("13800138001", code, "newpass99", UserRole::PersonalTraveller, reset.answer());
    ASSERT_TRUE(wait(reset));
    ASSERT_TRUE(reset.succeeded) << reset.message;
    // A reset leaves the user signed out, so the sign-ins below start from a clean state.
    EXPECT_FALSE(AccountManager::loginStatus());
    // The old password is tried as well, because success with the new one alone would not show
    // that the old one had stopped working.
    Outcome old;
    LoginCore::loginAppWithAccount("13800138001", kPassword, UserRole::PersonalTraveller, old.answer());
    ASSERT_TRUE(wait(old));
    EXPECT_EQ(old.message, "密码错误");
    Outcome fresh;
    LoginCore::loginAppWithAccount("13800138001", "newpass99", UserRole::PersonalTraveller, fresh.answer());
    ASSERT_TRUE(wait(fresh));
    EXPECT_TRUE(fresh.succeeded);

    Outcome codeSent;
    // Requested directly, since requestCode() handles phone numbers only. The sandbox files the
    // code under the email address, where sentCode() finds it once the request has been answered.
    RegisterCore::getCheckCodeWithEmail("company@travonix.test", CodePurpose::Registered, codeSent.answer());
    ASSERT_TRUE(wait(codeSent));
    Outcome companyReset;
    LoginCore::setNewPasswordWithEmail("company@travonix.test", sentCode("company@travonix.test"), "company77",
                                       companyReset.answer());
    ASSERT_TRUE(wait(companyReset));
    EXPECT_TRUE(companyReset.succeeded) << companyReset.message;
}

TEST_F(LoginCoreTest, BindingAndUnbindingEachPlatform)
{
    // The calls below pass "2" as the user, which has to match the user signed in here.
    signIn("2", "1");
    // Pairs each platform with the type its request must carry. The same text also makes the open
    // id, for example "open-1" for QQ, so no two rounds share an identity.
    const std::pair<SocialPlatform, std::string> platforms[] = {
        {SocialPlatform::WeChat, "0"}, {SocialPlatform::QQ, "1"}, {SocialPlatform::Weibo, "2"}};
    for (const auto& [platform, text] : platforms) {
        Outcome bind;
        LoginCore::blindWechatWithAccount("open-" + text, "2", platform, bind.answer());
        ASSERT_TRUE(wait(bind));
        EXPECT_EQ(lastParameters("/user/blindWechat")["type"], text);
        EXPECT_TRUE(bind.succeeded) << bind.message;
        Outcome unbind;
        // Unbinding uses the same call, with "QXBD" in place of an open id. Each round thus leaves
        // its platform unbound again.
        LoginCore::blindWechatWithAccount("QXBD", "2", platform, unbind.answer());
        ASSERT_TRUE(wait(unbind));
        EXPECT_TRUE(unbind.succeeded) << unbind.message;
    }
    // An identity already tied to another account is refused.
    Outcome taken;
    // WeChat was unbound in the first round of the loop, so this refusal is about the identity's
    // other owner and not about a binding this user still has.
    LoginCore::blindWechatWithAccount(SocialShareKit::sampleAccount("wxsession").openId, "2", SocialPlatform::WeChat,
                                      taken.answer());
    ASSERT_TRUE(wait(taken));
    EXPECT_EQ(taken.message, "该账号已被其他用户绑定");

    // Nobody binds an account to a user they are not signed in as.
    Outcome forged;
    // The identity has not been used before and the platform is unbound; only the user "3" is
    // wrong, since "2" is signed in. The answer is the same as for someone who has not signed in
    // at all.
    LoginCore::blindWechatWithAccount("open-x", "3", SocialPlatform::WeChat, forged.answer());
    ASSERT_TRUE(wait(forged));
    EXPECT_EQ(forged.message, "请先登录");
}

} // namespace
