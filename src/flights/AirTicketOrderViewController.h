#pragma once

#include "flights/BookFlightModel.h"
#include "flights/BookSeatWithPriceItem.h"

#include "ui/PlaceholderViewController.h"

#include <memory>
#include <string>

// What the seat class screen hands the ticket order form for a new booking.
struct TicketBooking {
    std::string fromCity;
    std::string toCity;
    std::string departure; // "yyyy-MM-dd", a blank and the weekday
    bool haveMeal = false;
    std::shared_ptr<BookFlightModel> flightModel;
    BookSeatWithPriceItem seatModel;
};

// The ticket order form; a placeholder that names the booked flight and fare until the form is built.
class AirTicketOrderViewController : public PlaceholderViewController {
public:
    static std::shared_ptr<AirTicketOrderViewController> create(TicketBooking booking);
    AirTicketOrderViewController();
    const char* typeName() const override { return "AirTicketOrderViewController"; }

    const TicketBooking& booking() const { return m_booking; }

protected:
    std::string caption() const override;

private:
    TicketBooking m_booking;
};
