/*
 * Sends the requests about a user's orders and turns each reply into a model or an error. Every
 * method builds an older-style request and gives ServiceCall a reader for the payload; the readers
 * at the top of the file decide what counts as damaged. Both kinds of surrender go through one
 * helper, which differs only in the number and type it sends and rewrites the timeout error. Only
 * the order list needs the signed-in user's id, and without one it sends nothing.
 */
#include "orders/InsuranceOrderCore.h"

#include "common/AccountManager.h"
#include "common/ModelMapping.h"
#include "common/SaneValues.h"
#include "net/ServiceCall.h"

#include "Dispatch.h"
#include "NSError.h"

#include <utility>

namespace {

using Task = std::shared_ptr<NSURLSessionDataTask>;

// The server's numbers of the list's tabs and texts of the surrender kinds.
std::string serverType(InsuranceOrderTab tab)
{
    return std::to_string(InsuranceOrderStatus::indexOfTab(tab));
}

const char* serverType(SurrenderKind kind)
{
    switch (kind) {
    case SurrenderKind::GroupOrder:
        return "0";
    case SurrenderKind::IndividualOrder:
        return "1";
    }
    // Reached only by a value outside the two kinds.
    return "1";
}

// A surrender of `policyNo` (an order's number, or a JSON list of persons' policy numbers) as the
// server's `type`. A timed-out one is told as failed, by the error's domain and code, not its text,
// so that it holds in every language.
Task surrender(const std::string& policyNo, const char* type, ServiceAnswer<Done> answer)
{
    return ServiceCall::callForPayload<Done>(
        ServiceRequest::olderAtPath("/policy/surrender", {{"policyNo", policyNo}, {"type", type}}),
        ServiceCall::nothingToRead, [answer = std::move(answer)](Expected<Done> reply) {
            // The caller may pass no answer, but the wrapper itself is never empty, so the test
            // has to be made here.
            if (!answer)
                return;
            // Domain and code stay those of the timeout and only the text is replaced, so callers
            // can still recognise it by code. Other errors pass unchanged.
            if (!reply && reply.error().domain == NSURLErrorDomain && reply.error().code == NSURLErrorTimedOut)
                return answer(
                    NSError::make(NSURLErrorDomain, NSURLErrorTimedOut, InsuranceOrderCore::kSurrenderTimedOutText));
            answer(std::move(reply));
        });
}

Expected<std::vector<InsuranceOrderModel>> ordersOfPage(const nlohmann::json& payload)
{
    // A payload that is no list, null for instance, is an empty page and not an error.
    if (!payload.is_array())
        return std::vector<InsuranceOrderModel>{};
    auto orders = InsuranceOrderModel::fieldTable().mapList(payload);
    if (!orders)
        return ServiceError::unreadableModel(InsuranceOrderCore::kUnreadableOrdersText);
    // An order dated outside any sane range comes from a damaged reply.
    for (const auto& order : *orders)
        for (const auto& date : {order.startDate, order.endDate, order.buyDate})
            if (date && !SaneValues::isDateText(*date))
                return ServiceError::badReply();
    // One bad date has already rejected the whole page by now. A missing date is accepted.
    return std::move(*orders);
}

Expected<InsuranceOrderRecord> recordOf(const nlohmann::json& payload)
{
    auto model = InsuranceOrderDetailModel::modelWithJSON(payload);
    // The amounts are checked on the raw payload, not on the model read from it.
    if (!model || !InsuranceOrderDetailModel::amountsAreMoney(payload))
        return ServiceError::unreadableModel();
    auto form = GuaranteeOrderDetail::fromRecord(payload);
    // Must be read from the form before the next line moves the form away.
    auto insured = OrderInsuredDetail::of(form);
    return InsuranceOrderRecord{std::move(*model), std::move(form), std::move(insured)};
}

// The policy check's payload carries a verdict of its own.
Expected<PolicyCheck> checkOf(const nlohmann::json& payload)
{
    // The key is looked for first, because indexing a const JSON object with a missing key is
    // undefined in nlohmann::json.
    const bool hasCode = payload.is_object() && payload.contains("resultCode");
    if (hasCode && ReplyEnvelope::isSuccessCode(payload["resultCode"]))
        return PolicyCheck::fromPayload(payload);
    const auto code = hasCode ? ModelMapping::textOf(payload["resultCode"]) : std::nullopt;
    const auto message = payload.is_object() && payload.contains("resultMsg")
                             ? ModelMapping::textOf(payload["resultMsg"])
                             : std::nullopt;
    // A code that is missing or not a whole number is reported as 0, and a missing message as an
    // empty text.
    return ServiceError::server(code ? ModelMapping::integerOf(*code).value_or(0) : 0, message.value_or(""));
}

} // namespace

