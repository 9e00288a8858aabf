/*
 * Builds one row of the order list and passes events between its views and the list. Index path,
 * edit status, selection and order come in through the setters, which store them and hand them
 * down to the product view and, where there is one, the action bar. Taps come back through the two
 * view delegate interfaces and go on to the cell's own delegate. On the paid tab the bar is added
 * only once an order has arrived.
 */
#include "orders/InsuranceOrderTableViewCell.h"

#include "WeakSelf.h"
#include "orders/InsuranceOrderCellOperateView.h"
#include "orders/InsuranceOrderCellProductView.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

std::shared_ptr<InsuranceOrderTableViewCell> InsuranceOrderTableViewCell::create(const std::string& reuseIdentifier,
                                                                                 InsuranceOrderTab tab)
{
    auto cell = std::make_shared<InsuranceOrderTableViewCell>(UITableViewCellStyle::Default, reuseIdentifier, tab);
    // Runs after make_shared and not in the constructor, because setupUI hands out weak references
    // to the cell, which need a shared_ptr that already owns it.
    cell->setupUI();
    return cell;
}

InsuranceOrderTableViewCell::InsuranceOrderTableViewCell(UITableViewCellStyle style, std::string reuseIdentifier,
                                                         InsuranceOrderTab tab)
    : UITableViewCell(style, std::move(reuseIdentifier)), m_tab(tab)
{
    // Cuts off whatever lies outside the row, so a bar for which the list leaves no room is not
    // drawn over the next row.
    setClipsToBounds(true);
}

double InsuranceOrderTableViewCell::cardHeight()
{
    // Includes the grey gap, which is why setupUI takes 10 off for the product view. On a screen
    // 736 high this is 204, leaving 194 for the card.
    return DesignSpace::y(185);
}

void InsuranceOrderTableViewCell::setupUI()
{
    const double W = DesignSpace::screenWidth();
    // The column stacks views in the order they are added, so the gap, the card and then the bar
    // must be added in turn.
    m_column.emplace(contentView());
    auto gap = m_column->add(UIView::create(CGRectMake(0, 0, W, 0)), 10);
    gap->setBackgroundColor(Palette::separatorGrey());
    m_productView = InsuranceOrderCellProductView::create(CGRectMake(0, 0, W, cardHeight() - 10));
    m_productView->setTab(m_tab);
    // The cell owns its views, so they refer back to it weakly; a strong reference would keep both
    // alive for good.
    m_productView->setDelegate(weakSelf(this));
    m_column->add(m_productView);
    // The paid tab knows whether a card has a bar only from its order.
    if (m_tab != InsuranceOrderTab::Paid)
        addOperationView();
}

// Must run at most once per cell, as each call adds another bar to the column. setupUI calls it on
// a fresh cell, and setOrderModel only while there is no bar.
void InsuranceOrderTableViewCell::addOperationView()
{
    const double W = DesignSpace::screenWidth();
    m_operationView =
        InsuranceOrderCellOperateView::create(CGRectMake(0, 0, W, InsuranceOrderCellOperateView::kHeight), m_tab);
    m_operationView->setDelegate(weakSelf(this));
    // The bar may be created after setIndexPath was called, so it is given the stored path here.
    m_operationView->setIndexPath(m_indexPath);
    m_column->add(m_operationView);
}

void InsuranceOrderTableViewCell::setIndexPath(const NSIndexPath& indexPath)
{
    m_indexPath = indexPath;
    m_productView->setIndexPath(indexPath);
    if (m_operationView)
        m_operationView->setIndexPath(indexPath);
}

void InsuranceOrderTableViewCell::setEditStatus(long editStatus)
{
    m_editStatus = editStatus;
    // Any status other than 0 hides the bar, so an order cannot be paid or changed from its card
    // during editing.
    if (m_operationView)
        m_operationView->setHidden(editStatus != 0);
    m_productView->setEditStatus(editStatus);
}

void InsuranceOrderTableViewCell::setUserSelected(bool selected)
{
    m_userSelected = selected;
    m_productView->setUserSelected(selected);
}

void InsuranceOrderTableViewCell::setOrderModel(const InsuranceOrderModel& order)
{
    m_orderModel = order;
    // Done before the order is handed down, so that a bar added here receives it too.
    if (!m_operationView && InsuranceOrderStatus::cardHasActions(m_tab, order.isGroupProduct(), order.state()))
        addOperationView();
    m_productView->setOrderModel(order);
    if (m_operationView)
        m_operationView->setOrderModel(order);
}

void InsuranceOrderTableViewCell::insuranceOrderCellProductView(InsuranceOrderCellProductView*,
                                                                const NSIndexPath& indexPath, bool selected)
{
    // Only reports the tap. m_userSelected stays as it is until setUserSelected is called. If the
    // delegate is gone, nothing happens.
    if (auto delegate = m_delegate.lock())
        delegate->insuranceOrderTableViewCell(this, indexPath, m_tableViewTag, selected);
}

void InsuranceOrderTableViewCell::insuranceOrderCellOperateViewEditInsuranceOrderAtIndexPath(
    InsuranceOrderCellOperateView*, const NSIndexPath& indexPath)
{
    if (auto delegate = m_delegate.lock())
        delegate->insuranceOrderTableViewCellEditOrderAtIndexpath(this, indexPath);
}

void InsuranceOrderTableViewCell::insuranceOrderCellOperateViewPayInsuranceOrderAtIndexPath(
    InsuranceOrderCellOperateView*, const NSIndexPath& indexPath)
{
    if (auto delegate = m_delegate.lock())
        delegate->insuranceOrderTableViewCellPayOrderAtIndexpath(this, indexPath);
}

void InsuranceOrderTableViewCell::insuranceOrderCellOperateViewReturnInsuranceOrderAtIndexPath(
    InsuranceOrderCellOperateView*, const NSIndexPath& indexPath)
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    // The bar reports two buttons through this one callback. On the surrendered tab, whose only
    // action is BuyAgain, it means buying again; on the others it means surrender.
    if (m_tab == InsuranceOrderTab::Surrendered)
        delegate->insuranceOrderTableViewCellAgainOrderAtIndexpath(this, indexPath);
    else
        delegate->insuranceOrderTableViewCellReturnOrderAtIndexpathh(this, indexPath);
}

void InsuranceOrderTableViewCell::insuranceOrderCellOperateViewReviewInsuranceOrderAtIndexPath(
    InsuranceOrderCellOperateView*, const NSIndexPath& indexPath)
{
    if (auto delegate = m_delegate.lock())
        delegate->insuranceOrderTableViewCellReviewOrderAtIndexpath(this, indexPath);
}
