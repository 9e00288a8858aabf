/*
 * Turns each traveller and address operation into one service call and its reply into a typed
 * answer. Lists go through requestList, calls that answer a record's id through requestSaved, and
 * calls where only success matters through sendCommonInfoDone. The public methods supply the URL
 * key, the parameters and, for saves, the place of the id in the reply. Parameter names differ in
 * letter case from call to call, and JSON keys are case-sensitive, so a spelling cannot be carried
 * over from one method to another.
 */
#include "usercenter/CommonInfoCore.h"

#include "common/ModelMapping.h"
#include "net/ServiceCall.h"

#include <optional>
#include <utility>

namespace {

// The common-information calls: both headers.
ServiceRequest commonInfoRequest(const std::string& urlKey, nlohmann::json parameters)
{
    auto request = ServiceRequest::atKey(urlKey, std::move(parameters));
    return request;
}

// The records of a list payload: a list in order, one object as a list of one, nothing as none.
template <class Model>
void requestList(const std::string& urlKey, nlohmann::json parameters, ServiceAnswer<std::vector<Model>> done)
{
    ServiceCall::callForPayload<std::vector<Model>>(
        commonInfoRequest(urlKey, std::move(parameters)),
        [](const nlohmann::json& payload) -> Expected<std::vector<Model>> {
            // Unset means the records could not be mapped, while a set but empty vector is a
            // successful answer with no records.
            std::optional<std::vector<Model>> records;
            // A null payload takes the second meaning: emplace makes an empty vector, so the
            // caller gets a list of none and not a bad reply.
            if (payload.is_null())
                records.emplace();
            else if (payload.is_object())
                records = Model::fieldTable().mapList(nlohmann::json::array({payload}));
            else
                records = Model::fieldTable().mapList(payload);
            if (!records)
                return ServiceError::badReply();
            return std::move(*records);
        },
        std::move(done));
}

// A saving call whose record id comes from `idOf` of the accepted envelope.
void requestSaved(const std::string& urlKey, nlohmann::json parameters, std::string (*idOf)(ReplyEnvelope& envelope),
                  CommonInfoCore::SavedBlock done)
{
    // idOf is a plain function pointer, so the lambdas passed for it cannot capture anything, and
    // copying it into this closure leaves nothing to outlive. An id of "" still counts as a
    // successful save.
    ServiceCall::call<std::string>(
        commonInfoRequest(urlKey, std::move(parameters)),
        [idOf](ReplyEnvelope& envelope) -> Expected<std::string> { return idOf(envelope); }, std::move(done));
}

void sendCommonInfoDone(const std::string& urlKey, nlohmann::json parameters, CommonInfoCore::DoneBlock done)
{
    // The reply's content is not looked at; an accepted envelope is the whole answer.
    ServiceCall::call<Done>(
        commonInfoRequest(urlKey, std::move(parameters)), [](ReplyEnvelope&) -> Expected<Done> { return Done{}; },
        std::move(done));
}

// A traveller's fields under the server's keys; "usertype" is "1" for an adult's ticket, "0" a child's.
nlohmann::json travellerParameters(const TravellerRequest& traveller)
{
    // No user or record id is included, because adding needs the user's and editing the record's;
    // each caller puts in its own.
    return {{"name", traveller.name},         {"usertype", traveller.adultTicket ? "1" : "0"},
            {"cardtype", traveller.cardType}, {"cardno", traveller.cardNumber},
            {"cardname", traveller.cardName}, {"birthday", traveller.birthday}};
}

} // namespace

bool CommonInfoCore::isEmptyList(const NSError& error)
{
    // Both parts must match: code 600 in another error domain is an ordinary failure.
    return error.domain == ServiceError::kServerDomain && error.code == kEmptyListCode;
}

void CommonInfoCore::getCommonInfoTourist(const std::string& userId,
                                          ServiceAnswer<std::vector<CommonVisitorInfoModel>> done)
{
    // The key is "userid" here, but "userId" when adding a traveller and in the address calls.
    requestList<CommonVisitorInfoModel>("getCommonInfoTourist", {{"userid", userId}}, std::move(done));
}

void CommonInfoCore::addCommonInfoTourist(const std::string& userId, const TravellerRequest& traveller, SavedBlock done)
{
    auto parameters = travellerParameters(traveller);
    parameters["userId"] = userId;
    requestSaved(
        "addCommonInfoTourist", std::move(parameters),
        [](ReplyEnvelope& envelope) -> std::string {
            // For a new traveller the id is taken from the envelope's message field; a missing or
            // unreadable one becomes "".
            return envelope.msg ? ModelMapping::textOf(*envelope.msg).value_or("") : "";
        },
        std::move(done));
}

void CommonInfoCore::EditCommonInfoTourist(const std::string& addId, const TravellerRequest& traveller, DoneBlock done)
{
    auto parameters = travellerParameters(traveller);
    // Editing names the record "Id" with a capital, while deleting uses "id".
    parameters["Id"] = addId;
    sendCommonInfoDone("editCommonInfoTourist", std::move(parameters), std::move(done));
}

void CommonInfoCore::deleteCommonInfoTourist(const std::string& addId, DoneBlock done)
{
    sendCommonInfoDone("deleteCommonInfoTourist", {{"id", addId}}, std::move(done));
}

void CommonInfoCore::getCommonInfoAddress(const std::string& userId,
                                          ServiceAnswer<std::vector<CommonAddressModel>> done)
{
    requestList<CommonAddressModel>("getCommonInfoAddress", {{"userId", userId}}, std::move(done));
}

void CommonInfoCore::EditorAddCommonInfoAddress(const std::string& userId, const std::optional<std::string>& addId,
                                                const AddressRequest& address, SavedBlock done)
{
    nlohmann::json parameters = {{"userId", userId},
                                 {"recipientsName", address.recipient},
                                 {"province", address.province},
                                 {"city", address.city},
                                 {"area", address.area},
                                 {"address", address.address},
                                 {"zipcode", address.zipcode},
                                 {"telephone", address.telephone}};
    // Adding and editing share one URL key, so the presence of "id" is the only difference in what
    // is sent. The test is for a set optional, so an empty string is sent as well.
    if (addId)
        parameters["id"] = *addId;
    // The saved record's id comes at the top of the reply, beside the envelope's fields.
    requestSaved(
        "EditorAddCommonInfoAddress", std::move(parameters),
        [](ReplyEnvelope& envelope) -> std::string {
            // The lookup is compared with end() before use, so a reply without the field gives ""
            // and not a failure.
            const auto id = envelope.rest.find("id");
            return id != envelope.rest.end() ? ModelMapping::textOf(*id).value_or("") : "";
        },
        std::move(done));
}

void CommonInfoCore::deleteCommonAddressInfo(const std::string& addId, DoneBlock done)
{
    sendCommonInfoDone("deleteCommonAddressInfo", {{"id", addId}}, std::move(done));
}
