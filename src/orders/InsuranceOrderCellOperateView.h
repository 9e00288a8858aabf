#pragma once

#include "NSIndexPath.h"
#include "UIView.h"
#include "orders/InsuranceOrderCellOperateViewDelegate.h"
#include "orders/InsuranceOrderModel.h"

#include <memory>
#include <string>

class UIButton;
class UIColor;

// The action bar under an order card; its buttons depend on the list tab (pay status): 0 "立即支付"
// and "投保单修改", 1 "退保" and "查看保单", 2 "再次购买" alone.
class InsuranceOrderCellOperateView : public UIView {
public:
    static constexpr double kHeight = 51;

    static std::shared_ptr<InsuranceOrderCellOperateView> create(CGRect frame, long payStatus);
    InsuranceOrderCellOperateView(CGRect frame, long payStatus);

    void setDelegate(std::weak_ptr<InsuranceOrderCellOperateViewDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }
    long payStatus() const { return m_payStatus; }
    const NSIndexPath& indexPath() const { return m_indexPath; }
    void setIndexPath(const NSIndexPath& indexPath) { m_indexPath = indexPath; }
    const InsuranceOrderModel& orderModel() const { return m_orderModel; }
    void setOrderModel(const InsuranceOrderModel& order) { m_orderModel = order; }
    const std::shared_ptr<UIButton>& rightButton() const { return m_rightButton; }
    const std::shared_ptr<UIButton>& leftButton() const { return m_leftButton; }

    void payForOrder();
    void editInsuranceOrder();
    void reviewInsuranceOrder();
    void returnOrder();

    const char* typeName() const override { return "InsuranceOrderCellOperateView"; }

private:
    void setupUI();
    std::shared_ptr<UIButton> buttonWithFrame(CGRect frame, const UIColor& backgroundColor, const UIColor& titleColor,
                                              const std::string& title,
                                              void (InsuranceOrderCellOperateView::*action)());

    long m_payStatus;
    NSIndexPath m_indexPath;
    InsuranceOrderModel m_orderModel;
    std::weak_ptr<InsuranceOrderCellOperateViewDelegate> m_delegate;
    std::shared_ptr<UIButton> m_rightButton;
    std::shared_ptr<UIButton> m_leftButton;
};
