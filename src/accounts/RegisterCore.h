#pragma once

#include "UserRole.h"
#include "accounts/AccountKinds.h"
#include "net/ServiceAnswer.h"

#include <optional>
#include <string>

class CompanyRegistModel;

// The registration service: SMS and e-mail verification codes for the whole application, the e-mail
// code check, and the registration of travellers, tour guides and companies. A registration does not
// sign the user in; nothing is stored on the device.
class RegisterCore {
public:
    // Success, or the failure whose text is the one to show (empty when the reply had none); a
    // refusal carries the reply's result code.
    using Answer = ServiceAnswer<Done>;

    // `role` names whose number the code is for (none: any user's).
    static void getCheckCodeWithTelephone(const std::string& telephone, CodePurpose purpose,
                                          std::optional<UserRole> role, const std::string& eid, Answer done);
    static void getCheckCodeWithEmail(const std::string& email, CodePurpose purpose, Answer done);
    static void checkCodeWithEmail(const std::string& email, const std::string& code, Answer done);
    static void touristRegisterWithTelephone(const std::string& telephone, const std::string& registerCode,
                                             const std::string& registerPassword, const std::string& registerNickname,
                                             UserRole registerType, Answer done);
    static void guideRegisterWithTelephone(const std::string& telephone, const std::string& registerCode,
                                           const std::string& gisterPassword, const std::string& registerNickname,
                                           UserRole registerType, const std::string& egisterGuideum, Answer done);
    static void companyRegisterWithModel(const CompanyRegistModel& model, Answer done);
};
