#include "orderform/GuaranteeOrderNetCore.h"

#include "common/ModelMapping.h"
#include "common/NXText.h"
#include "net/AFNetworkCore.h"
#include "net/NXNetworkCore.h"
#include "net/NewerCoreCall.h"

#include "Dispatch.h"

#include <utility>

namespace {

using Text = GuaranteeOrderNetCore::Text;

// Answers a call that cannot be sent through its failure block, on a later turn like a reply would.
void failLater(ServiceFailure failedBlock, std::string message)
{
    if (!failedBlock)
        return;
    dispatch_async(dispatch_get_main_queue(), [failedBlock = std::move(failedBlock), message = std::move(message)] {
        failedBlock(ServiceError::notSent(message));
    });
}

bool isBlank(const Text& text)
{
    return NXText::isBlankString(text);
}
bool isBlank(const std::string& text)
{
    return NXText::isBlankString(text);
}

void putIfPresent(nlohmann::json& parameters, const char* key, const Text& value)
{
    if (value)
        parameters[key] = *value;
}

// The insured property's seven keys go out together, only when a province is given.
void putProperty(nlohmann::json& parameters, const Text& provinceCode, const Text& provinceName, const Text& cityCode,
                 const Text& cityName, const Text& districtCode, const Text& districtName, const Text& situation)
{
    if (isBlank(provinceCode))
        return;
    putIfPresent(parameters, "itemProvinceCode", provinceCode);
    putIfPresent(parameters, "itemProvinceCname", provinceName);
    putIfPresent(parameters, "itemCityCode", cityCode);
    putIfPresent(parameters, "itemCityCname", cityName);
    putIfPresent(parameters, "itemDistrictCode", districtCode);
    putIfPresent(parameters, "itemDistrictCname", districtName);
    putIfPresent(parameters, "situation", situation);
}

std::vector<InsuredModel> insuredList(const nlohmann::json& payload)
{
    std::vector<InsuredModel> people;
    if (!payload.is_array())
        return people;
    for (const auto& element : payload) {
        InsuredModel person = InsuredModel::modelWithDictionary(element);
        person.isShow = false;
        people.push_back(std::move(person));
    }
    return people;
}

// Sends one call through the older core, whose success carries nothing the caller reads.
std::shared_ptr<NSURLSessionDataTask> postToOlderCore(const std::string& path, const nlohmann::json& parameters,
                                                      std::function<void()> success, ServiceFailure failed)
{
    return ServiceCall::postOlder(
        path, parameters,
        [success = std::move(success)](const std::string&, const nlohmann::json&) {
            if (success)
                success();
        },
        std::move(failed));
}

} // namespace

void GuaranteeOrderNetCore::requestPolicyHolderListWithUserid(
    const std::string& userid, std::function<void(const nlohmann::json& holder)> successBlock, FailedBlock failedBlock)
{
    if (isBlank(userid))
        return failLater(std::move(failedBlock), kNotSignedInText);
    const nlohmann::json parameters = {{"userid", userid}};
    NewerCoreCall::post(
        AFNetworkCore::baseURLString() + "/policy/getPolicyone", parameters,
        [successBlock = std::move(successBlock)](const nlohmann::json& payload) {
            const nlohmann::json holder = payload.is_array() && !payload.empty() ? payload.front() : nlohmann::json();
            if (successBlock)
                successBlock(holder);
        },
        std::move(failedBlock));
}

void GuaranteeOrderNetCore::requestAcciInsuredListWithUserid(
    const std::string& userid, std::function<void(const std::vector<InsuredModel>&)> successBlock,
    FailedBlock failedBlock)
{
    if (isBlank(userid))
        return failLater(std::move(failedBlock), kNotSignedInText);
    const nlohmann::json parameters = {{"userid", userid}};
    NewerCoreCall::post(
        AFNetworkCore::getURLStringByKey("getAcciInsuredList"), parameters,
        [successBlock = std::move(successBlock)](const nlohmann::json& payload) {
            auto people = insuredList(payload);
            if (successBlock)
                successBlock(people);
        },
        std::move(failedBlock));
}

