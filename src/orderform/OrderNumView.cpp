/*
 * Shows the copy counts as a table over a dimmed screen and reports the row picked. The
 * constructor lays out the views, and `create` then connects the callbacks, so instances have to
 * come from `create` to respond to touches. A pick and a tap on the dimmed part both end with the
 * view removing itself.
 */
#include "orderform/OrderNumView.h"

#include "UILabel.h"
#include "UITableView.h"
#include "UITapGestureRecognizer.h"
#include "WeakSelf.h"
#include "ui/CommonSheetTableViewCell.h"
#include "ui/DesignSpace.h"
#include "ui/Palette.h"

#include <algorithm>

namespace {

double rowHeight()
{
    return DesignSpace::x(40);
}

} // namespace

std::shared_ptr<OrderNumView> OrderNumView::create(CGRect frame, long count)
{
    auto list = std::make_shared<OrderNumView>(frame, count);
    list->wire();
    return list;
}

// A negative count becomes 0, which gives an empty table. With a screen height of 667 and r = 40
// the table takes y 467 to 667 and the tap area the 467 above it; the two don't overlap, so
// picking a row is not taken for a cancel.
OrderNumView::OrderNumView(CGRect frame, long count) : UIView(frame), m_count(std::max(0L, count))
{
    const double W = DesignSpace::screenWidth();
    const double H = DesignSpace::screenHeight();
    const double r = rowHeight();
    setBackgroundColor(UIColor::blackColor().colorWithAlphaComponent(0.4));
    m_tableView = UITableView::create(CGRectMake(0, H - 5 * r, W, 5 * r));
    m_tableView->setBackgroundColor(UIColor::whiteColor());
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setShowsHorizontalScrollIndicator(false);
    // Every row has its line under it, and so do the empty rows below the last one: the table's
    // own lines for empty rows are the sheet's lines, one row apart.
    m_tableView->setRowHeight(r);
    m_tableView->setSeparatorColor(Palette::lineGrey());
    m_tableView->setSeparatorInset(UIEdgeInsetsZero);
    m_tableView->registerClassForCellReuseIdentifier(
        [](const std::string& identifier) { return CommonSheetTableViewCell::create(identifier); }, kCellIdentifier);
    addSubview(m_tableView);
    m_dimmedView = UIView::create(CGRectMake(0, 0, W, H - 5 * r));
    m_dimmedView->setBackgroundColor(UIColor::clearColor());
    addSubview(m_dimmedView);
}

// Kept out of the constructor because the weak references need an object that a shared_ptr already
// owns.
void OrderNumView::wire()
{
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setDelegate(weakSelf(this));
    m_dimmedView->addGestureRecognizer(UITapGestureRecognizer::create(weakAction(this, &OrderNumView::cancelBackView)));
}

void OrderNumView::cancelBackView()
{
    removeFromSuperview();
}

long OrderNumView::numberOfRowsInSection(UITableView*, long)
{
    return m_count;
}

std::shared_ptr<UITableViewCell> OrderNumView::cellForRowAtIndexPath(UITableView* tableView,
                                                                     const NSIndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<CommonSheetTableViewCell>(
        tableView->dequeueReusableCellWithIdentifier(kCellIdentifier, indexPath));
    cell->contentLabel()->setText(std::to_string(indexPath.row() + 1) + "份");
    cell->lineView()->setHidden(false);
    return cell;
}

CGFloat OrderNumView::heightForRowAtIndexPath(UITableView*, const NSIndexPath&)
{
    return rowHeight();
}

void OrderNumView::didSelectRowAtIndexPath(UITableView*, const NSIndexPath& indexPath)
{
    // Removal from the superview, or the delegate's reaction, may drop the last reference to this
    // view; the local one keeps it alive until the method returns.
    auto keepAlive = weakSelf(this).lock();
    if (auto delegate = m_delegate.lock())
        delegate->reloadselectedResult(indexPath.row());
    removeFromSuperview();
}
