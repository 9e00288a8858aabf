#pragma once

#include "flights/TripOrderModel.h"

#include "UIView.h"

#include <memory>

class UIButton;
class UIImageView;
class UILabel;

// The top strip of a trip-order row: the select button (delete mode), the route and the state of
// the row's tab ("退票中" for a refund under way).
class TripOrderCellProdctView : public UIView {
public:
    static std::shared_ptr<TripOrderCellProdctView> create(CGRect frame);
    explicit TripOrderCellProdctView(CGRect frame);

    // The row's tab.
    void setStatus(TripOrderStatus status);
    // The order shown; the select button writes its mark into it.
    void setOrderModel(std::shared_ptr<TripOrderModel> order);
    void setIsEdting(bool editing);
    void layoutSubviews() override;

    const std::shared_ptr<UIButton>& selectButton() const { return m_selectButton; }
    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UILabel>& payStatusLabel() const { return m_payStatusLabel; }

private:
    void setupUI();
    void selectedBtnDidClick();

    TripOrderStatus m_status = TripOrderStatus::Unpaid;
    bool m_isEdting = false;
    std::shared_ptr<TripOrderModel> m_orderModel;
    std::shared_ptr<UIButton> m_selectButton;
    std::shared_ptr<UIImageView> m_iconImageView;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<UILabel> m_payStatusLabel;
};
