#include "accounts/RegisterCore.h"

#include "accounts/AccountReply.h"
#include "accounts/CompanyRegistModel.h"
#include "common/MD5Tool.h"

#include <utility>

namespace {

// Sends one call; `accepted` decides from the read reply whether it succeeded.
void call(const std::string& urlKey, const nlohmann::json& parameters, bool needSecHeader,
          std::function<bool(const AccountReply&)> accepted, RegisterCore::SuccessBlock success,
          RegisterCore::FailedBlock failed)
{
    sendAccountCall(
        urlKey, parameters, needSecHeader,
        [accepted = std::move(accepted), success, failed](const AccountReply& reply) {
            if (accepted(reply)) {
                if (success)
                    success();
            } else {
                ServiceError::report(failed, reply.failure());
            }
        },
        failed);
}

bool resultCodeZero(const AccountReply& reply)
{
    return reply.succeeded;
}

// The e-mail check passes on the "msg" "success" alone, whatever the result code says.
bool emailCodeAccepted(const AccountReply& reply)
{
    return reply.msg.is_string() && reply.msg.get<std::string>() == "success";
}

} // namespace

void RegisterCore::getCheckCodeWithTelephone(const std::string& telephone, const std::string& type,
                                             const std::string& role, const std::string& eid, SuccessBlock success,
                                             FailedBlock failed)
{
    call("getCheckCode", {{"phone", telephone}, {"type", type}, {"role", role}, {"eid", eid}}, false, resultCodeZero,
         std::move(success), std::move(failed));
}

void RegisterCore::getCheckCodeWithEmail(const std::string& email, const std::string& type, SuccessBlock success,
                                         FailedBlock failed)
{
    call("getEmailCode", {{"email", email}, {"type", type}}, false, resultCodeZero, std::move(success),
         std::move(failed));
}

void RegisterCore::checkCodeWithEmail(const std::string& email, const std::string& code, SuccessBlock success,
                                      FailedBlock failed)
{
    call("checkEmailCode", {{"email", email}, {"code", code}}, false, emailCodeAccepted, std::move(success),
         std::move(failed));
}

void RegisterCore::touristRegisterWithTelephone(const std::string& telephone, const std::string& registerCode,
                                                const std::string& registerPassword,
                                                const std::string& registerNickname, const std::string& registerType,
                                                SuccessBlock success, FailedBlock failed)
{
    call("registerAccount",
         {{"phone", telephone},
          {"code", registerCode},
          {"password", MD5Tool::md5(registerPassword)},
          {"nickname", registerNickname},
          {"type", registerType}},
         true, resultCodeZero, std::move(success), std::move(failed));
}

void RegisterCore::guideRegisterWithTelephone(const std::string& telephone, const std::string& registerCode,
                                              const std::string& gisterPassword, const std::string& registerNickname,
                                              const std::string& registerType, const std::string& egisterGuideum,
                                              SuccessBlock success, FailedBlock failed)
{
    call("registerAccount",
         {{"phone", telephone},
          {"code", registerCode},
          {"password", MD5Tool::md5(gisterPassword)},
          {"nickname", registerNickname},
          {"type", registerType},
          {"guidenum", egisterGuideum}},
         true, resultCodeZero, std::move(success), std::move(failed));
}

void RegisterCore::companyRegisterWithModel(const CompanyRegistModel& model, SuccessBlock success, FailedBlock failed)
{
    const nlohmann::json parameters = {{"enterprisename", model.enterprisename},
                                       {"telephone", model.telephone},
                                       {"enterprisenickname", ""},
                                       {"corporategender", model.corporategender},
                                       {"enterprisetype", model.enterprisetype},
                                       {"travelagenttype", model.travelagenttype},
                                       {"province", model.province},
                                       {"city", model.city},
                                       {"region", model.region},
                                       {"address", model.address},
                                       {"creditcode", model.creditcode},
                                       {"creditcodepicture", model.creditcodepicture},
                                       {"corporatename", model.corporatename},
                                       {"birthday", model.birthday},
                                       {"phone", model.phone},
                                       {"password", MD5Tool::md5(model.password)},
                                       {"email", model.email}};
    call("registerOfCompany", parameters, true, resultCodeZero, std::move(success), std::move(failed));
}
