#include "orders/InsuranceOrderCore.h"

#include "common/AccountManager.h"
#include "common/ModelMapping.h"
#include "common/SaneValues.h"
#include "net/NXNetworkCore.h"
#include "net/ServiceCall.h"

#include "Dispatch.h"
#include "NSError.h"

#include <utility>

namespace {

using Task = std::shared_ptr<NSURLSessionDataTask>;

Task post(const std::string& path, const nlohmann::json& parameters, NXNetworkCore::SuccessHandler success,
          InsuranceOrderCore::FailedBlock failed)
{
    return ServiceCall::postOlder(path, parameters, std::move(success), std::move(failed));
}

} // namespace

Task InsuranceOrderCore::queryInsuranceOrderWithType(int type, int pageIndex, ListBlock success, FailedBlock failed)
{
    const auto userId = AccountManager::readUID();
    if (!userId || userId->empty()) {
        if (failed)
            dispatch_async(dispatch_get_main_queue(), [failed] { failed(ServiceError::notSent(kNotSignedInText)); });
        return nullptr;
    }
    const nlohmann::json parameters = {
        {"userId", *userId}, {"type", std::to_string(type)}, {"pageIndex", std::to_string(pageIndex)}};
    return post(
        "/policy/myPolicy", parameters,
        [success = std::move(success), failed](const std::string&, const nlohmann::json& payload) {
            if (!success)
                return;
            if (!payload.is_array())
                return success(std::vector<InsuranceOrderModel>{});
            auto orders = InsuranceOrderModel::fieldTable().mapList(payload);
            // An order dated outside any sane range comes from a damaged reply.
            if (orders)
                for (const auto& order : *orders)
                    for (const auto& date : {order.startDate, order.endDate, order.buyDate})
                        if (date && !SaneValues::isDateText(*date))
                            return ServiceError::report(failed, ServiceError::badReply());
            success(orders);
        },
        std::move(failed));
}

Task InsuranceOrderCore::queryInsuranceOrderDetail(const std::string& policyNo, DetailBlock success, FailedBlock failed)
{
    return post(
        "/policy/policyDetial", {{"policyNo", policyNo}},
        [success = std::move(success)](const std::string&, const nlohmann::json& payload) {
            if (!success)
                return;
            auto model = InsuranceOrderDetailModel::modelWithJSON(payload);
            if (!model || !InsuranceOrderDetailModel::amountsAreMoney(payload))
                return success(std::nullopt);
            success(InsuranceOrderRecord{std::move(*model), GuaranteeOrderDetail::fromRecord(payload),
                                         OrderInsuredDetail::fromRecord(payload)});
        },
        std::move(failed));
}

Task InsuranceOrderCore::returnOrder(const std::string& policyNo, const std::string& type, DoneBlock success,
                                     FailedBlock failed)
{
    return post(
        "/policy/surrender", {{"policyNo", policyNo}, {"type", type}},
        [success = std::move(success)](const std::string&, const nlohmann::json&) {
            if (success)
                success();
        },
        [failed = std::move(failed)](const NSError& error) {
            if (!failed)
                return;
            // Told by the error's domain and code, not its text, so that it holds in every language.
            if (error.domain == NSURLErrorDomain && error.code == NSURLErrorTimedOut)
                return failed(NSError::make(error.domain, error.code, kSurrenderTimedOutText));
            failed(error);
        });
}

void InsuranceOrderCore::requestpolicyCheckTrueContent(const std::string& content,
                                                       std::function<void(const PolicyCheck& check)> success,
                                                       FailedBlock failed)
{
    post(
        "/policyCheck/checkByQRcode", {{"content", content}},
        [success = std::move(success), failed](const std::string&, const nlohmann::json& payload) {
            // The payload carries a verdict of its own.
            const auto code = payload.is_object() && payload.contains("resultCode")
                                  ? ModelMapping::textOf(payload["resultCode"])
                                  : std::nullopt;
            if (payload.is_object() && payload.contains("resultCode") &&
                ReplyEnvelope::isSuccessCode(payload["resultCode"])) {
                if (success)
                    success(PolicyCheck::fromPayload(payload));
                return;
            }
            if (!failed)
                return;
            const auto message = payload.is_object() && payload.contains("resultMsg")
                                     ? ModelMapping::textOf(payload["resultMsg"])
                                     : std::nullopt;
            failed(ServiceError::server(code ? ModelMapping::integerOf(*code).value_or(0) : 0, message.value_or("")));
        },
        failed);
}

Task InsuranceOrderCore::deleteInsuranceOrders(const std::vector<std::string>& policyNos, DoneBlock, FailedBlock)
{
    return post(
        "/policy/deletePolicy", {{"policyNos", nlohmann::json(policyNos).dump(2)}},
        [](const std::string&, const nlohmann::json&) {}, [](const NSError&) {});
}
