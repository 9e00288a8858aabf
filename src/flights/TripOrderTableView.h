#pragma once

#include "flights/TripOrderCellOperateView.h"
#include "flights/TripOrderModel.h"

#include "UITableView.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"

#include <memory>
#include <vector>

class TripOrderTableView;

// What a page of the trip-order list tells its screen.
class TripOrderTableViewDelegate {
public:
    virtual ~TripOrderTableViewDelegate() = default;
    // A row's action button: pay an unpaid order, refund a paid one.
    virtual void tripOrderTableViewOprationViewWithOrderStatus(TripOrderStatus status,
                                                               const std::shared_ptr<TripOrderModel>& order)
    {
        (void)status;
        (void)order;
    }
    // A row was tapped (not in the delete mode).
    virtual void tripOrderTableView(TripOrderTableView* table, TripOrderStatus status,
                                    const std::shared_ptr<TripOrderModel>& order)
    {
        (void)table;
        (void)status;
        (void)order;
    }
};

// One page of the trip-order list: the orders of one tab as rows, its own data source and delegate.
// `status` is the tab's.
class TripOrderTableView : public UITableView,
                           public UITableViewDataSource,
                           public UITableViewDelegate,
                           public TripOrderCellOperateViewDelaget {
public:
    using Orders = std::vector<std::shared_ptr<TripOrderModel>>;

    static std::shared_ptr<TripOrderTableView> create(CGRect frame, TripOrderStatus status);
    TripOrderTableView(CGRect frame, TripOrderStatus status);

    TripOrderStatus status() const { return m_status; }
    void setTripOrderTableViewDelegate(std::weak_ptr<TripOrderTableViewDelegate> delegate)
    {
        m_tripOrderTableViewDelegate = std::move(delegate);
    }
    bool isEditingOrders() const { return m_isEditing; }
    void setIsEditingOrders(bool editing) { m_isEditing = editing; }
    const Orders& dataAray() const { return m_dataAray; }
    // Reloads the rows.
    void setDataAray(Orders orders);

    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    // TripOrderCellOperateViewDelaget
    void statusButonDidClickWithStatus(TripOrderStatus status, const std::shared_ptr<TripOrderModel>& order) override;

private:
    TripOrderStatus m_status = TripOrderStatus::Unpaid;
    bool m_isEditing = false;
    std::weak_ptr<TripOrderTableViewDelegate> m_tripOrderTableViewDelegate;
    Orders m_dataAray;
};
