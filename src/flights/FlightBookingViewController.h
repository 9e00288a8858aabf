#pragma once

#include "flights/BookFlightModel.h"
#include "flights/FlightBookTableViewCell.h"

#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "ui/BaseViewController.h"

#include <memory>
#include <string>

class FlightHeadView;
class UITableView;

// The fares of one flight under its summary: a row a seat class with its fare, seats left and the
// change and refund rules; "预定" passes the login gate and the company approval check and opens the
// ticket order form with that fare.
class FlightBookingViewController : public BaseViewController,
                                    public UITableViewDataSource,
                                    public UITableViewDelegate,
                                    public FlightBookCellDelegate {
public:
    // The search's cities and departure day ("yyyy-MM-dd 周X"), and the flight chosen from its list.
    struct Input {
        std::string fromCity{};
        std::string toCity{};
        std::string departure{};
        bool haveMeal = false;
        std::shared_ptr<BookFlightModel> flightModel{};
    };
    static std::shared_ptr<FlightBookingViewController> create(Input input);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    NavigationBarStyle navigationBarStyle() const override { return NavigationBarStyle::theme(); }

    // UITableViewDataSource
    long numberOfRowsInSection(UITableView* tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* tableView,
                                                           const NSIndexPath& indexPath) override;
    // UITableViewDelegate
    CGFloat heightForRowAtIndexPath(UITableView* tableView, const NSIndexPath& indexPath) override;
    // FlightBookCellDelegate
    void ChangeBackSignViewBtnClick() override;
    void reservationBookBtnClick(long index) override;

    static constexpr const char* kNotApprovedText = "未通过审核";

private:
    const std::shared_ptr<BookFlightModel>& flightModel() const { return m_input.flightModel; }

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }

    void layoutAllSubViews();

    Input m_input;
    std::shared_ptr<FlightHeadView> m_headView;
    std::shared_ptr<UITableView> m_tableView;
};
