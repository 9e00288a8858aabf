#include "rewards/MyWallteCore.h"

#include "net/ServiceCall.h"

#include <utility>

namespace {

// The month entries of an accepted reply (those that map; "msg" that is not a list gives none, and
// so does "600"), the refusal for any other code.
template <class Month>
void requestMonths(const std::string& urlKey, nlohmann::json parameters, ServiceAnswer<std::vector<Month>> done)
{
    using Months = std::vector<Month>;
    auto request = ServiceRequest::atKey(urlKey, std::move(parameters));
    request.refusalText = "请求失败";
    request.emptyCode = std::stol(MyWallteCore::kNoRecordsCode);
    ServiceCall::callForPayload<Months>(
        request,
        [](const nlohmann::json& payload) -> Expected<Months> {
            return Month::fieldTable().mapListSkippingInvalid(payload);
        },
        std::move(done));
}

} // namespace

void MyWallteCore::getUserRecodeByTransactionTypeWithUserId(const std::string& userId, int transactionType,
                                                            ServiceAnswer<Records> done)
{
    requestMonths<RecordsModel>("selectByTransactionType",
                                {{"userid", userId}, {"type", std::to_string(transactionType)}}, std::move(done));
}

void MyWallteCore::getIntegralDetailedWithUserId(const std::string& userId, ServiceAnswer<PointsRecords> done)
{
    requestMonths<IntegralRecordModel>("getIntegralDetailed", {{"userId", userId}}, std::move(done));
}
