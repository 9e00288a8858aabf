#include "flights/TripOrderCore.h"

#include "flights/FlightServiceReplies.h"
#include "net/AFNetworkCore.h"
#include "net/ReplyEnvelope.h"

#include "NSLog.h"

#include <utility>

namespace {

using TripEnvelopeBlock = std::function<void(ReplyEnvelope& envelope)>;

bool isNoRecordsCode(const ReplyEnvelope& envelope)
{
    return envelope.resultCode && envelope.resultCode->is_string() &&
           envelope.resultCode->get_ref<const std::string&>() == "600";
}

// One POST with both headers to the path of a URL key; each reply envelope reaches `answered`.
void tripOrderPost(const char* urlKey, const nlohmann::json& parameters, TripEnvelopeBlock answered,
                   ServiceFailure failed)
{
    auto task = AFNetworkCore::sharedCore().dataTaskWithMethod(
        "POST", AFNetworkCore::getURLStringByKey(urlKey), parameters, true, true,
        [answered = std::move(answered), failed](const std::string& body, const NXResponseHeaderInfo&) {
            auto envelope = ReplyEnvelope::read(body);
            if (!envelope)
                return ServiceError::report(failed, ServiceError::badReply());
            answered(*envelope);
        },
        [failed](const NSError& error) { ServiceError::report(failed, error); });
    task->resume();
}

TripEnvelopeBlock tripOrderDoneOrRefused(TripOrderCore::DoneBlock success, ServiceFailure failed)
{
    return [success = std::move(success), failed](ReplyEnvelope& envelope) {
        if (!envelope.succeeded())
            return ServiceError::report(failed, flightRefusalOf(envelope));
        if (success)
            success();
    };
}

} // namespace

void TripOrderCore::getTripOrderWithUserId(const std::string& userId, TripOrderStatus status, ListBlock success,
                                           ServiceFailure failed)
{
    const nlohmann::json parameters = {{"userId", userId}, {"status", std::to_string(static_cast<int64_t>(status))}};
    tripOrderPost(
        "getTripOrder", parameters,
        [success = std::move(success), failed](ReplyEnvelope& envelope) {
            if (isNoRecordsCode(envelope)) {
                if (success)
                    success({});
                return;
            }
            if (!envelope.succeeded())
                return ServiceError::report(failed, flightRefusalOf(envelope));
            const nlohmann::json& list = envelope.msg ? *envelope.msg : nlohmann::json();
            if (!list.is_array() && !list.is_null())
                return ServiceError::report(failed, ServiceError::badReply());
            std::vector<TripOrderModel> orders;
            for (const auto& item : list) {
                auto order = TripOrderModel::fieldTable().map(item);
                if (!order) {
                    NSLog("trip order list: an order that cannot be read was left out");
                    continue;
                }
                orders.push_back(std::move(*order));
            }
            if (success)
                success(orders);
        },
        failed);
}

void TripOrderCore::DeleteTripOrderWithOrderId(const std::string& orderIds, DoneBlock success, ServiceFailure failed)
{
    tripOrderPost("deleteTripOrder", {{"id", orderIds}}, tripOrderDoneOrRefused(std::move(success), failed), failed);
}

void TripOrderCore::refundTicketWithliantuoOrderNo(const std::string& liantuoOrderNo, const std::string& outOrderNo,
                                                   const std::string& ticketNo, long actionType,
                                                   const std::string& passengerName, const std::string& segment,
                                                   DoneBlock success, ServiceFailure failed)
{
    const nlohmann::json parameters = {
        {"liantuoOrderNo", liantuoOrderNo},         {"outOrderNo", outOrderNo},       {"ticketNo", ticketNo},
        {"actionType", std::to_string(actionType)}, {"passengerName", passengerName}, {"segment", segment}};
    tripOrderPost("deletepicket", parameters, tripOrderDoneOrRefused(std::move(success), failed), failed);
}