void GuaranteeOrderNetCore::requestAddInsuredWithUserid(const std::string& userid, const std::string& name,
                                                        const std::string& docType, const std::string& docNo,
                                                        const std::string& birthDate, const std::string& appliRelation,
                                                        const std::string& passportcode, const std::string& phoneNo,
                                                        std::function<void(const InsuredModel&)> successBlock,
                                                        FailedBlock failedBlock)
{
    if (isBlank(userid))
        return failLater(std::move(failedBlock), kNotSignedInText);
    const nlohmann::json parameters = {{"userid", userid},       {"name", name},
                                       {"docType", docType},     {"docNo", docNo},
                                       {"birthDate", birthDate}, {"appliRelation", appliRelation},
                                       {"phoneNo", phoneNo},     {"passportcode", passportcode}};
    NewerCoreCall::post(
        AFNetworkCore::getURLStringByKey("addPolicyUserTegether"), parameters,
        [successBlock = std::move(successBlock)](const nlohmann::json& payload) {
            const InsuredModel person = InsuredModel::modelWithDictionary(payload);
            if (successBlock)
                successBlock(person);
        },
        std::move(failedBlock));
}

void GuaranteeOrderNetCore::requestDelInsuredWithUserid(const std::string& userid, const std::string& acciInsuredid,
                                                        const std::string& type, const Text& policyNo,
                                                        std::function<void()> successBlock, FailedBlock failedBlock)
{
    if (isBlank(userid))
        return failLater(std::move(failedBlock), kNotSignedInText);
    if (isBlank(acciInsuredid))
        return failLater(std::move(failedBlock), kMissingInsuredText);
    nlohmann::json parameters = {{"userid", userid}, {"acciInsuredid", acciInsuredid}, {"type", type}};
    putIfPresent(parameters, "policyNo", policyNo);
    NewerCoreCall::post(
        AFNetworkCore::getURLStringByKey("deleteAcciInsured"), parameters,
        [successBlock = std::move(successBlock)](const nlohmann::json&) {
            if (successBlock)
                successBlock();
        },
        std::move(failedBlock));
}

void GuaranteeOrderNetCore::requestEditInsuredWithPolicyUserId(
    const std::string& policyUserId, const std::string& userid, const std::string& name, const std::string& docType,
    const std::string& docNo, const Text& policyNo, const std::string& birthDate, const std::string& appliRelation,
    const std::string& passportcode, const std::string& phoneNo, std::function<void(const InsuredModel&)> successBlock,
    FailedBlock failedBlock)
{
    if (isBlank(userid))
        return failLater(std::move(failedBlock), kNotSignedInText);
    if (isBlank(policyUserId))
        return failLater(std::move(failedBlock), kMissingInsuredText);
    nlohmann::json parameters = {{"policyUserId", policyUserId},
                                 {"userid", userid},
                                 {"name", name},
                                 {"docType", docType},
                                 {"docNo", docNo},
                                 {"birthDate", birthDate},
                                 {"appliRelation", appliRelation},
                                 {"phoneNo", phoneNo},
                                 {"passportcode", passportcode}};
    putIfPresent(parameters, "policyNo", policyNo);
    NewerCoreCall::post(
        AFNetworkCore::getURLStringByKey("updatePolicyUser"), parameters,
        [successBlock = std::move(successBlock)](const nlohmann::json& payload) {
            const InsuredModel person = InsuredModel::modelWithDictionary(payload);
            if (successBlock)
                successBlock(person);
        },
        std::move(failedBlock));
}

void GuaranteeOrderNetCore::requestAddOrderWithStartDate(const AddOrderRequest& request,
                                                         std::function<void(const PlacedOrder& order)> successBlock,
                                                         FailedBlock failedBlock)
{
    const AddOrderRequest& r = request;
    if (isBlank(r.userId))
        return failLater(std::move(failedBlock), kNotSignedInText);
    nlohmann::json parameters = nlohmann::json::object();
    putIfPresent(parameters, "startDate", r.startDate);
    putIfPresent(parameters, "endDate", r.endDate);
    putIfPresent(parameters, "premium", r.premium);
    putIfPresent(parameters, "saleType", r.saleType);
    putIfPresent(parameters, "userId", r.userId);
    putIfPresent(parameters, "docType", r.docType);
    putIfPresent(parameters, "docNo", r.docNo);
    putIfPresent(parameters, "name", r.name);
    putIfPresent(parameters, "email", r.email);
    putIfPresent(parameters, "customType", r.customType);
    putIfPresent(parameters, "productPlanId", r.productPlanId);
    putIfPresent(parameters, "noticePhone", r.noticePhone);
    putIfPresent(parameters, "policyUserIdJson", r.policyUserIdJson);
    putIfPresent(parameters, "reserved1", r.reserved1);
    putIfPresent(parameters, "count", r.count);
    putIfPresent(parameters, "trivalline", r.trivalline);
    putIfPresent(parameters, "trivalno", r.trivalno);
    putIfPresent(parameters, "random", r.random);
    if (r.saleType == "1")
        putIfPresent(parameters, "trainNo", r.trainNo);
    if (r.customType == "1") {
        putIfPresent(parameters, "birthDate", r.birthDate);
        putIfPresent(parameters, "phoneNo", r.phoneNo);
    }
    putProperty(parameters, r.itemProvinceCode, r.itemProvinceCname, r.itemCityCode, r.itemCityCname,
                r.itemDistrictCode, r.itemDistrictCname, r.situation);
    // An order comes back as an object with its number and price; anything else is a damaged reply.
    NewerCoreCall::post(
        AFNetworkCore::getURLStringByKey("createLocalOrder"), parameters,
        [successBlock = std::move(successBlock), failedBlock](const nlohmann::json& payload) {
            const auto order = PlacedOrder::fromReply(payload);
            if (!order) {
                ServiceError::report(failedBlock, ServiceError::badReply(NXNetworkCore::kBadEnvelopeText));
            } else if (successBlock) {
                successBlock(*order);
            }
        },
        failedBlock);
}

