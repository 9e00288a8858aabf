#include "flights/AirTicketOrderViewController.h"

AirTicketOrderViewController::AirTicketOrderViewController() : PlaceholderViewController("订单填写") {}

std::shared_ptr<AirTicketOrderViewController> AirTicketOrderViewController::create(TicketBooking booking)
{
    auto form = std::make_shared<AirTicketOrderViewController>();
    form->m_booking = std::move(booking);
    return form;
}

std::string AirTicketOrderViewController::caption() const
{
    const std::string flight = m_booking.flightModel ? m_booking.flightModel->flightNoStr : std::string();
    return flight + " " + m_booking.seatModel.seatMsg + " ￥" + m_booking.seatModel.parPrice.shortText();
}
