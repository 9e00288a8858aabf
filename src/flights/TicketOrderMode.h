#pragma once

// What the ticket order form was opened for: a new booking, an existing order of the trip-order
// list (unpaid, paid, refunded) or the refund request of a paid order. Never sent to the server.
enum class TicketOrderType { NewBooking, Unpaid, Paid, Refunded, RefundRequest };

// How the ticket order form differs by its order type.
struct TicketOrderMode {
    TicketOrderType orderType;
    const char* caption;  // before the amount in the bottom bar
    const char* button;   // the bottom bar's button
    bool editable;        // rows take changes (a new booking without the rebooking flag)
    bool statusHeader;    // the order's state above the table
    bool barShown;        // the bottom bar
    bool wholeBarButton;  // the button spans the bar; no caption or amount
    bool refundReasonRow; // the fourth section

    // The mode of an order type; `haveMeal` is the rebooking flag of a new booking.
    static TicketOrderMode of(TicketOrderType orderType, bool haveMeal = false);
};
