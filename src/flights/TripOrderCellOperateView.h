#pragma once

#include "flights/TripOrderModel.h"

#include "UIView.h"

#include <memory>

class UIButton;
class UILabel;

// What a row's bottom strip tells its table.
class TripOrderCellOperateViewDelaget {
public:
    virtual ~TripOrderCellOperateViewDelaget() = default;
    // The row's action: pay an unpaid order, refund a paid one.
    virtual void statusButonDidClickWithStatus(TripOrderStatus status,
                                               const std::shared_ptr<TripOrderModel>& order) = 0;
};

// The bottom strip of a trip-order row: the order's total and the tab's action ("立即支付", "退票",
// none for refunded orders), covered in the delete mode.
class TripOrderCellOperateView : public UIView {
public:
    static std::shared_ptr<TripOrderCellOperateView> create(CGRect frame);
    explicit TripOrderCellOperateView(CGRect frame);

    void setDelegate(std::weak_ptr<TripOrderCellOperateViewDelaget> delegate) { m_delegate = std::move(delegate); }
    void setOrderModel(std::shared_ptr<TripOrderModel> order);
    // The row's tab.
    void setOrderStatus(TripOrderStatus status);
    void setIsEditing(bool editing);

    const std::shared_ptr<UILabel>& priceLabel() const { return m_priceLabel; }
    const std::shared_ptr<UIButton>& payButton() const { return m_payButton; }
    const std::shared_ptr<UIView>& coverView() const { return m_coverView; }

private:
    void setupUI();
    void payButtonDidClick();

    TripOrderStatus m_orderStatus = TripOrderStatus::Unpaid;
    std::weak_ptr<TripOrderCellOperateViewDelaget> m_delegate;
    std::shared_ptr<TripOrderModel> m_orderModel;
    std::shared_ptr<UILabel> m_priceLabel;
    std::shared_ptr<UIButton> m_payButton;
    std::shared_ptr<UIButton> m_refrundButton;
    std::shared_ptr<UIView> m_coverView;
};
