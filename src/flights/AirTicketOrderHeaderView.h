#pragma once

#include "flights/BookFlightModel.h"
#include "flights/BookSeatWithPriceItem.h"
#include "flights/TripOrderModel.h"

#include "UIView.h"

#include <memory>
#include <optional>

class FlightHeadView;
class UIButton;
class UILabel;

// The ticket order form's table header: the flight summary, the adult fares and, when the view is
// tall enough, the child fares, with the link to the change and refund conditions.
class AirTicketOrderHeaderView : public UIView {
public:
    // Heights (design units by the height): without and with the child line.
    static double shortHeight();
    static double tallHeight();
    static std::shared_ptr<AirTicketOrderHeaderView> create(CGRect frame);
    explicit AirTicketOrderHeaderView(CGRect frame);

    // A new booking: the flight, then the seat with its child fare (none shows "无").
    void setFlightModel(const BookFlightModel& flight);
    void setSeatModel(const BookSeatWithPriceItem& seat, std::optional<Money> childFare);
    // An existing order: its stored fares.
    void setOrderModel(const TripOrderModel& order);

    const std::shared_ptr<FlightHeadView>& flightV() const { return m_flightV; }
    const std::shared_ptr<UILabel>& priceLab() const { return m_priceLab; }
    const std::shared_ptr<UILabel>& fuelFeesLab() const { return m_fuelFeesLab; }
    const std::shared_ptr<UILabel>& chdPriceLab() const { return m_chdPriceLab; }
    const std::shared_ptr<UILabel>& chdAirportLab() const { return m_chdAirportLab; }
    const std::shared_ptr<UIButton>& descripBtn() const { return m_descripBtn; }

private:
    void setupUI();
    void descripBtnClick();
    std::shared_ptr<UILabel> addFareLine(double top, const char* caption, std::shared_ptr<UILabel>& taxLabel);

    std::shared_ptr<FlightHeadView> m_flightV;
    std::shared_ptr<UILabel> m_priceLab;
    std::shared_ptr<UILabel> m_fuelFeesLab;
    std::shared_ptr<UILabel> m_chdPriceLab;
    std::shared_ptr<UILabel> m_chdAirportLab;
    std::shared_ptr<UIButton> m_descripBtn;
};
