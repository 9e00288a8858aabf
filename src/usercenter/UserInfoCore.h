#pragma once

#include "common/TouristModel.h"
#include "net/ServiceFailure.h"
#include "usercenter/CertificateModel.h"

#include <functional>
#include <string>
#include <vector>

// The signed-in user's own profile on the server: reload it, save single fields (nickname, gender,
// avatar, background, birthday), verify and replace the bound telephone number and e-mail address,
// bind, change and query the certificate, and the User centre header's product names and happiness
// index. Class operations only; every call is a POST through the newer core with both headers, and
// answers on the main queue through exactly one of its two blocks.
class UserInfoCore {
public:
    using FailedBlock = ServiceFailure;
    using DoneBlock = std::function<void(bool)>;

    // What "paramType" of uploadDetail selects.
    enum ParamType : long { kNickname = 1, kGender = 2, kAvatar = 3, kBackground = 4 };

    // A reply that holds no user record (not JSON, no "msg", no "id") is a failure: a caller that
    // archives what it receives never archives an empty profile.
    static void requestUserInfoWithUserId(const std::string& userId, long type,
                                          std::function<void(const TouristModel&)> success, FailedBlock failed);
    static void uploadDetailWithUserId(const std::string& userId, const std::string& type, const std::string& content,
                                       long paramType, DoneBlock success, FailedBlock failed);
    static void updateBirthdayWithUserId(const std::string& userId, const std::string& birthday,
                                         const std::string& type, DoneBlock success, FailedBlock failed);
    static void sendOldTelephoneWithPhone(const std::string& telephone, const std::string& code, DoneBlock success,
                                          FailedBlock failed);
    static void updateTelephoneWithUserId(const std::string& userId, const std::string& type, const std::string& code,
                                          const std::string& telephone, DoneBlock success, FailedBlock failed);
    static void sendOldEmailCodeWithEmail(const std::string& email, const std::string& code, DoneBlock success,
                                          FailedBlock failed);
    // flag "1" for a first e-mail address, "2" for the new address of a change.
    static void updateEmailWithUserId(const std::string& userId, const std::string& type, const std::string& code,
                                      const std::string& email, const std::string& flag, DoneBlock success,
                                      FailedBlock failed);
    // Binds a certificate where none is bound; the code and telephone are accepted and not sent.
    static void updateCredentianlsNoWithUserId(const std::string& userId, const std::string& type,
                                               const std::string& code, const std::string& telephone,
                                               const std::string& name, const std::string& credentialsNo,
                                               const std::string& credentialsType, DoneBlock success,
                                               FailedBlock failed);
    static void reviseCredentianlsNoNewWithUserId(const std::string& userId, const std::string& name,
                                                  const std::string& credentialsNo, const std::string& credentialsType,
                                                  DoneBlock success, FailedBlock failed);
    // "600" (none bound) is an empty list.
    static void queryCredentianlsNoWithUserId(const std::string& userId,
                                              std::function<void(const std::vector<CertificateModel>&)> success,
                                              FailedBlock failed);
    static void getProductsAndHappyIndexWithUserId(
        const std::string& userId,
        std::function<void(const std::vector<std::string>& productNames, const std::string& happyIndex)> success,
        FailedBlock failed);

    // "%@%@%@%@" of province, city, region and address, an absent part written as nothing.
    static std::string composeDetailAddress(const TouristModel& model);
};
