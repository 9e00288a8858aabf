#pragma once

#include "flights/TripOrderModel.h"

#include "UIView.h"

#include <memory>

class UILabel;

// The order form's header for an existing trip order: its state, and for a paid order its total.
class TripOrderTopTitleView : public UIView {
public:
    static std::shared_ptr<TripOrderTopTitleView> create(CGRect frame);
    explicit TripOrderTopTitleView(CGRect frame);

    void setOrderModel(const TripOrderModel& order);
    const std::shared_ptr<UILabel>& statusLabel() const { return m_statusLabel; }
    const std::shared_ptr<UILabel>& priceLabel() const { return m_priceLabel; }

private:
    void setupUI();
    std::shared_ptr<UILabel> m_statusLabel;
    std::shared_ptr<UILabel> m_priceLabel;
};
