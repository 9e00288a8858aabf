/*
 * Turns each step of registration into one account request and passes the outcome to the caller's
 * answer. The functions share no state, so the caller carries values from step to step: a code is
 * requested for a telephone, then goes back with that telephone in the registration. All but the
 * e-mail code check let accountCallAccepted judge the reply.
 */
#include "accounts/RegisterCore.h"

#include "accounts/AccountRequest.h"
#include "accounts/CompanyRegistModel.h"
#include "common/MD5Tool.h"

#include <utility>

namespace {

// The server's "type" of a code request: "1" for a number no account holds, "2" for a held one.
const char* purposeText(CodePurpose purpose)
{
    // Any value other than Unregistered becomes "2", so a new CodePurpose member needs its own
    // case here.
    return purpose == CodePurpose::Unregistered ? "1" : "2";
}

} // namespace

// Here "type" carries the purpose and "role" the kind of user, whereas the registrations below
// send the user's role as "type". Without a role the "role" key is still sent, with an empty text.
void RegisterCore::getCheckCodeWithTelephone(const std::string& telephone, CodePurpose purpose,
                                             std::optional<UserRole> role, const std::string& eid, Answer done)
{
    ServiceCall::call<Done>(accountRequestAtKey("getCheckCode",
                                                {{"phone", telephone},
                                                 {"type", purposeText(purpose)},
                                                 {"role", role ? UserRoles::serverText(*role) : std::string()},
                                                 {"eid", eid}},
                                                false),
                            accountCallAccepted, std::move(done));
}

void RegisterCore::getCheckCodeWithEmail(const std::string& email, CodePurpose purpose, Answer done)
{
    ServiceCall::call<Done>(
        accountRequestAtKey("getEmailCode", {{"email", email}, {"type", purposeText(purpose)}}, false),
        accountCallAccepted, std::move(done));
}

void RegisterCore::checkCodeWithEmail(const std::string& email, const std::string& code, Answer done)
{
    // The e-mail check passes on the "msg" "success" alone, whatever the result code says.
    auto request = accountRequestAtKey("checkEmailCode", {{"email", email}, {"code", code}}, false);
    request.anyResultCode = true;
    ServiceCall::call<Done>(
        request,
        [](ReplyEnvelope& reply) -> Expected<Done> {
            // The order of the tests matters: msg must exist before it is read, and get_ref throws
            // if the JSON value is not a string. So "success" passes, while "Success", a number or
            // a missing msg ends in the failure below.
            if (reply.msg && reply.msg->is_string() && reply.msg->get_ref<const std::string&>() == "success")
                return Done{};
            return reply.failure();
        },
        std::move(done));
}

// The password is passed as typed, because it is hashed here; a caller that hashed it first would
// have it hashed twice. The same holds for the two registrations below.
void RegisterCore::touristRegisterWithTelephone(const std::string& telephone, const std::string& registerCode,
                                                const std::string& registerPassword,
                                                const std::string& registerNickname, UserRole registerType, Answer done)
{
    ServiceCall::call<Done>(accountRequestAtKey("registerAccount",
                                                {{"phone", telephone},
                                                 {"code", registerCode},
                                                 {"password", MD5Tool::md5(registerPassword)},
                                                 {"nickname", registerNickname},
                                                 {"type", UserRoles::serverText(registerType)}},
                                                true),
                            accountCallAccepted, std::move(done));
}

// Uses the same "registerAccount" request as the traveller's registration and differs only in the
// added "guidenum". The role still comes from registerType, so the caller has to pass the guide's
// role itself.
void RegisterCore::guideRegisterWithTelephone(const std::string& telephone, const std::string& registerCode,
                                              const std::string& gisterPassword, const std::string& registerNickname,
                                              UserRole registerType, const std::string& egisterGuideum, Answer done)
{
    ServiceCall::call<Done>(accountRequestAtKey("registerAccount",
                                                {{"phone", telephone},
                                                 {"code", registerCode},
                                                 {"password", MD5Tool::md5(gisterPassword)},
                                                 {"nickname", registerNickname},
                                                 {"type", UserRoles::serverText(registerType)},
                                                 {"guidenum", egisterGuideum}},
                                                true),
                            accountCallAccepted, std::move(done));
}

// Unlike the other two registrations, this one sends no verification code; the e-mail code is
// checked by a separate call to checkCodeWithEmail. The model is read only while the parameters
// are built.
void RegisterCore::companyRegisterWithModel(const CompanyRegistModel& model, Answer done)
{
    // nlohmann::json makes an object of this list because every entry is a pair starting with a
    // string; one entry of another shape would turn the whole list into an array. "telephone" and
    // "phone" are separate values from separate model fields, and "enterprisenickname" is always
    // sent empty.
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
    ServiceCall::call<Done>(accountRequestAtKey("registerOfCompany", parameters, true), accountCallAccepted,
                            std::move(done));
}
