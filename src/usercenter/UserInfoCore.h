#pragma once

#include "UserRole.h"
#include "common/TouristModel.h"
#include "net/ServiceAnswer.h"
#include "usercenter/CertificateModel.h"

#include <optional>
#include <string>
#include <vector>

// The signed-in user's own profile on the server: reload it, save single fields (nickname, gender,
// avatar, background, birthday), verify and replace the bound telephone number and e-mail address,
// bind, change and query the certificate, and the User centre header's product names and happiness
// index. Class operations only; every call is a POST through the newer core with both headers, and
// answers once, on the main queue.
class UserInfoCore {
public:
    using DoneBlock = ServiceAnswer<Done>;
    // The products the server lists for the user and the happiness index.
    struct ProductsAndIndex {
        std::vector<std::string> productNames;
        std::string happyIndex;
    };

    // What "paramType" of uploadDetail selects.
    enum ParamType : long { kNickname = 1, kGender = 2, kAvatar = 3, kBackground = 4 };

    // A reply that holds no user record (not JSON, no "msg", no "id") is a failure: a caller that
    // archives what it receives never archives an empty profile. A user of no known role is asked
    // for as "0"; the saving calls send such a role as an empty "type".
    static void requestUserInfoWithUserId(const std::string& userId, std::optional<UserRole> role,
                                          ServiceAnswer<TouristModel> done);
    static void uploadDetailWithUserId(const std::string& userId, std::optional<UserRole> role,
                                       const std::string& content, long paramType, DoneBlock done);
    static void updateBirthdayWithUserId(const std::string& userId, const std::string& birthday,
                                         std::optional<UserRole> role, DoneBlock done);
    static void sendOldTelephoneWithPhone(const std::string& telephone, const std::string& code, DoneBlock done);
    static void updateTelephoneWithUserId(const std::string& userId, std::optional<UserRole> role,
                                          const std::string& code, const std::string& telephone, DoneBlock done);
    static void sendOldEmailCodeWithEmail(const std::string& email, const std::string& code, DoneBlock done);
    // A first e-mail address, or the new address of a change.
    enum class EmailBinding { First, Replacement };
    static void updateEmailWithUserId(const std::string& userId, std::optional<UserRole> role, const std::string& code,
                                      const std::string& email, EmailBinding binding, DoneBlock done);
    // Binds a certificate where none is bound; the code and telephone are accepted and not sent.
    static void updateCredentianlsNoWithUserId(const std::string& userId, std::optional<UserRole> role,
                                               const std::string& code, const std::string& telephone,
                                               const std::string& name, const std::string& credentialsNo,
                                               const std::string& credentialsType, DoneBlock done);
    static void reviseCredentianlsNoNewWithUserId(const std::string& userId, const std::string& name,
                                                  const std::string& credentialsNo, const std::string& credentialsType,
                                                  DoneBlock done);
    // "600" (none bound) is an empty list.
    static void queryCredentianlsNoWithUserId(const std::string& userId,
                                              ServiceAnswer<std::vector<CertificateModel>> done);
    static void getProductsAndHappyIndexWithUserId(const std::string& userId, ServiceAnswer<ProductsAndIndex> done);

    // "%@%@%@%@" of province, city, region and address, an absent part written as nothing.
    static std::string composeDetailAddress(const TouristModel& model);
};
