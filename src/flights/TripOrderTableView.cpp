/*
 * Shows the orders of one tab and passes what the user does with them on to the screen. The table
 * is its own data source and delegate, and also the delegate of the action area in its rows, so
 * row taps and button taps both arrive here and leave through the weakly held
 * TripOrderTableViewDelegate. If that delegate is gone, they are dropped.
 */
#include "flights/TripOrderTableView.h"

#include "flights/TripOrderTableViewCell.h"

#include "NSIndexPath.h"
#include "WeakSelf.h"
#include "ui/Palette.h"

std::shared_ptr<TripOrderTableView> TripOrderTableView::create(CGRect frame, TripOrderStatus status)
{
    auto table = std::make_shared<TripOrderTableView>(frame, status);
    // Done here and not in the constructor, as a weak reference to the table needs a shared_ptr
    // that already owns it.
    table->setDataSource(weakSelf(table.get()));
    table->setDelegate(weakSelf(table.get()));
    return table;
}

TripOrderTableView::TripOrderTableView(CGRect frame, TripOrderStatus status)
    : UITableView(frame, UITableViewStyle::Plain), m_status(status)
{
    setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    setBackgroundColor(Palette::separatorGrey());
}

void TripOrderTableView::setDataAray(Orders orders)
{
    m_dataAray = std::move(orders);
    reloadData();
}

long TripOrderTableView::numberOfRowsInSection(UITableView*, long)
{
    return static_cast<long>(m_dataAray.size());
}

std::shared_ptr<UITableViewCell> TripOrderTableView::cellForRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    // Paid and Refund share an identifier. Cells still never mix states, since each table dequeues
    // its own cells and m_status is set only on construction.
    const char* identifier =
        m_status == TripOrderStatus::Unpaid ? "UnpiadOrderTableViewIdentifier" : "HaveMealOrderTableViewIdentifier";
    auto cell = std::dynamic_pointer_cast<TripOrderTableViewCell>(dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = TripOrderTableViewCell::create(identifier, m_status);
    // Set each time because a reused cell keeps its earlier mode. A change of m_isEditing
    // therefore reaches a row when it is next built, for example after setDataAray().
    cell->setIsEditing(m_isEditing);
    const auto row = static_cast<size_t>(indexPath.row());
    if (row < m_dataAray.size())
        cell->setOrderModel(m_dataAray[row]);
    cell->operateView()->setDelegate(weakSelf(this));
    return cell;
}

CGFloat TripOrderTableView::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return TripOrderTableViewCell::rowHeight();
}

void TripOrderTableView::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    deselectRowAtIndexPath(indexPath, false);
    const auto row = static_cast<size_t>(indexPath.row());
    // In the delete mode a row tap is not reported. The bound also catches a negative row, which
    // becomes a huge number as size_t.
    if (m_isEditing || row >= m_dataAray.size())
        return;
    if (auto delegate = m_tripOrderTableViewDelegate.lock())
        delegate->tripOrderTableView(this, m_status, m_dataAray[row]);
}

void TripOrderTableView::statusButonDidClickWithStatus(TripOrderStatus status,
                                                       const std::shared_ptr<TripOrderModel>& order)
{
    if (auto delegate = m_tripOrderTableViewDelegate.lock())
        delegate->tripOrderTableViewOprationViewWithOrderStatus(status, order);
}
