#pragma once

#include "flights/TripOrderCellOperateView.h"
#include "flights/TripOrderCellProdctView.h"
#include "flights/TripOrderModel.h"

#include "UITableViewCell.h"

#include <memory>
#include <string>

class FlightHeadView;

// One trip order in the trip-order list: the route and state, the flight summary, and the total with
// the tab's action. `orderPayStatus` is the row's tab.
class TripOrderTableViewCell : public UITableViewCell {
public:
    // Rows are this high (design units, scaled by the height).
    static double rowHeight();
    static std::shared_ptr<TripOrderTableViewCell> create(const std::string& reuseIdentifier,
                                                          TripOrderStatus orderPayStatus);
    TripOrderTableViewCell(std::string reuseIdentifier, TripOrderStatus orderPayStatus);

    void setOrderModel(std::shared_ptr<TripOrderModel> order);
    void setIsEditing(bool editing);
    TripOrderStatus orderPayStatus() const { return m_orderPayStatus; }

    const std::shared_ptr<TripOrderCellProdctView>& productView() const { return m_productView; }
    const std::shared_ptr<FlightHeadView>& orderDetialView() const { return m_orderDetialView; }
    const std::shared_ptr<TripOrderCellOperateView>& operateView() const { return m_operateView; }

private:
    void setupUI();

    TripOrderStatus m_orderPayStatus = TripOrderStatus::Unpaid;
    std::shared_ptr<TripOrderModel> m_orderModel;
    std::shared_ptr<TripOrderCellProdctView> m_productView;
    std::shared_ptr<FlightHeadView> m_orderDetialView;
    std::shared_ptr<TripOrderCellOperateView> m_operateView;
};