Task InsuranceOrderCore::queryInsuranceOrderWithType(InsuranceOrderTab tab, int pageIndex,
                                                     ServiceAnswer<std::vector<InsuranceOrderModel>> answer)
{
    const auto userId = AccountManager::readUID();
    if (!userId || userId->empty()) {
        // Queued and not called directly, so a caller on the main thread has its null task back
        // before the answer runs. The answer is copied into the block because it outlives this
        // call.
        if (answer)
            dispatch_async(dispatch_get_main_queue(), [answer] { answer(ServiceError::notSent(kNotSignedInText)); });
        return nullptr;
    }
    // The page number goes as text, like the other parameters: page 1 is sent as "1".
    const nlohmann::json parameters = {
        {"userId", *userId}, {"type", serverType(tab)}, {"pageIndex", std::to_string(pageIndex)}};
    return ServiceCall::callForPayload<std::vector<InsuranceOrderModel>>(
        ServiceRequest::olderAtPath("/policy/myPolicy", parameters), ordersOfPage, std::move(answer));
}

Task InsuranceOrderCore::queryInsuranceOrderDetail(const std::string& policyNo,
                                                   ServiceAnswer<InsuranceOrderRecord> answer)
{
    return ServiceCall::callForPayload<InsuranceOrderRecord>(
        ServiceRequest::olderAtPath("/policy/policyDetial", {{"policyNo", policyNo}}), recordOf, std::move(answer));
}

Task InsuranceOrderCore::returnOrder(const std::string& policyNo, SurrenderKind kind, ServiceAnswer<Done> answer)
{
    return surrender(policyNo, serverType(kind), std::move(answer));
}

Task InsuranceOrderCore::returnInsuredPersons(const std::vector<std::string>& epolicyNos, ServiceAnswer<Done> answer)
{
    // The numbers go as a JSON list in a text: one person's compact, several indented.
    const nlohmann::json list(epolicyNos);
    // Type "2" marks a list of persons, next to "0" and "1" for whole orders. One number A1 is
    // sent as ["A1"]; an empty list goes out as [].
    return surrender(epolicyNos.size() == 1 ? list.dump() : list.dump(2), "2", std::move(answer));
}

Task InsuranceOrderCore::deleteInsuranceOrders(const std::vector<std::string>& policyNos)
{
    // With a null answer the outcome reaches nobody; the returned task is all the caller gets.
    return ServiceCall::callForPayload<Done>(
        ServiceRequest::olderAtPath("/policy/deletePolicy", {{"policyNos", nlohmann::json(policyNos).dump(2)}}),
        ServiceCall::nothingToRead, nullptr);
}

void InsuranceOrderCore::requestpolicyCheckTrueContent(const std::string& content, ServiceAnswer<PolicyCheck> answer)
{
    // The method returns no task, so the answer is the caller's only link to the request. checkOf
    // turns a verdict without a success code into a server error.
    ServiceCall::callForPayload<PolicyCheck>(
        ServiceRequest::olderAtPath("/policyCheck/checkByQRcode", {{"content", content}}), checkOf, std::move(answer));
}
