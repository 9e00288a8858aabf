#include "usercenter/CommonInfoCore.h"

#include "JSONParsing.h"
#include "common/ModelMapping.h"
#include "net/AFNetworkCore.h"
#include "net/ReplyEnvelope.h"

#include <utility>

namespace {

// The server's refusal: its result code and text.
NSError commonInfoRefusal(const ReplyEnvelope& envelope)
{
    const auto code = envelope.resultCode ? ModelMapping::textOf(*envelope.resultCode) : std::nullopt;
    return ServiceError::server(code ? ModelMapping::integerOf(*code).value_or(0) : 0,
                                envelope.messageText().value_or(""));
}

// Sends one call and hands over the read envelope when it says success; every failure (transport,
// reply-header code, a body that is not JSON, another result code) reaches `failed`.
void sendCommonInfoCall(const std::string& urlKey, const nlohmann::json& parameters,
                        std::function<void(ReplyEnvelope& envelope)> succeeded, CommonInfoCore::FailedBlock failed)
{
    auto task = AFNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", AFNetworkCore::getURLStringByKey(urlKey), parameters, true, true,
        [succeeded = std::move(succeeded), failed](const std::string& body, const NXResponseHeaderInfo&) {
            auto envelope = ReplyEnvelope::read(body);
            if (!envelope)
                return ServiceError::report(failed, ServiceError::badReply(""));
            if (!envelope->succeeded())
                return ServiceError::report(failed, commonInfoRefusal(*envelope));
            succeeded(*envelope);
        },
        [failed](const NSError& error) { ServiceError::report(failed, error); });
    task->resume();
}

// The records of a list payload: a list in order, one object as a list of one, nothing as none.
template <class Model>
void answerList(ReplyEnvelope& envelope, const std::function<void(const std::vector<Model>&)>& success,
                const CommonInfoCore::FailedBlock& failed)
{
    const nlohmann::json payload = envelope.msg ? *envelope.msg : nlohmann::json();
    std::optional<std::vector<Model>> records;
    if (payload.is_null())
        records.emplace();
    else if (payload.is_object())
        records = Model::fieldTable().mapList(nlohmann::json::array({payload}));
    else
        records = Model::fieldTable().mapList(payload);
    if (!records)
        return ServiceError::report(failed, ServiceError::badReply());
    if (success)
        success(*records);
}

void sendCommonInfoDone(const std::string& urlKey, const nlohmann::json& parameters, CommonInfoCore::DoneBlock success,
                        CommonInfoCore::FailedBlock failed)
{
    sendCommonInfoCall(
        urlKey, parameters,
        [success = std::move(success)](ReplyEnvelope&) {
            if (success)
                success();
        },
        std::move(failed));
}

} // namespace

bool CommonInfoCore::isEmptyList(const NSError& error)
{
    return error.domain == ServiceError::kServerDomain && error.code == kEmptyListCode;
}

void CommonInfoCore::getCommonInfoTourist(const std::string& userId,
                                          std::function<void(const std::vector<CommonVisitorInfoModel>&)> success,
                                          FailedBlock failed)
{
    sendCommonInfoCall(
        "getCommonInfoTourist", {{"userid", userId}},
        [success = std::move(success), failed](ReplyEnvelope& envelope) { answerList(envelope, success, failed); },
        failed);
}

void CommonInfoCore::addCommonInfoTourist(const std::string& userId, const std::string& name,
                                          const std::string& usertype, const std::string& cardtype,
                                          const std::string& cardno, const std::string& cardname,
                                          const std::string& birthday, SavedBlock success, FailedBlock failed)
{
    sendCommonInfoCall(
        "addCommonInfoTourist",
        {{"userId", userId},
         {"name", name},
         {"usertype", usertype},
         {"cardtype", cardtype},
         {"cardno", cardno},
         {"cardname", cardname},
         {"birthday", birthday}},
        [success = std::move(success)](ReplyEnvelope& envelope) {
            if (success)
                success(envelope.msg ? ModelMapping::textOf(*envelope.msg).value_or("") : "");
        },
        std::move(failed));
}

void CommonInfoCore::EditCommonInfoTourist(const std::string& addId, const std::string& name,
                                           const std::string& usertype, const std::string& cardtype,
                                           const std::string& cardno, const std::string& cardname,
                                           const std::string& birthday, DoneBlock success, FailedBlock failed)
{
    sendCommonInfoDone("editCommonInfoTourist",
                       {{"Id", addId},
                        {"name", name},
                        {"usertype", usertype},
                        {"cardtype", cardtype},
                        {"cardno", cardno},
                        {"cardname", cardname},
                        {"birthday", birthday}},
                       std::move(success), std::move(failed));
}

void CommonInfoCore::deleteCommonInfoTourist(const std::string& addId, DoneBlock success, FailedBlock failed)
{
    sendCommonInfoDone("deleteCommonInfoTourist", {{"id", addId}}, std::move(success), std::move(failed));
}

void CommonInfoCore::getCommonInfoAddress(const std::string& userId,
                                          std::function<void(const std::vector<CommonAddressModel>&)> success,
                                          FailedBlock failed)
{
    sendCommonInfoCall(
        "getCommonInfoAddress", {{"userId", userId}},
        [success = std::move(success), failed](ReplyEnvelope& envelope) { answerList(envelope, success, failed); },
        failed);
}

void CommonInfoCore::EditorAddCommonInfoType(long type, const std::string& userId, const std::string& name,
                                             const std::string& province, const std::string& city,
                                             const std::string& area, const std::string& address,
                                             const std::string& zipcode, const std::string& telephone,
                                             const std::string& addId, SavedBlock success, FailedBlock failed)
{
    nlohmann::json parameters = {{"userId", userId},   {"recipientsName", name}, {"province", province},
                                 {"city", city},       {"area", area},           {"address", address},
                                 {"zipcode", zipcode}, {"telephone", telephone}};
    if (type == 1)
        parameters["id"] = addId;
    // The saved record's id comes at the top of the reply, beside the envelope's fields.
    auto task = AFNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", AFNetworkCore::getURLStringByKey("EditorAddCommonInfoAddress"), parameters, true, true,
        [success = std::move(success), failed](const std::string& body, const NXResponseHeaderInfo&) {
            const auto envelope = ReplyEnvelope::read(body);
            const auto id = savedRecordId(body);
            if (!envelope || !id)
                return ServiceError::report(failed, ServiceError::badReply(""));
            if (!envelope->succeeded())
                return ServiceError::report(failed, commonInfoRefusal(*envelope));
            if (success)
                success(*id);
        },
        [failed](const NSError& error) { ServiceError::report(failed, error); });
    task->resume();
}

std::optional<std::string> CommonInfoCore::savedRecordId(const std::string& body)
{
    const nlohmann::json reply = JSONParsing::parse(body);
    if (!reply.is_object())
        return std::nullopt;
    const auto id = reply.find("id");
    return id == reply.end() ? "" : ModelMapping::textOf(*id).value_or("");
}

void CommonInfoCore::deleteCommonAddressInfo(const std::string& addId, DoneBlock success, FailedBlock failed)
{
    sendCommonInfoDone("deleteCommonAddressInfo", {{"id", addId}}, std::move(success), std::move(failed));
}
