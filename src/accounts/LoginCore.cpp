/*
 * Turns each account operation into a service call: a URL key and JSON parameters go out, and a
 * reader turns the reply into success or an error for the caller's answer block. The sign-ins and
 * the phone-binding sign-up share signIn, whose reader runs recordSignIn to store the user before
 * the caller hears of success. Password resets and social binding only need the reply accepted, so
 * they change nothing on the device. Passwords leave this class as MD5 digests.
 */
#include "accounts/LoginCore.h"

#include "accounts/AccountRequest.h"
#include "accounts/LoginNotifications.h"
#include "accounts/PushRegistration.h"
#include "common/AccountManager.h"
#include "common/MD5Tool.h"
#include "common/TouristModel.h"

#include "NSNotificationCenter.h"

#include <set>
#include <utility>

namespace {

// Which steps of the sign-in record a successful reply performs.
enum class SignInKind {
    Standard,     // flag, profile, push tags and alias, notification
    Company,      // the same, with the push alias first and the joined detail address
    PhoneBinding, // flag, profile and notification; the push registration stays as it was
};

constexpr const char* kArchiveFailedText = "登录失败：无法保存用户信息";

// Stores the signed-in user from a reply's "msg", and the session from its header, and tells the
// application. The profile is read and
// archived before the login flag is set, so a reply without a usable profile leaves the user signed
// out; answers the failure then.
std::optional<NSError> recordSignIn(ReplyEnvelope& reply, SignInKind kind)
{
    // Without a profile the function returns before anything is stored, registered or posted.
    auto model = TouristModel::modelWithJSON(ServiceCall::payloadOf(reply));
    if (!model)
        return ServiceError::badReply(LoginCore::kNoProfileText);
    if (kind == SignInKind::Company) {
        PushRegistration::setAlias(model->userId.value_or(""));
        // Joined before the save below so that the archived profile already holds the full
        // address. Absent parts count as "" and no separator is put between the parts.
        model->detailAddress = model->province.value_or("") + model->city.value_or("") + model->region.value_or("") +
                               model->address.value_or("");
    }
    // Stays empty when the reply brought no session, so saveLoginUser can tell that case from a
    // session with empty values.
    std::optional<AccountManager::Session> session;
    if (reply.session)
        session = AccountManager::Session{reply.session->first, reply.session->second};
    // A failed save ends the sign-in as an error: no notification goes out, and the caller's block
    // gets a failure in the device-store domain instead of a server refusal.
    if (!AccountManager::saveLoginUser(*model, session))
        return NSError::make(LoginCore::kDeviceStoreDomain, -1, kArchiveFailedText);
    if (kind != SignInKind::PhoneBinding)
        PushRegistration::setTagsAndAlias({model->role.value_or("")}, model->userId.value_or(""));
    // Posted last, so an observer that reads the account store finds the new user already saved.
    // The sender tag lets observers tell this service's posts from others.
    NSNotificationCenter::defaultCenter().postNotificationName(kLoginSuccessNotification, LoginNotifications::sender());
    return std::nullopt;
}

void signIn(const std::string& urlKey, const nlohmann::json& parameters, bool needSecHeader, SignInKind kind,
            LoginCore::Answer done)
{
    // The reader runs on the reply before the caller's block and can still turn it into a failure,
    // so a reply the server accepted reaches the caller as an error when its user could not be
    // recorded. The kind is captured by value because the reply comes after signIn has returned.
    ServiceCall::call<Done>(
        accountRequestAtKey(urlKey, parameters, needSecHeader),
        [kind](ReplyEnvelope& reply) -> Expected<Done> {
            if (auto refusal = recordSignIn(reply, kind))
                return *refusal;
            return Done{};
        },
        std::move(done));
}

// The server's name of a social platform.
const char* platformText(SocialPlatform platform)
{
    switch (platform) {
    case SocialPlatform::WeChat:
        return "0";
    case SocialPlatform::QQ:
        return "1";
    case SocialPlatform::Weibo:
        return "2";
    }
    // Reached only by a value outside the enumerators, which is then sent as WeChat. Having no
    // default label lets the compiler warn when a new platform is not handled above.
    return "0";
}

} // namespace

