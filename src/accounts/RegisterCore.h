#pragma once

#include "net/ServiceFailure.h"

#include <functional>
#include <string>

class CompanyRegistModel;

// The registration service: SMS and e-mail verification codes for the whole application, the e-mail
// code check, and the registration of travellers, tour guides and companies. A registration does not
// sign the user in; nothing is stored on the device.
class RegisterCore {
public:
    using SuccessBlock = std::function<void()>;
    // The error's text is the one to show (empty when the reply had none); a refusal carries the
    // reply's result code.
    using FailedBlock = ServiceFailure;

    static void getCheckCodeWithTelephone(const std::string& telephone, const std::string& type,
                                          const std::string& role, const std::string& eid, SuccessBlock success,
                                          FailedBlock failed);
    static void getCheckCodeWithEmail(const std::string& email, const std::string& type, SuccessBlock success,
                                      FailedBlock failed);
    static void checkCodeWithEmail(const std::string& email, const std::string& code, SuccessBlock success,
                                   FailedBlock failed);
    static void touristRegisterWithTelephone(const std::string& telephone, const std::string& registerCode,
                                             const std::string& registerPassword, const std::string& registerNickname,
                                             const std::string& registerType, SuccessBlock success, FailedBlock failed);
    static void guideRegisterWithTelephone(const std::string& telephone, const std::string& registerCode,
                                           const std::string& gisterPassword, const std::string& registerNickname,
                                           const std::string& registerType, const std::string& egisterGuideum,
                                           SuccessBlock success, FailedBlock failed);
    static void companyRegisterWithModel(const CompanyRegistModel& model, SuccessBlock success, FailedBlock failed);
};
