/*
 * Sends the trip-order requests: listing a user's orders, deleting and refunding. Each method
 * builds its parameters as texts under a URL key and passes the caller's answer on to
 * `ServiceCall`. Delete and refund share one helper that reports only success or failure, while
 * the list call turns its payload into order models.
 */
#include "flights/TripOrderCore.h"

#include "net/ServiceCall.h"

#include "NSLog.h"

#include <utility>

namespace {

constexpr long kNoRecordsCode = 600;

// The trip-order calls: both headers; a refusal carries the server's code and text.
void tripOrderDone(const char* urlKey, nlohmann::json parameters, ServiceAnswer<Done> answer)
{
    // The reply's content is not read: once the reply handler runs, the result is plain `Done`.
    ServiceCall::call<Done>(
        ServiceRequest::atKey(urlKey, std::move(parameters)), [](ReplyEnvelope&) -> Expected<Done> { return Done{}; },
        std::move(answer));
}

// The orders of a list payload; a payload that is neither a list nor nothing is a bad reply.
Expected<std::vector<TripOrderModel>> ordersOfPayload(const nlohmann::json& list)
{
    // A null payload passes and gives an empty list, since looping over a JSON null runs zero
    // times; an object or a text is refused.
    if (!list.is_array() && !list.is_null())
        return ServiceError::badReply();
    std::vector<TripOrderModel> orders;
    for (const auto& item : list) {
        // Orders are read one by one, so a bad entry costs only itself: three items with one
        // unreadable give two orders.
        auto order = TripOrderModel::fieldTable().map(item);
        if (!order) {
            NSLog("trip order list: an order that cannot be read was left out");
            continue;
        }
        orders.push_back(std::move(*order));
    }
    return orders;
}

} // namespace

void TripOrderCore::getTripOrderWithUserId(const std::string& userId, TripOrderStatus status,
                                           ServiceAnswer<std::vector<TripOrderModel>> answer)
{
    // The status travels as its enum number written as text, so renumbering `TripOrderStatus`
    // would change what is asked for.
    auto request = ServiceRequest::atKey(
        "getTripOrder", {{"userId", userId}, {"status", std::to_string(static_cast<int64_t>(status))}});
    // Set for the list request alone; deleting and refunding leave it at its default.
    request.emptyCode = kNoRecordsCode;
    using Orders = std::vector<TripOrderModel>;
    ServiceCall::callForPayload<Orders>(
        request, [](nlohmann::json payload) { return ordersOfPayload(payload); }, std::move(answer));
}

void TripOrderCore::DeleteTripOrderWithOrderId(const std::string& orderIds, ServiceAnswer<Done> answer)
{
    tripOrderDone("deleteTripOrder", {{"id", orderIds}}, std::move(answer));
}

void TripOrderCore::refundTicketWithliantuoOrderNo(const std::string& liantuoOrderNo, const std::string& outOrderNo,
                                                   const std::string& ticketNo, long actionType,
                                                   const std::string& passengerName, const std::string& segment,
                                                   ServiceAnswer<Done> answer)
{
    // `actionType` is the only number here and is turned into text like the rest; the other values
    // go out unchanged.
    const nlohmann::json parameters = {
        {"liantuoOrderNo", liantuoOrderNo},         {"outOrderNo", outOrderNo},       {"ticketNo", ticketNo},
        {"actionType", std::to_string(actionType)}, {"passengerName", passengerName}, {"segment", segment}};
    tripOrderDone("deletepicket", parameters, std::move(answer));
}
