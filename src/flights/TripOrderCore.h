#pragma once

#include "flights/TripOrderModel.h"

#include "net/ServiceFailure.h"

#include <functional>
#include <string>
#include <vector>

// The signed-in user's trip orders on the newer request core (both headers): the orders of one state,
// deletion of one or several, and the refund of an order's tickets. Exactly one block answers, on
// the main queue.
class TripOrderCore {
public:
    using ListBlock = std::function<void(const std::vector<TripOrderModel>& orders)>;
    using DoneBlock = std::function<void()>;

    // "600" (no records) is an empty list. An order that cannot be read is left out and logged; a
    // payload that is not a list is a bad reply.
    static void getTripOrderWithUserId(const std::string& userId, TripOrderStatus status, ListBlock success,
                                       ServiceFailure failed);
    // `orderIds`: one id, or several joined with ",".
    static void DeleteTripOrderWithOrderId(const std::string& orderIds, DoneBlock success, ServiceFailure failed);
    // Ticket numbers and names joined with ","; `segment` "PEK-SHA"; `actionType` the reason code.
    static void refundTicketWithliantuoOrderNo(const std::string& liantuoOrderNo, const std::string& outOrderNo,
                                               const std::string& ticketNo, long actionType,
                                               const std::string& passengerName, const std::string& segment,
                                               DoneBlock success, ServiceFailure failed);
};
