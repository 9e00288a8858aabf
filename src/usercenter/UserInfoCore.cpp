#include "usercenter/UserInfoCore.h"

#include "PushKit.h"
#include "common/ModelMapping.h"
#include "net/AFNetworkCore.h"
#include "net/ReplyEnvelope.h"

#include <utility>

namespace {

constexpr const char* kProfileRequestFailedText = "请求失败";
constexpr const char* kNoRecordsCode = "600";

// Sends one profile call and hands the body over; a transport failure keeps its error, a non-zero
// reply-header code becomes the text the bundle's result-code table gives it.
void sendProfileCall(const std::string& urlKey, const nlohmann::json& parameters,
                     std::function<void(const std::string& body)> replied, UserInfoCore::FailedBlock failed)
{
    auto task = AFNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", AFNetworkCore::getURLStringByKey(urlKey), parameters, true, true,
        [replied = std::move(replied)](const std::string& body, const NXResponseHeaderInfo&) { replied(body); },
        [failed = std::move(failed)](const NSError& error) {
            if (error.domain == AFNetworkCore::kErrorDomain)
                return ServiceError::report(
                    failed,
                    NSError::make(error.domain, error.code,
                                  AFNetworkCore::resCodeMeaning(error.code).value_or(kProfileRequestFailedText)));
            ServiceError::report(failed, error);
        });
    task->resume();
}

std::string resultCodeText(const ReplyEnvelope& envelope)
{
    return envelope.resultCode ? ModelMapping::textOf(*envelope.resultCode).value_or("") : "";
}

NSError refusalOf(const ReplyEnvelope& envelope)
{
    return ServiceError::server(ModelMapping::integerOf(resultCodeText(envelope)).value_or(0),
                                envelope.messageText().value_or(""));
}

// The saving and verifying calls: "resultCode" "0" is success, anything else the server's refusal.
void sendSaving(const std::string& urlKey, const nlohmann::json& parameters, UserInfoCore::DoneBlock success,
                UserInfoCore::FailedBlock failed)
{
    sendProfileCall(
        urlKey, parameters,
        [success = std::move(success), failed](const std::string& body) {
            auto envelope = ReplyEnvelope::read(body);
            if (!envelope)
                return ServiceError::report(failed, ServiceError::badReply(""));
            if (!envelope->succeeded())
                return ServiceError::report(failed, refusalOf(*envelope));
            if (success)
                success(true);
        },
        failed);
}

std::vector<std::string> splitAtCommas(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

} // namespace

std::string UserInfoCore::composeDetailAddress(const TouristModel& model)
{
    return model.province.value_or("") + model.city.value_or("") + model.region.value_or("") +
           model.address.value_or("");
}

void UserInfoCore::requestUserInfoWithUserId(const std::string& userId, long type,
                                             std::function<void(const TouristModel&)> success, FailedBlock failed)
{
    sendProfileCall(
        "getUserInfo", {{"userId", userId}, {"type", std::to_string(type)}},
        [success = std::move(success), failed](const std::string& body) {
            // The result code is not looked at: any envelope whose "msg" is a user record counts.
            auto envelope = ReplyEnvelope::read(body);
            auto model = envelope && envelope->msg ? TouristModel::modelWithJSON(*envelope->msg) : std::nullopt;
            if (!model)
                return ServiceError::report(failed, ServiceError::badReply());
            model->detailAddress = composeDetailAddress(*model);
            PushKit::shared().setAlias(model->userId.value_or(""), nullptr);
            if (success)
                success(*model);
        },
        failed);
}

void UserInfoCore::uploadDetailWithUserId(const std::string& userId, const std::string& type,
                                          const std::string& content, long paramType, DoneBlock success,
                                          FailedBlock failed)
{
    sendSaving("uploadDetail",
               {{"userId", userId}, {"type", type}, {"content", content}, {"paramType", std::to_string(paramType)}},
               std::move(success), std::move(failed));
}

void UserInfoCore::updateBirthdayWithUserId(const std::string& userId, const std::string& birthday,
                                            const std::string& type, DoneBlock success, FailedBlock failed)
{
    sendSaving("updateBirthday", {{"userId", userId}, {"type", type}, {"birthday", birthday}}, std::move(success),
               std::move(failed));
}

