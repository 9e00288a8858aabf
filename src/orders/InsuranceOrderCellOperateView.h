/*
 * Declares a bar whose buttons are fixed by its tab for its whole life, as there is no setter for
 * the tab. Make it with create, then give it the delegate and the index path before the user can
 * press a button. The handlers are public, so a press can also be triggered from code.
 */
#pragma once

#include "NSIndexPath.h"
#include "UIView.h"
#include "orders/InsuranceOrderCellOperateViewDelegate.h"
#include "orders/InsuranceOrderModel.h"
#include "orders/InsuranceOrderStatus.h"

#include <memory>
#include <string>

class UIButton;
class UIColor;

// The action bar under an order card; its buttons are the actions of the list tab
// (InsuranceOrderStatus::actionsOfTab), the first on the right.
class InsuranceOrderCellOperateView : public UIView {
public:
    static constexpr double kHeight = 51;

    static std::shared_ptr<InsuranceOrderCellOperateView> create(CGRect frame, InsuranceOrderTab tab);
    InsuranceOrderCellOperateView(CGRect frame, InsuranceOrderTab tab);

    void setDelegate(std::weak_ptr<InsuranceOrderCellOperateViewDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }
    InsuranceOrderTab tab() const { return m_tab; }
    const NSIndexPath& indexPath() const { return m_indexPath; }
    void setIndexPath(const NSIndexPath& indexPath) { m_indexPath = indexPath; }
    const InsuranceOrderModel& orderModel() const { return m_orderModel; }
    void setOrderModel(const InsuranceOrderModel& order) { m_orderModel = order; }
    // Null when the tab has no actions.
    const std::shared_ptr<UIButton>& rightButton() const { return m_rightButton; }

    void payForOrder();
    void editInsuranceOrder();
    void reviewInsuranceOrder();
    void returnOrder();

private:
    void setupUI();
    std::shared_ptr<UIButton> buttonWithFrame(CGRect frame, const UIColor& backgroundColor, const UIColor& titleColor,
                                              const std::string& title,
                                              void (InsuranceOrderCellOperateView::*action)());
    // Returns a pointer to a member function; it is static because the choice depends on the
    // action alone.
    static void (InsuranceOrderCellOperateView::*handlerOf(InsuranceOrderAction action))();

    InsuranceOrderTab m_tab;
    NSIndexPath m_indexPath;
    // Stored and handed back only: the buttons follow from the tab, not from the order.
    InsuranceOrderModel m_orderModel;
    // Weak, so the bar does not keep its delegate alive.
    std::weak_ptr<InsuranceOrderCellOperateViewDelegate> m_delegate;
    std::shared_ptr<UIButton> m_rightButton;
    std::shared_ptr<UIButton> m_leftButton;
};
