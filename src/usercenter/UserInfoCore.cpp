/*
 * Turns each profile operation into one request and its reply into a typed answer for the caller's
 * block. The saving and verifying calls share one path that accepts nothing but a success code,
 * while the three reading calls bring decoders of their own. All of them pass through
 * sendProfileCall, which gives errors of the network core's domain a readable text before the
 * block sees them. No state is kept between calls, so any order among them, such as verifying an
 * old number before replacing it, is up to the caller.
 */
#include "usercenter/UserInfoCore.h"

#include "PushKit.h"
#include "common/ModelMapping.h"
#include "common/SaneValues.h"
#include "net/AFNetworkCore.h"
#include "net/ServiceCall.h"

#include <utility>

namespace {

// Shown when the result-code table has no text for an error's code.
constexpr const char* kProfileRequestFailedText = "请求失败";
constexpr long kNoRecordsCode = 600;

// A profile call: both headers; "600" means no records.
ServiceRequest profileRequest(const std::string& urlKey, nlohmann::json parameters)
{
    auto request = ServiceRequest::atKey(urlKey, std::move(parameters));
    // Lets a "600" reply reach the decoder instead of failing earlier; each decoder then decides
    // whether no records is an answer or a refusal.
    request.emptyCode = kNoRecordsCode;
    return request;
}

// Sends a profile call. A transport failure keeps its error, a non-zero reply-header code becomes
// the text the bundle's result-code table gives it.
template <class T>
void sendProfileCall(ServiceRequest request, std::function<Expected<T>(ReplyEnvelope& envelope)> decode,
                     ServiceAnswer<T> done)
{
    ServiceCall::call<T>(std::move(request), std::move(decode), [done = std::move(done)](Expected<T> reply) {
        // Only the text of such an error is replaced. Domain and code stay as they were, so a
        // caller can still branch on them; errors of other domains pass through unchanged.
        if (!reply && reply.error().domain == AFNetworkCore::kErrorDomain) {
            const NSError& error = reply.error();
            return done(NSError::make(error.domain, error.code,
                                      AFNetworkCore::resCodeMeaning(error.code).value_or(kProfileRequestFailedText)));
        }
        done(std::move(reply));
    });
}

// "600" (no records) is success only where a call says so.
Expected<Done> refuseNoRecords(const ReplyEnvelope& envelope)
{
    // Meant for requests built by profileRequest: there "600" is the one code besides success that
    // gets as far as a decoder, which is why the refusal below can name it without reading the
    // envelope's code.
    if (envelope.succeeded())
        return Done{};
    return ServiceError::server(kNoRecordsCode, envelope.messageText().value_or(""));
}

// The saving and verifying calls: "resultCode" "0" is success, anything else the server's refusal.
void sendSaving(const std::string& urlKey, nlohmann::json parameters, UserInfoCore::DoneBlock done)
{
    sendProfileCall<Done>(
        profileRequest(urlKey, std::move(parameters)),
        [](ReplyEnvelope& envelope) { return refuseNoRecords(envelope); }, std::move(done));
}

// The "type" of a saving call: the role's text, empty for a user of no known role.
std::string savingRoleText(std::optional<UserRole> role)
{
    return role ? UserRoles::serverText(*role) : std::string();
}

// Keeps empty parts: "a,,b" gives "a", "" and "b", and an empty text gives one empty part, so a
// caller that wants no parts for an empty text must test for that first.
std::vector<std::string> splitAtCommas(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // For "ab,c" the first pass finds the comma at 2 and takes two characters from 0; the
        // second starts at 3, finds none and takes the rest, "c".
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return parts;
        // After a trailing comma this equals the text's length, a position substr still accepts,
        // so the last part is empty and nothing is thrown.
        start = comma + 1;
    }
}

} // namespace

// The parts are joined without separators: province "A", no city, region "C" and address "1" give
// "AC1".
std::string UserInfoCore::composeDetailAddress(const TouristModel& model)
{
    return model.province.value_or("") + model.city.value_or("") + model.region.value_or("") +
           model.address.value_or("");
}

void UserInfoCore::requestUserInfoWithUserId(const std::string& userId, std::optional<UserRole> role,
                                             ServiceAnswer<TouristModel> done)
{
    // The result code is not looked at: any envelope whose "msg" is a user record counts.
    auto request = ServiceRequest::atKey(
        "getUserInfo", {{"userId", userId}, {"type", role ? UserRoles::serverText(*role) : std::string("0")}});
    request.anyResultCode = true;
    sendProfileCall<TouristModel>(
        std::move(request),
        [](ReplyEnvelope& envelope) -> Expected<TouristModel> {
            // With the result code ignored, this is the only test of the reply: both a missing
            // "msg" and one that doesn't parse as a user end as a bad reply.
            auto model = envelope.msg ? TouristModel::modelWithJSON(*envelope.msg) : std::nullopt;
            if (!model)
                return ServiceError::badReply();
            // Derived here from the four address parts, so the caller receives the model with its
            // full address already filled in.
            model->detailAddress = composeDetailAddress(*model);
            // A side effect of each successful load: the push alias is set to the loaded user's id
            // before the caller's block runs. A reply without a record returns earlier and leaves
            // the alias alone.
            PushKit::shared().setAlias(model->userId.value_or(""), nullptr);
            return std::move(*model);
        },
        std::move(done));
}

// The meaning of content depends on paramType, which goes out as decimal text, so kBackground is
// sent as "4". The number isn't checked against ParamType here.
void UserInfoCore::uploadDetailWithUserId(const std::string& userId, std::optional<UserRole> role,
                                          const std::string& content, long paramType, DoneBlock done)
{
    sendSaving("uploadDetail",
               {{"userId", userId},
                {"type", savingRoleText(role)},
                {"content", content},
                {"paramType", std::to_string(paramType)}},
               std::move(done));
}

