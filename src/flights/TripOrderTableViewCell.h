#pragma once

#include "flights/TripOrderCellOperateView.h"
#include "flights/TripOrderCellProdctView.h"
#include "flights/TripOrderModel.h"

#include "UITableViewCell.h"

#include <memory>
#include <string>

class FlightHeadView;

// One trip order in the trip-order list: the route and state, the flight summary, and the total with
// the tab's action. `orderPayStatus` is the row's tab: 1 unpaid, 2 paid, 3 refunded.
class TripOrderTableViewCell : public UITableViewCell {
public:
    // Rows are this high (design units, scaled by the height).
    static double rowHeight();
    static std::shared_ptr<TripOrderTableViewCell> create(const std::string& reuseIdentifier, long orderPayStatus);
    TripOrderTableViewCell(std::string reuseIdentifier, long orderPayStatus);

    void setOrderModel(std::shared_ptr<TripOrderModel> order);
    void setIsEditing(bool editing);
    long orderPayStatus() const { return m_orderPayStatus; }

    const std::shared_ptr<TripOrderCellProdctView>& productView() const { return m_productView; }
    const std::shared_ptr<FlightHeadView>& orderDetialView() const { return m_orderDetialView; }
    const std::shared_ptr<TripOrderCellOperateView>& operateView() const { return m_operateView; }

private:
    void setupUI();

    long m_orderPayStatus = 1;
    std::shared_ptr<TripOrderModel> m_orderModel;
    std::shared_ptr<TripOrderCellProdctView> m_productView;
    std::shared_ptr<FlightHeadView> m_orderDetialView;
    std::shared_ptr<TripOrderCellOperateView> m_operateView;
};