std::shared_ptr<NSURLSessionDataTask> GuaranteeOrderNetCore::updateOrderWithUserid(const UpdateOrderRequest& request,
                                                                                   std::function<void()> success,
                                                                                   FailedBlock failed)
{
    const UpdateOrderRequest& r = request;
    const bool personalHolder = r.customerType == "1";
    const char* missing = isBlank(r.policyNo) ? kMissingPolicyNoText
                          : personalHolder && (isBlank(r.birthDate) || isBlank(r.noticePhone))
                              ? kMissingHolderDetailsText
                              : nullptr;
    if (missing) {
        failLater(std::move(failed), missing);
        return nullptr;
    }

    nlohmann::json parameters = nlohmann::json::object();
    putIfPresent(parameters, "userid", r.userid);
    putIfPresent(parameters, "policyNo", r.policyNo);
    putIfPresent(parameters, "startDate", r.startDate);
    putIfPresent(parameters, "endDate", r.endDate);
    putIfPresent(parameters, "premium", r.premium);
    putIfPresent(parameters, "saleType", r.saleType);
    putIfPresent(parameters, "docType", r.docType);
    putIfPresent(parameters, "docNo", r.docNo);
    putIfPresent(parameters, "name", r.name);
    putIfPresent(parameters, "email", r.email);
    putIfPresent(parameters, "customType", r.customerType);
    putIfPresent(parameters, "policyUserIdsJson", r.policyUserIdsJson);
    putIfPresent(parameters, "count", r.count);
    putIfPresent(parameters, "trivalline", r.trivalline);
    putIfPresent(parameters, "trivalno", r.trivalno);
    putIfPresent(parameters, "random", r.random);
    if (personalHolder) {
        putIfPresent(parameters, "birthDate", r.birthDate);
        putIfPresent(parameters, "noticePhone", r.noticePhone);
    }
    putProperty(parameters, r.itemProvinceCode, r.itemProvinceCname, r.itemCityCode, r.itemCityCname,
                r.itemDistrictCode, r.itemDistrictCname, r.situation);

    return postToOlderCore("/policy/updateOrder", parameters, std::move(success), std::move(failed));
}

std::shared_ptr<NSURLSessionDataTask>
GuaranteeOrderNetCore::batchDelteOrderIDs(const std::vector<std::string>& policyNos, std::function<void()> success,
                                          FailedBlock failed)
{
    return postToOlderCore("/policy/deletePolicy", {{"policyNosJson", nlohmann::json(policyNos).dump()}},
                           std::move(success), std::move(failed));
}

std::shared_ptr<NSURLSessionDataTask> GuaranteeOrderNetCore::requestOrderStateWithPolicyNo(
    const std::string& policyNo, std::function<void(const std::string& state)> success, FailedBlock failed)
{
    return ServiceCall::postOlder(
        "/policy/policyDetial", {{"policyNo", policyNo}},
        [success = std::move(success)](const std::string&, const nlohmann::json& payload) {
            if (!success)
                return;
            const nlohmann::json state = payload.is_object() ? payload.value("state", nlohmann::json()) : nullptr;
            success(ModelMapping::textOf(state).value_or(""));
        },
        std::move(failed));
}