void LoginCore::loginAppWithAccount(const std::string& account, const std::string& password, UserRole role, Answer done)
{
    signIn("loginAccount",
           {{"phone", account}, {"password", MD5Tool::md5(password)}, {"type", UserRoles::serverText(role)}}, true,
           SignInKind::Standard, std::move(done));
}

void LoginCore::loginAppWithEmail(const std::string& email, const std::string& password, Answer done)
{
    // The company request carries no "type", as it has a URL key of its own; the Company kind
    // makes recordSignIn join the address.
    signIn("loginOfCompany", {{"email", email}, {"password", MD5Tool::md5(password)}}, true, SignInKind::Company,
           std::move(done));
}

void LoginCore::loginAppWithCode(const std::string& code, const std::string& phone, UserRole role, Answer done)
{
    // The SMS code is sent as typed, unlike a password, which is digested first.
    signIn("loginByCode", {{"code", code}, {"phone", phone}, {"type", UserRoles::serverText(role)}}, true,
           SignInKind::Standard, std::move(done));
}

void LoginCore::wechatLoginWithAccount(const std::string& account, UserRole role, Answer done)
{
    // Only the platform's identifier and the role go out. A refusal with kNoBoundAccountCode is an
    // expected outcome: LoginViewController then opens the phone-binding sign-up.
    signIn("wechatLogin", {{"openid", account}, {"type", UserRoles::serverText(role)}}, false, SignInKind::Standard,
           std::move(done));
}

void LoginCore::wechatRegisterWithAccount(const SocialSignUp& signUp, Answer done)
{
    // Any gender other than Male is sent as "2".
    nlohmann::json parameters = {{"openid", signUp.openId},
                                 {"phone", signUp.telephone},
                                 {"code", signUp.phoneCode},
                                 {"nickname", signUp.nickname},
                                 {"headImageUrl", signUp.headImageUrl},
                                 {"gender", signUp.gender == Gender::Male ? "1" : "2"},
                                 {"type", UserRoles::serverText(signUp.role)},
                                 {"idtype", platformText(signUp.platform)}};
    // For a personal traveller the key is left out altogether rather than sent empty.
    if (signUp.role != UserRole::PersonalTraveller)
        parameters["guidemun"] = signUp.guideNumber;
    signIn("wechatRegister", parameters, true, SignInKind::PhoneBinding, std::move(done));
}

void LoginCore::setNewPasswordWithAccount(const std::string& account, const std::string& checkcode,
                                          const std::string& newpassword, UserRole role, Answer done)
{
    // A reset does not sign the user in: recordSignIn is not involved, so no profile is stored and
    // no notification is posted.
    ServiceCall::call<Done>(accountRequestAtKey("forgetPassword",
                                                {{"phone", account},
                                                 {"code", checkcode},
                                                 {"password", MD5Tool::md5(newpassword)},
                                                 {"type", UserRoles::serverText(role)}},
                                                false),
                            accountCallAccepted, std::move(done));
}

void LoginCore::setNewPasswordWithEmail(const std::string& email, const std::string& checkcode,
                                        const std::string& newpassword, Answer done)
{
    ServiceCall::call<Done>(
        accountRequestAtKey("conmanyForgetPassword",
                            {{"email", email}, {"code", checkcode}, {"password", MD5Tool::md5(newpassword)}}, false),
        accountCallAccepted, std::move(done));
}

void LoginCore::blindWechatWithAccount(const std::string& account, const std::string& userid, SocialPlatform platform,
                                       Answer done)
{
    // Here "type" carries the platform's code, whereas in the sign-in requests it carries the
    // user's role; sign-up sends the platform as "idtype".
    ServiceCall::call<Done>(accountRequestAtKey("blindWechat",
                                                {{"openid", account}, {"id", userid}, {"type", platformText(platform)}},
                                                true),
                            accountCallAccepted, std::move(done));
}
