#include "rewards/MyWallteCore.h"

#include "net/ServiceCall.h"

#include <utility>

namespace {

// The month entries of an accepted reply (those that map; "msg" that is not a list gives none),
// nothing for "600", the refusal for any other code.
template <class Month>
void requestMonths(const std::string& urlKey, nlohmann::json parameters,
                   std::function<void(const std::optional<std::vector<Month>>&)> success, ServiceFailure failed)
{
    using Months = std::optional<std::vector<Month>>;
    auto request = ServiceRequest::atKey(urlKey, std::move(parameters));
    request.refusalText = "请求失败";
    request.badCodeKeepsServerText = true;
    request.badCodeText = request.refusalText;
    request.emptyCode = std::stol(MyWallteCore::kNoRecordsCode);
    ServiceCall::call<Months>(
        request,
        [](ReplyEnvelope& envelope) -> Expected<Months> {
            if (!envelope.succeeded())
                return Months();
            return Months(envelope.msg ? Month::fieldTable().mapListSkippingInvalid(*envelope.msg)
                                       : std::vector<Month>{});
        },
        ServiceCall::answer<Months>(std::move(success), std::move(failed)));
}

} // namespace

void MyWallteCore::getUserRecodeByTransactionTypeWithUserId(const std::string& userId, int transactionType,
                                                            RecordsBlock success, ServiceFailure failed)
{
    requestMonths<RecordsModel>("selectByTransactionType",
                                {{"userid", userId}, {"type", std::to_string(transactionType)}}, std::move(success),
                                std::move(failed));
}

void MyWallteCore::getIntegralDetailedWithUserId(const std::string& userId, PointsRecordsBlock success,
                                                 ServiceFailure failed)
{
    requestMonths<IntegralRecordModel>("getIntegralDetailed", {{"userId", userId}}, std::move(success),
                                       std::move(failed));
}
