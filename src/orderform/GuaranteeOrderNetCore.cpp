/*
 * Sends the order form's requests to the insurance service: reading the policy holder, keeping the
 * insured persons, and making, changing and deleting orders. A request's values become a JSON
 * object of parameters, ServiceCall sends it, and a small reader turns the payload into the type
 * the caller asked for. The result, or an error in its place, goes to the caller's ServiceAnswer.
 * Where a value tested beforehand is blank, nothing is sent and failLater gives the answer.
 * Deleting an unpaid order can take two calls, the second to learn whether a refusal means that it
 * was paid.
 */
#include "orderform/GuaranteeOrderNetCore.h"

#include "common/ModelMapping.h"
#include "common/NXText.h"
#include "net/AFNetworkCore.h"
#include "net/NXNetworkCore.h"
#include "net/ServiceCall.h"

#include "Dispatch.h"

#include <functional>
#include <utility>

namespace {

using Text = GuaranteeOrderNetCore::Text;

// Answers a call that cannot be sent with a not-sent error, on a later turn like a reply would.
template <class T> void failLater(ServiceAnswer<T> answer, std::string message)
{
    if (!answer)
        return;
    // Queued instead of called here, so on the main thread the caller's method returns before its
    // answer runs: GuaranteeOrderForm::sendChange, for one, gives its true first.
    dispatch_async(dispatch_get_main_queue(), [answer = std::move(answer), message = std::move(message)] {
        answer(ServiceError::notSent(message));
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

// An absent value leaves its key out, while an empty text is sent as such: an email of "" goes out
// as an empty email, and none at all sends no email key.
void putIfPresent(nlohmann::json& parameters, const char* key, const Text& value)
{
    if (value)
        parameters[key] = *value;
}

// The insured property's seven keys go out together, only when a province is given.
void putProperty(nlohmann::json& parameters, const Text& provinceCode, const Text& provinceName, const Text& cityCode,
                 const Text& cityName, const Text& districtCode, const Text& districtName, const Text& situation)
{
    // Without a province the other six values are dropped even if set. With one, each of them is
    // still sent only if present.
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
    // A payload that is not an array reads as no persons, not as a failure.
    if (!payload.is_array())
        return people;
    for (const auto& element : payload) {
        InsuredModel person = InsuredModel::modelWithDictionary(element);
        person.isShow = false;
        people.push_back(std::move(person));
    }
    return people;
}

// The keys an addition and a change of a person share.
nlohmann::json personParameters(const GuaranteeOrderNetCore::PersonRequest& person)
{
    return {{"userid", person.userid},
            {"name", person.name},
            {"docType", person.docType},
            {"docNo", person.docNo},
            {"birthDate", person.birthDate},
            {"appliRelation", person.appliRelation},
            {"passportcode", person.passportcode},
            {"phoneNo", person.phoneNo}};
}

Expected<InsuredModel> personOf(const nlohmann::json& payload)
{
    return InsuredModel::modelWithDictionary(payload);
}

// Whether the order's detail record shows it paid: any known state but "0" (unpaid). An order whose
// detail cannot be had counts as not paid.
void askWhetherPaid(const std::string& policyNo, std::function<void(bool paid)> done)
{
    // Only the record's state is read: "2" gives paid, "0" gives unpaid, and so does an empty
    // code. A failed call also ends as false, so done gets a plain yes or no and no error.
    ServiceCall::callForPayload<bool>(
        ServiceRequest::olderAtPath("/policy/policyDetial", {{"policyNo", policyNo}}),
        [](nlohmann::json payload) -> Expected<bool> {
            const nlohmann::json state = payload.is_object() ? payload.value("state", nlohmann::json()) : nullptr;
            const std::string code = ModelMapping::textOf(state).value_or("");
            return !code.empty() && code != "0";
        },
        [done = std::move(done)](Expected<bool> paid) { done(paid && *paid); });
}

} // namespace

void GuaranteeOrderNetCore::requestPolicyHolderListWithUserid(const std::string& userid,
                                                              ServiceAnswer<std::optional<PolicyHolder>> answer)
{
    if (isBlank(userid))
        return failLater(std::move(answer), kNotSignedInText);
    ServiceCall::callForPayload<std::optional<PolicyHolder>>(
        ServiceRequest::withoutSecurityHeader(AFNetworkCore::baseURLString() + "/policy/getPolicyone",
                                              {{"userid", userid}}),
        [](nlohmann::json payload) -> Expected<std::optional<PolicyHolder>> {
            // Only the first holder of the list is taken. An empty reply or one of another shape
            // succeeds with no holder, which the caller can tell from a failed call. The emptiness
            // test has to come before front(), which is undefined on an empty array.
            if (!payload.is_array() || payload.empty() || !payload.front().is_object())
                return std::optional<PolicyHolder>();
            return std::optional<PolicyHolder>(PolicyHolder::fromHolderReply(payload.front()));
        },
        std::move(answer));
}

void GuaranteeOrderNetCore::requestAcciInsuredListWithUserid(const std::string& userid,
                                                             ServiceAnswer<std::vector<InsuredModel>> answer)
{
    if (isBlank(userid))
        return failLater(std::move(answer), kNotSignedInText);
    ServiceCall::callForPayload<std::vector<InsuredModel>>(
        ServiceRequest::withoutSecurityHeader(AFNetworkCore::getURLStringByKey("getAcciInsuredList"),
                                              {{"userid", userid}}),
        [](nlohmann::json payload) -> Expected<std::vector<InsuredModel>> { return insuredList(payload); },
        std::move(answer));
}

void GuaranteeOrderNetCore::requestAddInsuredWithUserid(const PersonRequest& person, ServiceAnswer<InsuredModel> answer)
{
    if (isBlank(person.userid))
        return failLater(std::move(answer), kNotSignedInText);
    auto request = ServiceRequest::withoutSecurityHeader(AFNetworkCore::getURLStringByKey("addPolicyUserTegether"),
                                                         personParameters(person));
    // Changes the refusal in place. The text "500" is what marks a person who exists already; it
    // gets its own domain and code so that callers can test for it, while other refusals stay as
    // they were.
    request.explainRefusal = [](NSError& refusal, const ReplyEnvelope&) {
        if (refusal.localizedDescription == "500") {
            refusal.domain = kOrderDomain;
            refusal.code = kInsuredExistsCode;
        }
    };
    ServiceCall::callForPayload<InsuredModel>(request, personOf, std::move(answer));
}

void GuaranteeOrderNetCore::requestDelInsuredWithUserid(const std::string& userid, const std::string& acciInsuredid,
                                                        const std::string& type, const Text& policyNo,
                                                        ServiceAnswer<Done> answer)
{
    if (isBlank(userid))
        return failLater(std::move(answer), kNotSignedInText);
    // The user is checked before the person, so with both blank the answer names the missing
    // sign-in.
    if (isBlank(acciInsuredid))
        return failLater(std::move(answer), kMissingInsuredText);
    nlohmann::json parameters = {{"userid", userid}, {"acciInsuredid", acciInsuredid}, {"type", type}};
    putIfPresent(parameters, "policyNo", policyNo);
    ServiceCall::callForPayload<Done>(ServiceRequest::withoutSecurityHeader(
                                          AFNetworkCore::getURLStringByKey("deleteAcciInsured"), std::move(parameters)),
                                      ServiceCall::nothingToRead, std::move(answer));
}

void GuaranteeOrderNetCore::requestEditInsuredWithPolicyUserId(const std::string& policyUserId,
                                                               const PersonRequest& person,
                                                               ServiceAnswer<InsuredModel> answer)
{
    if (isBlank(person.userid))
        return failLater(std::move(answer), kNotSignedInText);
    if (isBlank(policyUserId))
        return failLater(std::move(answer), kMissingInsuredText);
    // A change sends what an addition sends plus the person's id and, when given, the order
    // number. requestAddInsuredWithUserid leaves person.policyNo out even if it is set.
    nlohmann::json parameters = personParameters(person);
    parameters["policyUserId"] = policyUserId;
    putIfPresent(parameters, "policyNo", person.policyNo);
    ServiceCall::callForPayload<InsuredModel>(
        ServiceRequest::withoutSecurityHeader(AFNetworkCore::getURLStringByKey("updatePolicyUser"),
                                              std::move(parameters)),
        personOf, std::move(answer));
}

void GuaranteeOrderNetCore::requestAddOrderWithStartDate(const AddOrderRequest& request,
                                                         ServiceAnswer<PlacedOrder> answer)
{
    const AddOrderRequest& r = request;
    // Only the user is checked here. Another value that is absent just drops out of the request,
    // so the caller has to make sure beforehand that the order is complete.
    if (isBlank(r.userId))
        return failLater(std::move(answer), kNotSignedInText);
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
    // An absent saleType compares unequal to "1", so trainNo is dropped then too.
    if (r.saleType == "1")
        putIfPresent(parameters, "trainNo", r.trainNo);
    // The holder's birth date and phoneNo go out only for customType "1", while noticePhone above
    // is sent whenever it is present.
    if (r.customType == "1") {
        putIfPresent(parameters, "birthDate", r.birthDate);
        putIfPresent(parameters, "phoneNo", r.phoneNo);
    }
    putProperty(parameters, r.itemProvinceCode, r.itemProvinceCname, r.itemCityCode, r.itemCityCname,
                r.itemDistrictCode, r.itemDistrictCname, r.situation);
    // An order comes back as an object with its number and price; anything else is a damaged reply,
    // which keeps the number of an order the server made all the same (its price unreadable).
    ServiceCall::callForPayload<PlacedOrder>(
        ServiceRequest::withoutSecurityHeader(AFNetworkCore::getURLStringByKey("createLocalOrder"),
                                              std::move(parameters)),
        [](nlohmann::json payload) -> Expected<PlacedOrder> {
            if (auto order = PlacedOrder::fromReply(payload))
                return std::move(*order);
            NSError damaged = ServiceError::badReply(NXNetworkCore::kBadEnvelopeText);
            // GuaranteeOrderForm::orderCreated looks for this key in the error and expects a
            // string there. It keeps the number as m_docNo, so that a later placeOrder can delete
            // that order first.
            if (auto number = PlacedOrder::numberOfReply(payload))
                damaged.userInfo[PlacedOrder::kCreatedNumberKey] = *number;
            return damaged;
        },
        std::move(answer));
}

// Returns the task of the call, or null when a needed value is missing and nothing was sent; the
// answer comes in that case too, from failLater.
std::shared_ptr<NSURLSessionDataTask> GuaranteeOrderNetCore::updateOrderWithUserid(const UpdateOrderRequest& request,
                                                                                   ServiceAnswer<Done> answer)
{
    const UpdateOrderRequest& r = request;
    const bool personalHolder = r.customerType == "1";
    // The order number is tested first, so its text wins when several values are missing. Birth
    // date and noticePhone are needed only with customerType "1": a holder with "2" and no birth
    // date passes.
    const char* missing = isBlank(r.policyNo) ? kMissingPolicyNoText
                          : personalHolder && (isBlank(r.birthDate) || isBlank(r.noticePhone))
                              ? kMissingHolderDetailsText
                              : nullptr;
    if (missing) {
        failLater(std::move(answer), missing);
        return nullptr;
    }

    // The keys resemble those of an addition but are not the same: userid and policyUserIdsJson
    // here, userId and policyUserIdJson there. Neither list can be swapped for the other.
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
    // Here noticePhone depends on the kind of holder, unlike in an addition, and no phoneNo is
    // sent.
    if (personalHolder) {
        putIfPresent(parameters, "birthDate", r.birthDate);
        putIfPresent(parameters, "noticePhone", r.noticePhone);
    }
    putProperty(parameters, r.itemProvinceCode, r.itemProvinceCname, r.itemCityCode, r.itemCityCname,
                r.itemDistrictCode, r.itemDistrictCname, r.situation);

    return ServiceCall::callForPayload<Done>(ServiceRequest::olderAtPath("/policy/updateOrder", std::move(parameters)),
                                             ServiceCall::nothingToRead, std::move(answer));
}

std::shared_ptr<NSURLSessionDataTask>
GuaranteeOrderNetCore::batchDelteOrderIDs(const std::vector<std::string>& policyNos, ServiceAnswer<Done> answer)
{
    // The list travels as JSON text inside one parameter: orders A1 and A2 become the text
    // ["A1","A2"]. An empty list is not held back and goes out as [].
    return ServiceCall::callForPayload<Done>(
        ServiceRequest::olderAtPath("/policy/deletePolicy", {{"policyNosJson", nlohmann::json(policyNos).dump()}}),
        ServiceCall::nothingToRead, std::move(answer));
}

// The order domain and a code of its own let a caller tell a paid order from the server's general
// refusal without comparing texts.
NSError GuaranteeOrderNetCore::orderAlreadyPaid()
{
    return NSError::make(kOrderDomain, kAlreadyPaidCode, kAlreadyPaidText);
}

void GuaranteeOrderNetCore::deleteUnpaidOrder(const std::string& policyNo, ServiceAnswer<Done> answer)
{
    // policyNo is captured by value because the reference may be gone when the reply comes, and
    // the lambda is mutable so that answer can be moved on to the second call.
    batchDelteOrderIDs({policyNo}, [policyNo, answer = std::move(answer)](Expected<Done> deleted) mutable {
        // Success and errors outside the server's own domain are passed on as they are; only a
        // refusal by the server raises the question of payment.
        if (deleted || deleted.error().domain != ServiceError::kServerDomain) {
            if (answer)
                answer(std::move(deleted));
            return;
        }
        // The server refuses every deletion with one code: the order's state tells a paid one.
        askWhetherPaid(policyNo, [refusal = deleted.error(), answer = std::move(answer)](bool paid) {
            if (answer)
                answer(paid ? orderAlreadyPaid() : refusal);
        });
    });
}
