#include "rewards/MyWallteCore.h"

#include "rewards/RewardsCall.h"

#include <utility>

namespace {

// The month entries of a success envelope (those that map; "msg" that is not a list gives none),
// nothing for "600", the refusal for any other code.
template <class Month>
std::function<void(ReplyEnvelope&)>
monthsOfEnvelope(std::function<void(const std::optional<std::vector<Month>>&)> success, ServiceFailure failed)
{
    return [success = std::move(success), failed = std::move(failed)](ReplyEnvelope& envelope) {
        if (envelope.succeeded()) {
            const auto months =
                envelope.msg ? Month::fieldTable().mapListSkippingInvalid(*envelope.msg) : std::vector<Month>{};
            if (success)
                success(months);
            return;
        }
        const auto& code = envelope.resultCode;
        if (code && code->is_string() && code->get_ref<const std::string&>() == MyWallteCore::kNoRecordsCode) {
            if (success)
                success(std::nullopt);
            return;
        }
        ServiceError::report(failed, RewardsCall::refusal(envelope));
    };
}

} // namespace

void MyWallteCore::getUserRecodeByTransactionTypeWithUserId(const std::string& userId, int transactionType,
                                                            RecordsBlock success, ServiceFailure failed)
{
    RewardsCall::post("selectByTransactionType", {{"userid", userId}, {"type", std::to_string(transactionType)}},
                      monthsOfEnvelope<RecordsModel>(std::move(success), failed), failed);
}

void MyWallteCore::getIntegralDetailedWithUserId(const std::string& userId, PointsRecordsBlock success,
                                                 ServiceFailure failed)
{
    RewardsCall::post("getIntegralDetailed", {{"userId", userId}},
                      monthsOfEnvelope<IntegralRecordModel>(std::move(success), failed), failed);
}
