#pragma once

#include "flights/TripOrderModel.h"

#include "net/ServiceAnswer.h"

#include <string>
#include <vector>

// The signed-in user's trip orders on the newer request core (both headers): the orders of one state,
// deletion of one or several, and the refund of an order's tickets. Each answers once, on
// the main queue.
class TripOrderCore {
public:
    // "600" (no records) is an empty list. An order that cannot be read is left out and logged; a
    // payload that is not a list is a bad reply.
    static void getTripOrderWithUserId(const std::string& userId, TripOrderStatus status,
                                       ServiceAnswer<std::vector<TripOrderModel>> answer);
    // `orderIds`: one id, or several joined with ",".
    static void DeleteTripOrderWithOrderId(const std::string& orderIds, ServiceAnswer<Done> answer);
    // Ticket numbers and names joined with ","; `segment` "PEK-SHA"; `actionType` the reason code.
    static void refundTicketWithliantuoOrderNo(const std::string& liantuoOrderNo, const std::string& outOrderNo,
                                               const std::string& ticketNo, long actionType,
                                               const std::string& passengerName, const std::string& segment,
                                               ServiceAnswer<Done> answer);
};
