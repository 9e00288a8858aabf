#pragma once

#include "flights/BookFlightModel.h"
#include "flights/TripOrderModel.h"

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "ui/BaseViewController.h"

#include <memory>
#include <optional>
#include <string>

class TripOrderPayTableHeader;
class UITableView;

// "支付详情": pays one trip order by WeChat Pay or Alipay and shows the outcome on the result page.
// Opened on an existing order, or on the order the ticket order form has just created (its id and
// the booked flight, whose total the form computed). One payment at a time.
class TripOrderPayViewController : public BaseViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    static std::shared_ptr<TripOrderPayViewController> create(std::shared_ptr<TripOrderModel> orderModel);
    static std::shared_ptr<TripOrderPayViewController> create(std::shared_ptr<BookFlightModel> flightModel,
                                                              std::string orderId);
    TripOrderPayViewController() = default;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override;

    const std::shared_ptr<TripOrderModel>& orderModel() const { return m_orderModel; }
    const std::shared_ptr<TripOrderPayTableHeader>& headerView() const { return m_headerView; }
    // The id and the amount that a payment sends.
    std::string payOrderId() const;
    std::string payAmount() const;

    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView* tableView, long section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;

private:
    void setupUI();
    void payCompleted(const Expected<Done>& paid);

    std::shared_ptr<TripOrderModel> m_orderModel;
    std::shared_ptr<BookFlightModel> m_flightModel;
    std::string m_orderId;
    bool m_paying = false;
    std::shared_ptr<UITableView> m_mianTableView;
    std::shared_ptr<TripOrderPayTableHeader> m_headerView;
};
