#pragma once

// How the ticket order form differs by its order type: 0 a new booking, 1 an unpaid order, 2 a paid
// one, 3 a refunded one, 5 the refund request of a paid order.
struct TicketOrderMode {
    long orderType;
    const char* caption;  // before the amount in the bottom bar
    const char* button;   // the bottom bar's button
    bool editable;        // rows take changes (a new booking without the rebooking flag)
    bool statusHeader;    // the order's state above the table
    bool barShown;        // the bottom bar
    bool wholeBarButton;  // the button spans the bar; no caption or amount
    bool refundReasonRow; // the fourth section

    // The mode of an order type (an unknown one reads as a paid order); `haveMeal` is the
    // rebooking flag of a new booking.
    static TicketOrderMode of(long orderType, bool haveMeal = false);
};
