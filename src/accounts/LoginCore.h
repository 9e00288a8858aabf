#pragma once

#include "UserRole.h"
#include "accounts/AccountKinds.h"
#include "net/ServiceAnswer.h"

#include <string>

// The account service: sign-in by telephone, e-mail, SMS code and social account, the phone-binding
// sign-up after a first social sign-in, password resets and social-account binding. Every successful
// sign-in records the user on the device (profile archive, login flag, push alias and tags) and posts
// "kLoginSuccessNotification" before the caller's success block runs.
class LoginCore {
public:
    // Success, or the failure whose text is the one to show (empty when the reply had none). A
    // refusal carries the reply's result code (the social sign-in's kNoBoundAccountCode: no account
    // tied yet); a success reply without a usable profile is a bad reply; a profile the device cannot
    // store fails in kDeviceStoreDomain.
    using Answer = ServiceAnswer<Done>;

    static void loginAppWithAccount(const std::string& account, const std::string& password, UserRole role,
                                    Answer done);
    static void loginAppWithEmail(const std::string& email, const std::string& password, Answer done);
    static void loginAppWithCode(const std::string& code, const std::string& phone, UserRole role, Answer done);
    static void wechatLoginWithAccount(const std::string& account, UserRole role, Answer done);
    // The phone-binding sign-up after a first social sign-in: the account to create and tie.
    struct SocialSignUp {
        std::string openId{};
        std::string telephone{};
        std::string phoneCode{};
        std::string nickname{};
        std::string headImageUrl{};
        Gender gender = Gender::Male;
        UserRole role = UserRole::PersonalTraveller;
        SocialPlatform platform = SocialPlatform::WeChat;
        std::string guideNumber{}; // sent for anyone but a personal traveller
    };
    static void wechatRegisterWithAccount(const SocialSignUp& signUp, Answer done);
    static void setNewPasswordWithAccount(const std::string& account, const std::string& checkcode,
                                          const std::string& newpassword, UserRole role, Answer done);
    static void setNewPasswordWithEmail(const std::string& email, const std::string& checkcode,
                                        const std::string& newpassword, Answer done);
    // Ties the platform's account to the user; the account "QXBD" unties it.
    static void blindWechatWithAccount(const std::string& account, const std::string& userid, SocialPlatform platform,
                                       Answer done);

    // The failure text of a success reply whose "msg" holds no usable profile: nothing is stored.
    static constexpr const char* kNoProfileText = "登录失败：服务器未返回用户信息";
    // The social sign-in's refusal for an account that no user is tied to yet.
    static constexpr long kNoBoundAccountCode = 101;
    static constexpr const char* kDeviceStoreDomain = "com.travonix.devicestore";
};
