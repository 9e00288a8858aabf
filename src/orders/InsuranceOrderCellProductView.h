/*
 * Declares the card view together with the state its owner sets from outside. Create it with
 * create, since the constructor alone makes no subviews and the setters for order, edit status and
 * selection use them. For each row, set the tab before the order, and keep the index path current
 * because it goes to the delegate with each press of the box.
 */
#pragma once

#include "NSIndexPath.h"
#include "UIView.h"
#include "orders/InsuranceOrderCellProductViewDelegate.h"
#include "orders/InsuranceOrderModel.h"
#include "orders/InsuranceOrderStatus.h"

#include <memory>

class InsuranceImageView;
class LinkLabel;
class UIButton;
class UIImageView;
class UILabel;

// The order card of an order row: name and copies, state, product picture, order or policy number,
// the product's specialty, the amount and the period of cover; in edit mode a selection box.
class InsuranceOrderCellProductView : public UIView {
public:
    static std::shared_ptr<InsuranceOrderCellProductView> create(CGRect frame);
    explicit InsuranceOrderCellProductView(CGRect frame);

    void setDelegate(std::weak_ptr<InsuranceOrderCellProductViewDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }
    InsuranceOrderTab tab() const { return m_tab; }
    // Stores the tab without redrawing; the state text changes only at the next setOrderModel.
    void setTab(InsuranceOrderTab tab) { m_tab = tab; }
    long editStatus() const { return m_editStatus; }
    // Shifts the container and shows the box for any value but 0.
    void setEditStatus(long editStatus);
    bool userSelected() const { return m_userSelected; }
    // Does not call the delegate, so the owner can restore a selection without hearing its own
    // change back.
    void setUserSelected(bool selected);
    const NSIndexPath& indexPath() const { return m_indexPath; }
    void setIndexPath(const NSIndexPath& indexPath) { m_indexPath = indexPath; }
    // Holds the dates with slashes, not as the server wrote them.
    const InsuranceOrderModel& orderModel() const { return m_orderModel; }
    void setOrderModel(const InsuranceOrderModel& order);

    // The target of the selection box; calling it acts like a press and does notify the delegate.
    void selectButtonClicked();

    const std::shared_ptr<UIView>& containerView() const { return m_containerView; }
    const std::shared_ptr<UIButton>& selectButton() const { return m_selectButton; }
    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UILabel>& payStatusLabel() const { return m_payStatusLabel; }
    const std::shared_ptr<InsuranceImageView>& productImageView() const { return m_productImageView; }
    const std::shared_ptr<UILabel>& orderIdLabel() const { return m_orderIdLabel; }
    const std::shared_ptr<LinkLabel>& orderDetailLabel() const { return m_orderDetailLabel; }
    const std::shared_ptr<UILabel>& priceLabel() const { return m_priceLabel; }
    const std::shared_ptr<UILabel>& durationLabel() const { return m_durationLabel; }

private:
    void setupUI();
    std::shared_ptr<UIView> separatorWithFrame(CGRect frame);

    std::weak_ptr<InsuranceOrderCellProductViewDelegate> m_delegate;
    InsuranceOrderTab m_tab = InsuranceOrderTab::Unpaid;
    long m_editStatus = 0;
    bool m_userSelected = false;
    NSIndexPath m_indexPath;
    InsuranceOrderModel m_orderModel;
    // The most height the detail text may take, measured once in setupUI and applied at each
    // setOrderModel.
    double m_detailAreaHeight = 0;
    // Parent of the name, picture, number, detail and period views, which move together in edit
    // mode.
    std::shared_ptr<UIView> m_containerView;
    std::shared_ptr<UIButton> m_selectButton;
    std::shared_ptr<UIImageView> m_iconImageView;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<UILabel> m_payStatusLabel;
    std::shared_ptr<InsuranceImageView> m_productImageView;
    std::shared_ptr<UILabel> m_orderIdLabel;
    std::shared_ptr<LinkLabel> m_orderDetailLabel;
    std::shared_ptr<UILabel> m_priceLabel;
    std::shared_ptr<UILabel> m_durationLabel;
};
