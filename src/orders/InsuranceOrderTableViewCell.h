/*
 * Declares the order list's row, which stands between the list and the two views inside it. It
 * implements both views' delegate interfaces and passes their events on to one
 * InsuranceOrderTableViewCellDelegate. Create it with create, then set the index path, tag, edit
 * status, selection and order for each row it shows. The tab is fixed at creation, since it
 * decides whether the action bar is built at once or waits for an order.
 */
#pragma once

#include "NSIndexPath.h"
#include "UITableViewCell.h"
#include "orders/InsuranceOrderCellOperateViewDelegate.h"
#include "orders/InsuranceOrderCellProductViewDelegate.h"
#include "orders/InsuranceOrderModel.h"
#include "orders/InsuranceOrderStatus.h"
#include "orders/InsuranceOrderTableViewCellDelegate.h"
#include "ui/ColumnLayout.h"

#include <memory>
#include <optional>
#include <string>

// Declared only, as the header merely holds shared pointers to these views; the .cpp includes
// their full types.
class InsuranceOrderCellOperateView;
class InsuranceOrderCellProductView;

// One row of the insurance order list: a grey gap, the order card and, under it, the action bar of
// the row's tab (InsuranceOrderStatus::cardHasActions: on the paid tab only for group orders that
// are not being issued).
class InsuranceOrderTableViewCell : public UITableViewCell,
                                    public InsuranceOrderCellOperateViewDelegate,
                                    public InsuranceOrderCellProductViewDelegate {
public:
    static std::shared_ptr<InsuranceOrderTableViewCell> create(const std::string& reuseIdentifier,
                                                               InsuranceOrderTab tab);
    // Public because std::make_shared has to reach it. It builds no views, and the setters use the
    // product view unchecked, so make cells with create.
    InsuranceOrderTableViewCell(UITableViewCellStyle style, std::string reuseIdentifier, InsuranceOrderTab tab);

    // The row's height without its action bar: floor(185 x H / 667).
    static double cardHeight();

    void setDelegate(std::weak_ptr<InsuranceOrderTableViewCellDelegate> delegate) { m_delegate = std::move(delegate); }
    const NSIndexPath& indexPath() const { return m_indexPath; }
    void setIndexPath(const NSIndexPath& indexPath);
    long tableViewTag() const { return m_tableViewTag; }
    // The tag is not used by the cell itself; it goes back to the delegate with each selection, to
    // say which table the row belongs to.
    void setTableViewTag(long tag) { m_tableViewTag = tag; }
    InsuranceOrderTab tab() const { return m_tab; }
    long editStatus() const { return m_editStatus; }
    void setEditStatus(long editStatus);
    bool userSelected() const { return m_userSelected; }
    void setUserSelected(bool selected);
    const InsuranceOrderModel& orderModel() const { return m_orderModel; }
    // Copies the order, so later changes to the list's own order show only after another call.
    void setOrderModel(const InsuranceOrderModel& order);

    // Set from create onwards, whatever the tab.
    const std::shared_ptr<InsuranceOrderCellProductView>& productView() const { return m_productView; }
    // nullptr when the row has no action bar.
    const std::shared_ptr<InsuranceOrderCellOperateView>& operationView() const { return m_operationView; }

    // InsuranceOrderCellProductViewDelegate
    void insuranceOrderCellProductView(InsuranceOrderCellProductView* view, const NSIndexPath& indexPath,
                                       bool selected) override;
    // InsuranceOrderCellOperateViewDelegate
    void insuranceOrderCellOperateViewEditInsuranceOrderAtIndexPath(InsuranceOrderCellOperateView*,
                                                                    const NSIndexPath& indexPath) override;
    void insuranceOrderCellOperateViewPayInsuranceOrderAtIndexPath(InsuranceOrderCellOperateView*,
                                                                   const NSIndexPath& indexPath) override;
    // Stands for surrender or for buying again, depending on the cell's tab.
    void insuranceOrderCellOperateViewReturnInsuranceOrderAtIndexPath(InsuranceOrderCellOperateView*,
                                                                      const NSIndexPath& indexPath) override;
    void insuranceOrderCellOperateViewReviewInsuranceOrderAtIndexPath(InsuranceOrderCellOperateView*,
                                                                      const NSIndexPath& indexPath) override;

private:
    void setupUI();
    void addOperationView();

    // Weak, so a cell does not keep its delegate alive; once that is gone, taps are dropped.
    std::weak_ptr<InsuranceOrderTableViewCellDelegate> m_delegate;
    // Kept so that a bar added later can be given the path.
    NSIndexPath m_indexPath;
    long m_tableViewTag = 0;
    // Has no setter: a reused cell fits only rows of the tab it was created for.
    InsuranceOrderTab m_tab;
    // 0 shows the action bar, any other value hides it.
    long m_editStatus = 0;
    bool m_userSelected = false;
    InsuranceOrderModel m_orderModel;
    std::shared_ptr<InsuranceOrderCellProductView> m_productView;
    // Empty until addOperationView runs, so each use has to check it first.
    std::shared_ptr<InsuranceOrderCellOperateView> m_operationView;
    // The grey gap, the product card and the actions, top to bottom.
    std::optional<ColumnLayout> m_column;
};
