#pragma once

#include "flights/AirGuaranteeModel.h"
#include "flights/BookFlightModel.h"
#include "flights/BookSeatWithPriceItem.h"
#include "flights/TicketOrderMode.h"
#include "flights/TicketOrderValues.h"
#include "flights/TripOrderModel.h"

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "ui/BaseViewController.h"
#include "ui/PickPassengersInfoView.h"
#include "usercenter/CommonVisitorInfoModel.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AirTicketOrderHeaderView;
class TripOrderTopTitleView;
class UIButton;
class UILabel;
class UITableView;

// What the seat class screen hands the ticket order form for a new booking.
struct TicketBooking {
    std::string fromCity;
    std::string toCity;
    std::string departure; // "yyyy-MM-dd", a blank and the weekday
    bool haveMeal = false;
    std::shared_ptr<BookFlightModel> flightModel;
    BookSeatWithPriceItem seatModel;
};

// The ticket order form, titled by the two cities. A new booking takes passengers from the frequent
// travellers, a contact number, an optional mailed itinerary and the insurance add-ons, keeps a
// running total, creates the order and opens its payment. On an existing order (the trip-order
// list's) it shows the order read-only under its state, pays an unpaid one, or asks for the refund
// of a paid one's tickets.
class AirTicketOrderViewController : public BaseViewController,
                                     public UITableViewDataSource,
                                     public UITableViewDelegate,
                                     public PickPassengersInfoViewDelegate {
public:
    using Passengers = std::shared_ptr<std::vector<CommonVisitorInfoModel>>;
    using Guarantees = std::shared_ptr<std::vector<AirGuaranteeModel>>;

    static std::shared_ptr<AirTicketOrderViewController> create(TicketBooking booking);
    // An order of the trip-order list, or the refund request of a paid one.
    static std::shared_ptr<AirTicketOrderViewController> createForOrder(TicketOrderType orderType,
                                                                        std::shared_ptr<TripOrderModel> order);
    AirTicketOrderViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override;

    const TicketBooking& booking() const { return m_booking; }
    TicketOrderType orderType() const { return m_mode.orderType; }
    const std::shared_ptr<TripOrderModel>& orderModel() const { return m_orderModel; }

    // --- For tests: the passengers, the add-ons, the order made, the refund's reason and type, and
    // whether the seat takes children.
    const Passengers& contactArr() const { return m_contactArr; }
    const Guarantees& guaranteeArr() const { return m_guaranteeArr; }
    const std::string& orderId() const { return m_orderId; }
    const std::string& reason() const { return m_reason; }
    long refundType() const { return m_type; }
    bool isChildren() const { return m_fares.childrenAllowed; }

    // UITableViewDataSource
    long numberOfSectionsInTableView(UITableView* tableView) override;
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    CGFloat heightForHeaderInSection(UITableView* tableView, long section) override;
    CGFloat heightForFooterInSection(UITableView* tableView, long section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    // PickPassengersInfoViewDelegate
    void pickPassengersInfoView(PickPassengersInfoView* row) override;

private:
    // What the rows hold now.
    TicketOrderValues values() const;
    void calculateTheTotalPrice();
    void commitOrideBtnClick();
    void tripOrderBtnClick();
    void setOrderModel(std::shared_ptr<TripOrderModel> order);
    static std::vector<CommonVisitorInfoModel> changecontactArrWith(const std::vector<FlightuserModel>& passengers);
    void layoutNavigation();
    void layoutAllSubViews();
    std::shared_ptr<UIView> createTableHeadView();
    std::shared_ptr<UIView> createTableFootView();
    std::shared_ptr<UIView> createFootView();
    void getGuaranteeArr();
    void takeGuarantees(Expected<std::vector<AirGuaranteeModel>> list);
    void pushToOrderPayController(const std::string& orderId);
    void pushTocontactController();
    void pushSelectAddressController();
    void removePassenger(long index);
    void showRefundAlert();
    void refundTickect();
    void refundAsked(Expected<Done> asked);
    void orderCreated(Expected<std::string> orderId);

    TicketBooking m_booking;
    TicketOrderMode m_mode;
    std::shared_ptr<TripOrderModel> m_orderModel;
    TicketFares m_fares;
    Passengers m_contactArr;
    Guarantees m_guaranteeArr;
    std::optional<std::string> m_phoneStr;
    bool m_isReceipt = false;
    std::string m_address;
    std::string m_orderId;
    std::string m_reason;
    long m_type = 0;
    bool m_submitting = false;
    bool m_refunding = false;

    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<AirTicketOrderHeaderView> m_headerView;
    std::shared_ptr<TripOrderTopTitleView> m_topTitleView;
    std::shared_ptr<UIView> m_footView;
    std::shared_ptr<UILabel> m_totalPrice;
    std::shared_ptr<UIButton> m_footButton;
};