void UserInfoCore::updateBirthdayWithUserId(const std::string& userId, const std::string& birthday,
                                            std::optional<UserRole> role, DoneBlock done)
{
    sendSaving("updateBirthday", {{"userId", userId}, {"type", savingRoleText(role)}, {"birthday", birthday}},
               std::move(done));
}

// Sends just the number and its code, without user id or role. The outcome goes to the block and
// isn't remembered for updateTelephoneWithUserId.
void UserInfoCore::sendOldTelephoneWithPhone(const std::string& telephone, const std::string& code, DoneBlock done)
{
    sendSaving("verifyOldTelephone", {{"code", code}, {"telephone", telephone}}, std::move(done));
}

void UserInfoCore::updateTelephoneWithUserId(const std::string& userId, std::optional<UserRole> role,
                                             const std::string& code, const std::string& telephone, DoneBlock done)
{
    sendSaving("updateTelephone",
               {{"userId", userId}, {"type", savingRoleText(role)}, {"code", code}, {"telephone", telephone}},
               std::move(done));
}

void UserInfoCore::sendOldEmailCodeWithEmail(const std::string& email, const std::string& code, DoneBlock done)
{
    sendSaving("verifyOldEmailCode", {{"code", code}, {"email", email}}, std::move(done));
}

void UserInfoCore::updateEmailWithUserId(const std::string& userId, std::optional<UserRole> role,
                                         const std::string& code, const std::string& email, EmailBinding binding,
                                         DoneBlock done)
{
    // The server's "flag": "1" for a first address, "2" for a replacement.
    const char* flag = binding == EmailBinding::First ? "1" : "2";
    sendSaving("updateEmail",
               {{"userId", userId}, {"type", savingRoleText(role)}, {"code", code}, {"email", email}, {"flag", flag}},
               std::move(done));
}

void UserInfoCore::updateCredentianlsNoWithUserId(const std::string& userId, std::optional<UserRole> role,
                                                  const std::string&, const std::string&, const std::string& name,
                                                  const std::string& credentialsNo, const std::string& credentialsType,
                                                  DoneBlock done)
{
    sendSaving("updateCredentianlsNo",
               {{"userId", userId},
                {"type", savingRoleText(role)},
                {"credentialsNo", credentialsNo},
                {"credentialsType", credentialsType},
                {"name", name}},
               std::move(done));
}

// Unlike the first binding, this sends no "type", so it needs no role from the caller.
void UserInfoCore::reviseCredentianlsNoNewWithUserId(const std::string& userId, const std::string& name,
                                                     const std::string& credentialsNo,
                                                     const std::string& credentialsType, DoneBlock done)
{
    sendSaving(
        "updateCredentianlsNoNew",
        {{"userId", userId}, {"credentialsNo", credentialsNo}, {"credentialsType", credentialsType}, {"name", name}},
        std::move(done));
}

void UserInfoCore::queryCredentianlsNoWithUserId(const std::string& userId,
                                                 ServiceAnswer<std::vector<CertificateModel>> done)
{
    using Records = std::vector<CertificateModel>;
    sendProfileCall<Records>(
        profileRequest("queryCredentianlsNo", {{"userId", userId}}),
        [](ReplyEnvelope& envelope) -> Expected<Records> {
            // refuseNoRecords is left out on purpose: "600" has to succeed here. A reply without a
            // readable record also gives the empty list, and the list never holds more than one
            // certificate.
            Records records;
            if (auto record = envelope.msg ? CertificateModel::modelWithJSON(*envelope.msg) : std::nullopt)
                records.push_back(std::move(*record));
            return records;
        },
        std::move(done));
}

void UserInfoCore::getProductsAndHappyIndexWithUserId(const std::string& userId, ServiceAnswer<ProductsAndIndex> done)
{
    // The key is "userid" in lower case here, unlike the "userId" of the other calls.
    sendProfileCall<ProductsAndIndex>(
        profileRequest("getProductsAndHappyIndex", {{"userid", userId}}),
        [](ReplyEnvelope& envelope) -> Expected<ProductsAndIndex> {
            // Here "600" is a failure, not an empty answer, unlike in the certificate query.
            if (auto refused = refuseNoRecords(envelope); !refused)
                return refused.error();
            // Anything but an object is replaced by an empty one, so the lookups below find
            // nothing and the answer starts with no names and an empty index. The contains tests
            // matter because indexing a const json object by a missing key is undefined.
            const nlohmann::json msg =
                envelope.msg && envelope.msg->is_object() ? *envelope.msg : nlohmann::json::object();
            const auto names = msg.contains("productNames") ? ModelMapping::textOf(msg["productNames"]) : std::nullopt;
            const auto index =
                msg.contains("happinessindex") ? ModelMapping::textOf(msg["happinessindex"]) : std::nullopt;
            // An empty text lists no products, not one product without a name.
            ProductsAndIndex answer{names && !names->empty() ? splitAtCommas(*names) : std::vector<std::string>{},
                                    index.value_or("")};
            // Checked under the user model's field name, which has a capital I, while the reply's
            // key is all lower case. An absent index is checked too, as an empty text.
            if (!TouristModel::isSaneField("happinessIndex", answer.happyIndex))
                return ServiceError::badReply();
            // One name that fails the length check rejects the whole reply; the list is never
            // shortened or trimmed.
            for (const auto& name : answer.productNames)
                if (!SaneValues::isTextWithin(name, SaneValues::kLongestText))
                    return ServiceError::badReply();
            return answer;
        },
        std::move(done));
}
