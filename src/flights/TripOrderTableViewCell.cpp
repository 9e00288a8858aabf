/*
 * Stacks three views into one order row: route and state, flight summary, and total with action.
 * The tab's status is fixed when the cell is created, while the order and the delete mode are
 * handed on to the views again for each use.
 */
#include "flights/TripOrderTableViewCell.h"

#include "flights/FlightHeadView.h"

#include "ui/DesignSpace.h"
#include "ui/Palette.h"

using DesignSpace::y;

// The sum of the parts laid out in setupUI(): a gap of 10, then 40, 132 and 50 units. A change to
// one of them has to be made here too.
double TripOrderTableViewCell::rowHeight()
{
    return y(232);
}

std::shared_ptr<TripOrderTableViewCell> TripOrderTableViewCell::create(const std::string& reuseIdentifier,
                                                                       TripOrderStatus orderPayStatus)
{
    auto cell = std::make_shared<TripOrderTableViewCell>(reuseIdentifier, orderPayStatus);
    cell->setupUI();
    return cell;
}

TripOrderTableViewCell::TripOrderTableViewCell(std::string reuseIdentifier, TripOrderStatus orderPayStatus)
    : UITableViewCell(UITableViewCellStyle::Default, std::move(reuseIdentifier)), m_orderPayStatus(orderPayStatus)
{
    setBackgroundColor(Palette::separatorGrey());
    contentView()->setBackgroundColor(Palette::separatorGrey());
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

// Each view starts where the one above ends, so the order of creation matters. If y(n) is n, they
// span 10 to 50, 50 to 182 and 182 to 232.
void TripOrderTableViewCell::setupUI()
{
    const double W = DesignSpace::screenWidth();
    m_productView = TripOrderCellProdctView::create(CGRectMake(0, y(10), W, y(40)));
    m_productView->setStatus(m_orderPayStatus);
    contentView()->addSubview(m_productView);
    m_orderDetialView = FlightHeadView::create(CGRectMake(0, CGRectGetMaxY(m_productView->frame()), W, y(132)));
    contentView()->addSubview(m_orderDetialView);
    m_operateView =
        TripOrderCellOperateView::create(CGRectMake(0, CGRectGetMaxY(m_orderDetialView->frame()), W, y(50)));
    m_operateView->setOrderStatus(m_orderPayStatus);
    contentView()->addSubview(m_operateView);
}

// The summary takes the order by reference, so it is filled only when there is one; the other two
// views receive the pointer itself, null included.
void TripOrderTableViewCell::setOrderModel(std::shared_ptr<TripOrderModel> order)
{
    m_orderModel = order;
    m_productView->setOrderModel(order);
    if (order)
        m_orderDetialView->setOrderModel(*order);
    m_operateView->setOrderModel(order);
}

void TripOrderTableViewCell::setIsEditing(bool editing)
{
    m_productView->setIsEdting(editing);
    m_operateView->setIsEditing(editing);
}
