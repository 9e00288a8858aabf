#include "accounts/RegisterCore.h"

#include "accounts/AccountRequest.h"
#include "accounts/CompanyRegistModel.h"
#include "common/MD5Tool.h"

#include <utility>

void RegisterCore::getCheckCodeWithTelephone(const std::string& telephone, const std::string& type,
                                             const std::string& role, const std::string& eid, SuccessBlock success,
                                             FailedBlock failed)
{
    sendAccountCall("getCheckCode", {{"phone", telephone}, {"type", type}, {"role", role}, {"eid", eid}}, false,
                    std::move(success), std::move(failed));
}

void RegisterCore::getCheckCodeWithEmail(const std::string& email, const std::string& type, SuccessBlock success,
                                         FailedBlock failed)
{
    sendAccountCall("getEmailCode", {{"email", email}, {"type", type}}, false, std::move(success), std::move(failed));
}

void RegisterCore::checkCodeWithEmail(const std::string& email, const std::string& code, SuccessBlock success,
                                      FailedBlock failed)
{
    // The e-mail check passes on the "msg" "success" alone, whatever the result code says.
    sendAccountCall(
        "checkEmailCode", {{"email", email}, {"code", code}}, false, std::move(success), std::move(failed),
        [](ReplyEnvelope& reply) -> Expected<Done> {
            if (reply.msg && reply.msg->is_string() && reply.msg->get_ref<const std::string&>() == "success")
                return Done{};
            return reply.failure();
        },
        true);
}

void RegisterCore::touristRegisterWithTelephone(const std::string& telephone, const std::string& registerCode,
                                                const std::string& registerPassword,
                                                const std::string& registerNickname, const std::string& registerType,
                                                SuccessBlock success, FailedBlock failed)
{
    sendAccountCall("registerAccount",
                    {{"phone", telephone},
                     {"code", registerCode},
                     {"password", MD5Tool::md5(registerPassword)},
                     {"nickname", registerNickname},
                     {"type", registerType}},
                    true, std::move(success), std::move(failed));
}

void RegisterCore::guideRegisterWithTelephone(const std::string& telephone, const std::string& registerCode,
                                              const std::string& gisterPassword, const std::string& registerNickname,
                                              const std::string& registerType, const std::string& egisterGuideum,
                                              SuccessBlock success, FailedBlock failed)
{
    sendAccountCall("registerAccount",
                    {{"phone", telephone},
                     {"code", registerCode},
                     {"password", MD5Tool::md5(gisterPassword)},
                     {"nickname", registerNickname},
                     {"type", registerType},
                     {"guidenum", egisterGuideum}},
                    true, std::move(success), std::move(failed));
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
    sendAccountCall("registerOfCompany", parameters, true, std::move(success), std::move(failed));
}
