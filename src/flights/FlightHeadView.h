#pragma once

#include "flights/BookFlightModel.h"
#include "flights/TripOrderModel.h"

#include "UIView.h"

#include <memory>
#include <optional>

class UILabel;

// The white block that sums up one flight: airports and times, the duration over an arrow and the
// airline under it, the date with its weekday and a meal note, and for an order its number. Filled
// from a bookable flight or from a trip order; a header less than 108 high clips the date line.
class FlightHeadView : public UIView {
public:
    static std::shared_ptr<FlightHeadView> create(CGRect frame);
    explicit FlightHeadView(CGRect frame);

    void setHeadSubViewWithModel(const BookFlightModel& flight);
    void setOrderModel(const TripOrderModel& order);
    const std::optional<TripOrderModel>& orderModel() const { return m_orderModel; }

    const std::shared_ptr<UILabel>& fromAirPort() const { return m_fromAirPort; }
    const std::shared_ptr<UILabel>& toAirPort() const { return m_toAirPort; }
    const std::shared_ptr<UILabel>& startLab() const { return m_startLab; }
    const std::shared_ptr<UILabel>& endLabel() const { return m_endLabel; }
    const std::shared_ptr<UILabel>& durationLab() const { return m_durationLab; }
    const std::shared_ptr<UILabel>& airline() const { return m_airline; }
    const std::shared_ptr<UILabel>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<UILabel>& orderNo() const { return m_orderNo; }

private:
    void layoutAllSubViews();
    std::shared_ptr<UILabel> createLabelWithFrame(CGRect frame, const UIColor& color, double size);

    std::optional<TripOrderModel> m_orderModel;
    std::shared_ptr<UILabel> m_fromAirPort;
    std::shared_ptr<UILabel> m_toAirPort;
    std::shared_ptr<UILabel> m_startLab;
    std::shared_ptr<UILabel> m_endLabel;
    std::shared_ptr<UILabel> m_durationLab;
    std::shared_ptr<UILabel> m_airline;
    std::shared_ptr<UILabel> m_timeLabel;
    std::shared_ptr<UILabel> m_orderNo;
};