void UserInfoCore::sendOldTelephoneWithPhone(const std::string& telephone, const std::string& code, DoneBlock success,
                                             FailedBlock failed)
{
    sendSaving("verifyOldTelephone", {{"code", code}, {"telephone", telephone}}, std::move(success), std::move(failed));
}

void UserInfoCore::updateTelephoneWithUserId(const std::string& userId, const std::string& type,
                                             const std::string& code, const std::string& telephone, DoneBlock success,
                                             FailedBlock failed)
{
    sendSaving("updateTelephone", {{"userId", userId}, {"type", type}, {"code", code}, {"telephone", telephone}},
               std::move(success), std::move(failed));
}

void UserInfoCore::sendOldEmailCodeWithEmail(const std::string& email, const std::string& code, DoneBlock success,
                                             FailedBlock failed)
{
    sendSaving("verifyOldEmailCode", {{"code", code}, {"email", email}}, std::move(success), std::move(failed));
}

void UserInfoCore::updateEmailWithUserId(const std::string& userId, const std::string& type, const std::string& code,
                                         const std::string& email, const std::string& flag, DoneBlock success,
                                         FailedBlock failed)
{
    sendSaving("updateEmail", {{"userId", userId}, {"type", type}, {"code", code}, {"email", email}, {"flag", flag}},
               std::move(success), std::move(failed));
}

void UserInfoCore::updateCredentianlsNoWithUserId(const std::string& userId, const std::string& type,
                                                  const std::string&, const std::string&, const std::string& name,
                                                  const std::string& credentialsNo, const std::string& credentialsType,
                                                  DoneBlock success, FailedBlock failed)
{
    sendSaving("updateCredentianlsNo",
               {{"userId", userId},
                {"type", type},
                {"credentialsNo", credentialsNo},
                {"credentialsType", credentialsType},
                {"name", name}},
               std::move(success), std::move(failed));
}

void UserInfoCore::reviseCredentianlsNoNewWithUserId(const std::string& userId, const std::string& name,
                                                     const std::string& credentialsNo,
                                                     const std::string& credentialsType, DoneBlock success,
                                                     FailedBlock failed)
{
    sendSaving(
        "updateCredentianlsNoNew",
        {{"userId", userId}, {"credentialsNo", credentialsNo}, {"credentialsType", credentialsType}, {"name", name}},
        std::move(success), std::move(failed));
}

void UserInfoCore::queryCredentianlsNoWithUserId(const std::string& userId,
                                                 std::function<void(const std::vector<CertificateModel>&)> success,
                                                 FailedBlock failed)
{
    sendProfileCall(
        "queryCredentianlsNo", {{"userId", userId}},
        [success = std::move(success), failed](const std::string& body) {
            auto envelope = ReplyEnvelope::read(body);
            if (!envelope)
                return ServiceError::report(failed, ServiceError::badReply(""));
            const std::string code = resultCodeText(*envelope);
            std::vector<CertificateModel> records;
            if (envelope->succeeded()) {
                if (auto record = envelope->msg ? CertificateModel::modelWithJSON(*envelope->msg) : std::nullopt)
                    records.push_back(std::move(*record));
            } else if (code != kNoRecordsCode) {
                return ServiceError::report(failed, refusalOf(*envelope));
            }
            if (success)
                success(records);
        },
        failed);
}

void UserInfoCore::getProductsAndHappyIndexWithUserId(
    const std::string& userId,
    std::function<void(const std::vector<std::string>& productNames, const std::string& happyIndex)> success,
    FailedBlock failed)
{
    sendProfileCall(
        "getProductsAndHappyIndex", {{"userid", userId}},
        [success = std::move(success), failed](const std::string& body) {
            auto envelope = ReplyEnvelope::read(body);
            if (!envelope)
                return ServiceError::report(failed, ServiceError::badReply(""));
            if (!envelope->succeeded())
                return ServiceError::report(failed, refusalOf(*envelope));
            const nlohmann::json msg =
                envelope->msg && envelope->msg->is_object() ? *envelope->msg : nlohmann::json::object();
            const auto names = msg.contains("productNames") ? ModelMapping::textOf(msg["productNames"]) : std::nullopt;
            const auto index =
                msg.contains("happinessindex") ? ModelMapping::textOf(msg["happinessindex"]) : std::nullopt;
            if (success)
                success(names ? splitAtCommas(*names) : std::vector<std::string>{}, index.value_or(""));
        },
        failed);
}
