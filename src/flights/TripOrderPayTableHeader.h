#pragma once

#include "flights/BookFlightModel.h"
#include "flights/TripOrderModel.h"

#include "UIView.h"

#include <memory>

class FlightHeadView;
class UILabel;

// The trip payment screen's header: the flight summary over a white strip with the amount to pay.
class TripOrderPayTableHeader : public UIView {
public:
    // The header's height (design units, scaled by the height).
    static double height();
    static std::shared_ptr<TripOrderPayTableHeader> create(CGRect frame);
    explicit TripOrderPayTableHeader(CGRect frame);

    void setOrderModel(const TripOrderModel& order);
    void setFlightModel(const BookFlightModel& flight);

    const std::shared_ptr<FlightHeadView>& productView() const { return m_productView; }
    const std::shared_ptr<UILabel>& price() const { return m_price; }

private:
    void setupUI();

    std::shared_ptr<FlightHeadView> m_productView;
    std::shared_ptr<UILabel> m_priceLabel;
    std::shared_ptr<UILabel> m_price;
    std::shared_ptr<UIView> m_buttomView;
};
